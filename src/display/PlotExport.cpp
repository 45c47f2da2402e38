// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/PlotExport.h"

#include "export/FigureWriter.h"
#include "platform/FileReplace.h"
#include "platform/qt/Prompts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPrinter>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace k2d::display {

namespace {

// Turns a window's drawing into figures for the clipboard or a PDF file. A figure carries the
// paint callback and the screen it is measured on, so a single drawing can be encoded as metafile,
// SVG and image without separate drawing code. The resolution helpers supply that screen, falling
// back from the window to the primary screen and then to fixed values. Printing to PDF takes its
// layout and resolution from the printer instead.
constexpr const char* kCaption = "To Clipboard";

// The clipboard's figure of a drawing: its bounds with a margin, at the screen's resolution.
figures::Figure clipboardFigure(const QWidget* owner, const std::optional<device::Rect>& bounds,
                                const PaintCallback& paint)
{
    figures::Figure figure;
    figure.paint = paint;
    figure.screen = screenOf(owner);
    figure.frame = bounds;
    figure.box = figures::drawnBox(paint, figure.screen, 4);
    figure.dpi = screenDpiX(owner);
    return figure;
}

} // namespace

int enlargementFactor(int dpiX, int dpiY)
{
    // The integer division rounds down: 144 dpi gives 300 / 144 = 2. The 1 in the list keeps a
    // zero or negative resolution from becoming the divisor.
    return 300 / std::max({1, dpiX, dpiY});
}

int screenDpiX(const QWidget* window)
{
    if (window)
        return window->logicalDpiX();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchX())) : 96;
}

int screenDpiY(const QWidget* window)
{
    if (window)
        return window->logicalDpiY();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
}

figures::Screen screenOf(const QWidget* window)
{
    figures::Screen result;
    result.dpiX = screenDpiX(window);
    result.dpiY = screenDpiY(window);
    // A window that has no screen yet is treated like no window. If there is no primary screen
    // either, pixels and millimetres keep their defaults while the resolution is still set.
    const QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        result.pixels = screen->geometry().size();
        result.millimetres = screen->physicalSize();
    }
    return result;
}

std::vector<char> recordEnhancedMetafile(const QWidget* owner, const std::optional<device::Rect>& bounds,
                                         const PaintCallback& paint)
{
    if (!owner)
        return {};
    figures::Figure figure;
    figure.paint = paint;
    figure.screen = screenOf(owner);
    // The bounding rectangle is in window pixels; the window's device pixels are the same here.
    figure.frame = bounds;
    const QByteArray bytes = figures::figureBytes(figure, figures::FigureFormat::Emf);
    return {bytes.begin(), bytes.end()};
}

PictureBox drawnPicture(const QWidget* owner, const PaintCallback& paint, int margin)
{
    return figures::drawnBox(paint, screenOf(owner), margin);
}

void metafileToClipboard(QWidget* owner, const std::optional<device::Rect>& bounds, const PaintCallback& paint)
{
    if (!owner)
        return;
    const figures::Figure figure = clipboardFigure(owner, bounds, paint);
    const QByteArray emf = figures::figureBytes(figure, figures::FigureFormat::Emf);
    // The metafile decides for the whole set: when it is empty the clipboard keeps its content,
    // and neither SVG nor image is offered alone.
    if (QClipboard* clipboard = QGuiApplication::clipboard(); clipboard && !emf.isEmpty()) {
        auto* data = new QMimeData;
        // Programs ask for the metafile under either name.
        data->setData("image/x-emf", emf);
        data->setData("image/emf", emf);
        data->setData("image/svg+xml", figures::figureBytes(figure, figures::FigureFormat::Svg));
        data->setImageData(figures::figureImage(figure));
        // From here on the clipboard owns the data.
        clipboard->setMimeData(data);
    }
    platform::Prompts::messageBox("EMF Plot has been copied to Clipboard.\nReady for pasting!", kCaption,
                                  platform::MB_OK, owner);
}

bool printToPdfFile(QPrinter& printer, const std::string& title,
                    const std::function<bool(QPagedPaintDevice&)>& paint, QWidget* owner)
{
    // False tells the caller that this printer was not handled here and that it must print itself.
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
        return false;
    const std::string file = printer.outputFileName().toStdString();
    std::error_code error;
    const bool written = figures::writeFigureFile(
        file, [&] { return figures::pdfDocument(printer.pageLayout(), printer.resolution(), title, paint); }, error);
    if (!written)
        platform::Prompts::showMessage("Cannot write the plot file " + file + ": " + platform::reasonText(error), owner);
    // A failed write also returns true, because the job was dealt with here and the user told;
    // false would make the caller print it again.
    return true;
}

void bitmapToClipboard(const QImage& canvas, const device::Rect& source)
{
    // The source may reach past the canvas, and QImage::copy would pad the outside part with blank
    // pixels, so the rectangle is clipped first.
    const QRect rect = QRect(source.left, source.top, source.width(), source.height()).intersected(canvas.rect());
    if (QClipboard* clipboard = QGuiApplication::clipboard(); clipboard && !rect.isEmpty())
        clipboard->setImage(canvas.copy(rect));
    platform::Prompts::messageBox("BMP Plot has been copied to Clipboard.\nReady for pasting!", kCaption,
                                  platform::MB_OK, nullptr);
}

} // namespace k2d::display
