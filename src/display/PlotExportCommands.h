// SPDX-License-Identifier: GPL-3.0-or-later
// The display window's export and print commands: "&Copy To Clipboard (EMF) ", "Copy To Clipboard
// (&BMP) ", "&Save ..." > "&Plot" and "&Print ...". The window owns one and routes the menu items here;
// every enlargement of the plot for a metafile or printer is undone afterwards.
#pragma once

#include "display/PlotExport.h"
#include "display/PrintRules.h"

#include <QImage>

#include <array>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace k2d::plot {
class ResultPlot;
}

namespace k2d::display {

// What "Save Plot" writes for a filter index and file name.
enum class PlotFileType { Enhanced, Placeable, Svg, Pdf, Png };

// The save dialog's filter: the three metafile entries and then SVG, PDF and PNG.
extern const char* const kSavePlotFilter;
// Extension of a filter index (1 ".emf", 2 ".wmf", 3 none, 4 ".svg", 5 ".pdf", 6 ".png").
std::string savePlotExtension(int filterIndex);
// The type of a name ending in a known extension (".emf", ".wmf", ".svg", ".pdf", ".png", in any case),
// whatever the filter; else the filter's type, enhanced for "All Files".
PlotFileType savePlotType(int filterIndex, const std::string& fileName);
// The figure format a type is written in.
figures::FigureFormat figureFormat(PlotFileType type);
// The name in the dialog's box after choosing another type: its extension replaced by the type's
// (removed for "All Files"); none while the box is empty.
std::optional<std::string> nameForFilter(int filterIndex, const std::string& name);

class PlotExportCommands {
public:
    // Shows the print dialog on the settings and printer; false when cancelled.
    using PrintPrompt = std::function<bool(PrintSettings&, QPrinter&, QWidget* owner)>;

    // `window` and `plot` must outlive this; `canvas` gives what the window shows (its buffer).
    PlotExportCommands(QWidget& window, plot::ResultPlot& plot, std::function<const QImage&()> canvas);

    void CopyToClipboardEMF1Click();
    void CopyToClipboardBMP1Click();
    void Plot1Click();
    void Print1Click();

    // Saves the plot as "Save Plot" does once its dialog is confirmed; `error`, when given, holds the
    // system's reason for a failure.
    bool savePlot(const std::string& fileName, PlotFileType type, std::error_code* error = nullptr);
    // The files the window has open (its model, movie): "Save Plot" never writes over one of them.
    void setInputFiles(std::function<std::vector<std::string>()> inputs) { m_inputs = std::move(inputs); }
    // Prints with the given (already confirmed) settings on `printer`; "Print to PDF" (a PDF printer with a
    // file name) is written whole as a figure file, and a failure is shown with the system's reason.
    void printPlot(QPrinter& printer, const PrintSettings& settings);
    // The window's pixels per inch (tests may set them: the rules differ with the screen).
    int dpiX() const;
    int dpiY() const;
    void setScreenDpi(int x, int y);
    void setPrintPrompt(PrintPrompt prompt) { m_printPrompt = std::move(prompt); }

private:
    // What an output changes, kept to be put back.
    struct KeptPlot {
        device::Rect plotRect;
        plot::DATAPARAS paras;
        plot::LEGENDPARAS legend;
        plot::COLORBAR bar;
        plot::PlotAttributes attributes;
        std::array<fields::CONTOUR_PARAS, plot::kFieldCount> contours;
    };
    KeptPlot keepPlot() const;
    void restorePlot(const KeptPlot& kept);
    // Moves the plot, legend and colour bar to where `mapping` puts them and scales every font and line
    // with them; the bar clears its surroundings up to clientWidth x clientHeight.
    void layOutForOutput(const OutputMapping& mapping, bool barFromBottom, int clientWidth, int clientHeight);
    // Runs `work` with the whole picture enlarged by `s` and restores everything afterwards: a copy
    // (`enlargeWholeRect`) scales every coordinate, a saved file keeps PlotRect's top-left corner.
    void withEnlargedPlot(int s, bool enlargeWholeRect, const std::function<void()>& work);
    PaintCallback paintPlot();
    // Paints the plot on a printer's or a PDF's page as the settings place it; false when the device
    // cannot be painted on.
    bool printOn(QPagedPaintDevice& device, const PrintSettings& settings);

    QWidget& m_window;
    plot::ResultPlot& m_plot;
    std::function<const QImage&()> m_canvas;
    PrintPrompt m_printPrompt;
    std::function<std::vector<std::string>()> m_inputs;
    int m_dpiX = 0;
    int m_dpiY = 0;
};

// The save dialog's remembered filter index (process-wide, starts at 1).
int& savePlotFilterIndex();

} // namespace k2d::display
