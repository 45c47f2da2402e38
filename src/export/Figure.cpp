// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/Figure.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace k2d::figures {

// Picks a figure format from a file name and settles the metadata of a figure, falling back to the
// creator's name for an empty title.
std::optional<FigureFormat> formatOfName(std::string_view fileName)
{
    const std::size_t slash = fileName.find_last_of("/\\");
    const std::size_t dot = fileName.find_last_of('.');
    // A dot before the last separator belongs to a folder: in "run.v2/plot" the dot is at 3 and
    // the slash at 6, so there is no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::nullopt;
    std::string ext(fileName.substr(dot));
    // tolower() is undefined for negative values, hence the unsigned char parameter.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == ".png")
        return FigureFormat::Png;
    if (ext == ".svg")
        return FigureFormat::Svg;
    if (ext == ".pdf")
        return FigureFormat::Pdf;
    if (ext == ".emf")
        return FigureFormat::Emf;
    if (ext == ".wmf")
        return FigureFormat::Wmf;
    return std::nullopt;
}

std::string creatorName() { return std::string("Kelvor2D ") + K2D_VERSION; }

FigureMetadata metadataOf(const Figure& figure)
{
    FigureMetadata metadata;
    metadata.creator = creatorName();
    // A figure is known by its plot's title (the run's); one without a title by the program that made it.
    metadata.title = figure.title.empty() ? metadata.creator : figure.title;
    // Page sizes are divided by this, so 0 or less becomes 1.
    metadata.dpi = std::max(1, figure.dpi);
    return metadata;
}

} // namespace k2d::figures
