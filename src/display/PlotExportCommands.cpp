// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/PlotExportCommands.h"

#include "display/DolmWinPrintDlg.h"
#include "export/FigureWriter.h"
#include "platform/FileReplace.h"
#include "platform/SameFile.h"
#include "device/qt/PainterDC.h"
#include "platform/qt/Prompts.h"
#include "plot/ResultPlot.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace k2d::display {

// Carries out the plot window's output commands: clipboard copies, saving to a file and printing.
// The enlarged and printed outputs are drawn by the window's own plot, so they follow a fixed
// order: keepPlot copies the layout and sizes, layOutForOutput changes them in place, the plot is
// painted, and restorePlot puts the copies back. The bitmap copy and the placeable metafile skip
// this and use the layout as it stands. Saving settles the file type from name and filter before
// anything is drawn, and printing sends PDF files and real printers through the same page
// painting.
const char* const kSavePlotFilter =
    "Windows Enhanced Meta Files(*.emf)|*.emf|Windows Meta Files(*.wmf)|*.wmf|All Files (*.*)|*.*|"
    "Scalable Vector Graphics (*.svg)|*.svg|PDF (*.pdf)|*.pdf|PNG Image (*.png)|*.png|";

namespace {

// The extension of the file name part, with its dot; empty when none.
std::string extensionOf(const std::string& name)
{
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t dot = name.find_last_of('.');
    // A dot before the last separator belongs to a folder: "runs.v2/plot" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return name.substr(dot);
}

} // namespace

int& savePlotFilterIndex()
{
    // The index is static, so the next save dialog opens at the type last chosen, whichever window
    // asks.
    static int index = 1;
    return index;
}

std::string savePlotExtension(int filterIndex)
{
    // The numbers are the one-based positions in kSavePlotFilter, so reordering that list means
    // changing each switch on them. Position 3, all files, has no extension of its own and takes
    // the default.
    switch (filterIndex) {
    case 1: return ".emf";
    case 2: return ".wmf";
    case 4: return ".svg";
    case 5: return ".pdf";
    case 6: return ".png";
    default: return {};
    }
}

PlotFileType savePlotType(int filterIndex, const std::string& fileName)
{
    // A name typed with a known extension is what the user wants, whatever type the list still shows:
    // "plot.pdf" saved under the SVG entry must be a PDF.
    if (const std::optional<figures::FigureFormat> format = figures::formatOfName(fileName)) {
        switch (*format) {
        case figures::FigureFormat::Emf: return PlotFileType::Enhanced;
        case figures::FigureFormat::Wmf: return PlotFileType::Placeable;
        case figures::FigureFormat::Svg: return PlotFileType::Svg;
        case figures::FigureFormat::Pdf: return PlotFileType::Pdf;
        case figures::FigureFormat::Png: return PlotFileType::Png;
        }
    }
    // The filter counts when the name has no known extension. All files falls to the default, so
    // "plot.dat" saved under it becomes an enhanced metafile.
    switch (filterIndex) {
    case 2: return PlotFileType::Placeable;
    case 4: return PlotFileType::Svg;
    case 5: return PlotFileType::Pdf;
    case 6: return PlotFileType::Png;
    default: return PlotFileType::Enhanced;
    }
}

figures::FigureFormat figureFormat(PlotFileType type)
{
    switch (type) {
    case PlotFileType::Enhanced: return figures::FigureFormat::Emf;
    case PlotFileType::Placeable: return figures::FigureFormat::Wmf;
    case PlotFileType::Svg: return figures::FigureFormat::Svg;
    case PlotFileType::Pdf: return figures::FigureFormat::Pdf;
    case PlotFileType::Png: return figures::FigureFormat::Png;
    }
    return figures::FigureFormat::Emf;
}

std::optional<std::string> nameForFilter(int filterIndex, const std::string& name)
{
    if (name.empty())
        return std::nullopt;
    const std::string ext = extensionOf(name);
    // Whatever follows the last dot is replaced: under filter 5 "plot.svg" becomes "plot.pdf" and
    // "run.1" becomes "run.pdf", while filter 3 leaves the bare stem.
    const std::string stem = name.substr(0, name.size() - ext.size());
    return stem + savePlotExtension(filterIndex);
}

PlotExportCommands::PlotExportCommands(QWidget& window, plot::ResultPlot& plot, std::function<const QImage&()> canvas)
    : m_window(window), m_plot(plot), m_canvas(std::move(canvas))
{
    // The print dialog is the default prompt. It is held as a function so that another can take
    // its place; Print1Click stops before printing when it is empty or returns false.
    m_printPrompt = [](PrintSettings& settings, QPrinter& printer, QWidget* owner) {
        return TDolmWinPrintDlg::ask(settings, printer, owner);
    };
}

// A value given to setScreenDpi wins while it is positive; zero or less goes back to the window's
// own resolution.
int PlotExportCommands::dpiX() const { return m_dpiX > 0 ? m_dpiX : screenDpiX(&m_window); }
int PlotExportCommands::dpiY() const { return m_dpiY > 0 ? m_dpiY : screenDpiY(&m_window); }

void PlotExportCommands::setScreenDpi(int x, int y)
{
    m_dpiX = x;
    m_dpiY = y;
}

PaintCallback PlotExportCommands::paintPlot()
{
    // The callback refers to the live plot, not to a snapshot, so it paints the layout in force
    // when it runs. The enlarged outputs depend on this.
    return [this](device::DeviceContext& dc) { m_plot.PaintPlot(dc); };
}

PlotExportCommands::KeptPlot PlotExportCommands::keepPlot() const
{
    const plot::PlotFrame& frame = m_plot.frame();
    // Whatever layOutForOutput changes has to be copied here and put back in restorePlot,
    // otherwise an output would leave its fonts, lines or rectangles in the window.
    KeptPlot kept{frame.plotRect(), frame.paras(), m_plot.legend(), m_plot.colourBar(), m_plot.attributes(), {}};
    const auto& fields = m_plot.fieldDriver().fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        kept.contours[i] = fields[i].contour;
    return kept;
}

void PlotExportCommands::restorePlot(const KeptPlot& kept)
{
    // Contours are matched by index, so work done between keeping and restoring must not add,
    // remove or reorder fields.
    auto& fields = m_plot.fieldDriver().fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i].contour = kept.contours[i];
    m_plot.attributes() = kept.attributes;
    m_plot.colourBar() = kept.bar;
    m_plot.legend() = kept.legend;
    m_plot.frame().paras() = kept.paras;
    m_plot.frame().setPlotRect(kept.plotRect);
}

void PlotExportCommands::layOutForOutput(const OutputMapping& mapping, bool barFromBottom, int clientWidth,
                                         int clientHeight)
{
    plot::PlotFrame& frame = m_plot.frame();
    // The rectangles are mapped in place. A second call without restorePlot in between would
    // enlarge them twice.
    const device::Rect r = mapping.map(frame.plotRect());
    frame.setPlotRect(r);
    m_plot.legend().LegendRect = mapping.map(m_plot.legend().LegendRect);
    plot::COLORBAR& bar = m_plot.colourBar();
    // The bar is placed beside the new plot rectangle, so the plot has to be mapped before it.
    bar.BarRect = colourBarRectBeside(bar, r, mapping.kx, barFromBottom);
    // The bar clears its surroundings up to the client's edges, which grow with the picture.
    bar.ClientWidth = clientWidth;
    bar.ClientHeight = clientHeight;
    // Fonts and every line grow with the plot, so the output is the screen's picture at more pixels.
    scaleDrawingSizes(frame.paras(), m_plot.legend(), bar, m_plot.attributes(), m_plot.fieldDriver().fields(),
                      mapping.sizeScale());
}

void PlotExportCommands::withEnlargedPlot(int s, bool enlargeWholeRect, const std::function<void()>& work)
{
    const KeptPlot kept = keepPlot();
    const device::Rect screen = kept.plotRect;
    OutputMapping mapping;
    mapping.kx = mapping.ky = s;
    if (!enlargeWholeRect) {
        // A saved file keeps the plot's top-left corner where the window has it.
        mapping.originX = screen.left * (1.0 - s);
        // With s = 3 and a top edge at 40 the origin is 40 * (1 - 3) = -80, and 40 * 3 - 80 brings
        // the edge back to 40.
        mapping.originY = screen.top * (1.0 - s);
    }
    const plot::COLORBAR& bar = kept.bar;
    layOutForOutput(mapping, true, mapping.x(bar.ClientWidth), mapping.y(bar.ClientHeight));
    // The plot is enlarged just for the length of this call, so the work must finish its painting
    // and measuring before it returns.
    work();
    restorePlot(kept);
}

void PlotExportCommands::CopyToClipboardEMF1Click()
{
    const int s = enlargementFactor(dpiX(), dpiY());
    // No bounds are given, so the frame comes from the drawing's own extent, which is measured
    // while the plot is enlarged.
    withEnlargedPlot(s, true, [&] { metafileToClipboard(&m_window, std::nullopt, paintPlot()); });
}

void PlotExportCommands::CopyToClipboardBMP1Click()
{
    const QImage& canvas = m_canvas();
    // One pixel is enough, since font metrics depend on the resolution and not on the image's
    // size. The canvas's resolution is copied so that the text measures as it does there; 3780
    // dots per metre is about 96 per inch.
    QImage measure(1, 1, QImage::Format_RGB32);
    measure.setDotsPerMeterX(canvas.dotsPerMeterX() > 0 ? canvas.dotsPerMeterX() : 3780);
    measure.setDotsPerMeterY(canvas.dotsPerMeterY() > 0 ? canvas.dotsPerMeterY() : 3780);
    BitmapCopyParts parts;
    parts.plot = m_plot.frame().plotRect();
    {
        device::PainterDC dc(measure);
        dc.selectObject(device::createFontIndirect(m_plot.frame().paras().TickFont));
        const device::TextMetrics metrics = dc.textMetrics();
        parts.tickHeight = std::abs(metrics.height);
        parts.tickCharWidth = std::abs(metrics.averageCharWidth);
        parts.tickDescent = std::abs(metrics.descent);
        // The bar's parts are filled in when the view shows an image; otherwise they keep their
        // defaults.
        if (m_plot.fieldDriver().view().image) {
            // From here the context measures the bar's font, so the tick font's metrics had to be
            // read first.
            dc.selectObject(device::createFontIndirect(m_plot.colourBar().Font));
            parts.colourBar = m_plot.colourBar().BarRect;
            parts.barDigits = m_plot.colourBar().Digits;
            parts.barCharWidth = dc.textMetrics().averageCharWidth;
        }
    }
    if (m_plot.showLegend())
        parts.legend = m_plot.legend().LegendRect;
    const device::Rect source = bitmapCopyRect(parts);
    // The wanted area may reach past the canvas. The part outside is cut off, and an empty rest
    // leaves the clipboard as it was.
    const QRect rect = QRect(source.left, source.top, source.width(), source.height()).intersected(canvas.rect());
    if (QClipboard* clipboard = QGuiApplication::clipboard(); clipboard && !rect.isEmpty())
        clipboard->setImage(canvas.copy(rect));
    platform::Prompts::showMessage("Bitmap is Ready to Paste!", &m_window);
}

bool PlotExportCommands::savePlot(const std::string& fileName, PlotFileType type, std::error_code* error)
{
    std::error_code scratch;
    // A caller may pass no error; the calls below still need an object to report into.
    std::error_code& reason = error ? *error : scratch;
    // Nothing is enlarged or measured for a file that cannot be written.
    if (!platform::canReplace(fileName, reason))
        return false;
    figures::Figure figure;
    figure.paint = paintPlot();
    figure.title = m_plot.frame().paras().Title;
    if (type == PlotFileType::Placeable) {
        // A placeable metafile is the window's picture in the primary screen's units.
        figure.screen = screenOf(nullptr);
        // Returning before withEnlargedPlot keeps this format at the window's layout.
        return figures::writeFigure(figure, figures::FigureFormat::Wmf, fileName, reason);
    }
    figure.screen = screenOf(&m_window);
    const int s = enlargementFactor(dpiX(), dpiY());
    bool written = false;
    // The box must be measured inside this callback: paint draws the live plot, which outside it
    // has its smaller window layout.
    withEnlargedPlot(s, false, [&] {
        // The other formats show what the metafile's frame holds: the drawing's bounds (texts above and
        // left of the plot included). Their pixels are s times the screen's, so the figure keeps the
        // size it has on the screen when it is printed or placed in a document.
        figure.box = figures::drawnBox(figure.paint, figure.screen, 4 * s);
        // Pixels and resolution grow by the same factor. At 96 dpi s is 3, so a picture 960 pixels
        // wide becomes 2880 at 288 dpi, 10 inches both times.
        figure.dpi = dpiX() * s;
        written = figures::writeFigure(figure, figureFormat(type), fileName, reason);
    });
    return written;
}

void PlotExportCommands::Plot1Click()
{
    int& filterIndex = savePlotFilterIndex();
    platform::PromptRequest request;
    request.kind = platform::PromptKind::SaveFile;
    request.filter = kSavePlotFilter;
    request.filterIndex = filterIndex;
    request.flags = platform::OverwritePrompt;
    request.owner = &m_window;
    request.typeChanged = [](int index, const std::string& name) { return nameForFilter(index, name); };
    const platform::PromptAnswer answer = platform::Prompts::ask(request);
    if (answer.result != platform::IDOK || answer.fileName.empty())
        return;
    // An answer without a filter position keeps the earlier choice, which is then also used to
    // settle the type.
    if (answer.filterIndex > 0)
        filterIndex = answer.filterIndex;
    if (m_inputs) {
        // The overwrite prompt lets the user agree to replace an existing file, so the window's
        // own inputs are refused here, before anything is written.
        for (const std::string& input : m_inputs()) {
            if (platform::sameFile(answer.fileName, input)) {
                platform::Prompts::showMessage("The plot file " + answer.fileName +
                                                   " would replace a file this window has open; choose another name.",
                                               &m_window);
                return;
            }
        }
    }
    std::error_code error;
    if (!savePlot(answer.fileName, savePlotType(filterIndex, answer.fileName), &error))
        platform::Prompts::showMessage("Cannot write the plot file " + answer.fileName + ": " +
                                           platform::reasonText(error),
                                       &m_window);
}

void PlotExportCommands::printPlot(QPrinter& printer, const PrintSettings& settings)
{
    // "Print to PDF" makes a figure file, written whole with the figures' metadata.
    if (printToPdfFile(printer, m_plot.frame().paras().Title,
                       [&](QPagedPaintDevice& pdf) { return printOn(pdf, settings); }, &m_window))
        return;
    // False means the painter could not begin on the printer or could not end the job.
    if (!printOn(printer, settings))
        platform::Prompts::showMessage("The printer cannot be started.", &m_window);
}

bool PlotExportCommands::printOn(QPagedPaintDevice& device, const PrintSettings& settings)
{
    QPainter painter;
    // The layout has not been touched yet, so this return needs no restorePlot.
    if (!painter.begin(&device))
        return false;
    const int printerX = device.logicalDpiX(), printerY = device.logicalDpiY();
    constexpr double inchesPerCm = 0.39370078740157477;
    // A width of 10 cm at 600 dpi gives 10 * 0.3937 * 600 = 2362 device pixels, with the fraction
    // cut off.
    const int width = static_cast<int>(settings.width * inchesPerCm * printerX);
    const int height = static_cast<int>(settings.height * inchesPerCm * printerY);
    const KeptPlot kept = keepPlot();
    // Legend, colour bar and axis texts go on the page with the plot: the whole picture as the window
    // draws it is measured first, then printed in proportion and shrunk as a whole when the page is small.
    const PictureBox box = drawnPicture(&m_window, paintPlot(), 0);
    const device::Rect picture{box.origin.x(), box.origin.y(), box.origin.x() + box.size.width(),
                                 box.origin.y() + box.size.height()};
    const OutputMapping mapping =
        printMapping(kept.plotRect, picture, width, height, device.width(), device.height());
    // The picture has to be measured before this call, which changes the layout that was measured.
    layOutForOutput(mapping, false, device.width(), device.height());
    {
        // The scope ends the device context before the painter it draws through is ended.
        device::PainterDC dc(painter);
        m_plot.PaintPlot(dc);
    }
    const bool ended = painter.end();
    // The window's layout comes back whether or not the painter ended well, which is why the
    // result is stored first.
    restorePlot(kept);
    return ended;
}

void PlotExportCommands::Print1Click()
{
    PrintSettings& settings = printSettings();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName("Kelvor2D");
    const QRectF page = printer.pageLayout().fullRectPoints();
    // Remembered before the next call, which is given the settings to change.
    const bool first = !settings.taken;
    takeFirstPrintSettings(settings, page.width() > page.height(), m_plot.frame().paras().ImageResolution);
    const plot::DATAPARAS& paras = m_plot.frame().paras();
    // The absolute value keeps the size positive for reversed axes: limits of 10 and -10 give 20
    // in either order.
    settings.modelWidth = std::fabs(double(paras.XMax) - paras.XMin);
    settings.modelHeight = std::fabs(double(paras.YMax) - paras.YMin);
    // A circular tunnel prints round: the first size offered has the model's aspect.
    if (first)
        keepModelAspect(settings);
    else
        followViewAspect(settings);
    // The prompt works on a copy, so cancelling drops the sizes and resolution entered there.
    PrintSettings edited = settings;
    if (!m_printPrompt || !m_printPrompt(edited, printer, &m_window))
        return;
    settings.width = edited.width;
    settings.height = edited.height;
    settings.changeBoth = edited.changeBoth;
    settings.resolution = edited.resolution;
    // The resolution must reach the plot before printPlot, because keepPlot copies these
    // parameters there and restorePlot would otherwise bring back the old value.
    m_plot.frame().paras().ImageResolution = settings.resolution;
    printPlot(printer, settings);
}

} // namespace k2d::display
