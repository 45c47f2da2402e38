// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/FigureWriter.h"

#include "device/metafile/MetafileDC.h"
#include "device/qt/PainterDC.h"
#include "platform/FileReplace.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <cmath>
#include <filesystem>

namespace k2d::figures {

namespace {

// Turns a figure into the bytes of one format and puts them into a file. writeFigure() hands
// writeFigureFile() a callback, which is called once the path has passed its check and leads
// through figureBytes() to the maker of the format. PNG, SVG and PDF share paintInBox(), which
// maps the box onto the device; metafiles record the paint callback directly, measured against a
// ReferenceDC. Each maker works in memory and reports failure as an empty array, which
// writeFigureFile() turns into an error before the target is touched.
int dotsPerMeter(int dpi) { return static_cast<int>(std::lround(dpi / 0.0254)); }

// The image text is measured on, built before the painter that paints on it.
struct MeasureImage {
    QImage image;
    // One pixel is enough, since the image is there for its resolution and not for its content.
    explicit MeasureImage(const Screen& screen) : image(1, 1, QImage::Format_RGB32)
    {
        image.setDotsPerMeterX(dotsPerMeter(screen.dpiX));
        image.setDotsPerMeterY(dotsPerMeter(screen.dpiY));
    }
};

// Measures text and answers the device caps as the screen does: the reference of every metafile and the
// measure of drawn bounds.
class ReferenceDC : private MeasureImage, public device::PainterDC {
public:
    // Bases are built in the order they are listed, so the image exists before PainterDC takes it
    // and is destroyed after it.
    explicit ReferenceDC(const Screen& screen)
        : MeasureImage(screen), PainterDC(MeasureImage::image), m_screen(screen)
    {
        if (m_screen.pixels.isEmpty())
            m_screen.pixels = QSize(1920, 1080);
        // Without a physical size it follows from the resolution: 1920 pixels at 96 dpi give 1920
        // * 25.4 / 96 = 508 mm. The lower limit of 1 keeps a zero dpi from dividing.
        if (m_screen.millimetres.width() <= 0 || m_screen.millimetres.height() <= 0)
            m_screen.millimetres = QSizeF(m_screen.pixels.width() * 25.4 / std::max(1, m_screen.dpiX),
                                          m_screen.pixels.height() * 25.4 / std::max(1, m_screen.dpiY));
    }

protected:
    int doDeviceCaps(int cap) const override
    {
        switch (cap) {
        case device::HORZRES: return m_screen.pixels.width();
        case device::VERTRES: return m_screen.pixels.height();
        case device::HORZSIZE: return static_cast<int>(std::lround(m_screen.millimetres.width()));
        case device::VERTSIZE: return static_cast<int>(std::lround(m_screen.millimetres.height()));
        case device::LOGPIXELSX: return m_screen.dpiX;
        case device::LOGPIXELSY: return m_screen.dpiY;
        // The Windows convention for a device with more than 8 bits per pixel.
        case device::NUMCOLORS: return -1;
        default: return 0;
        }
    }

private:
    Screen m_screen;
};

QByteArray bytesOf(const std::vector<char>& bytes)
{
    // This constructor copies the bytes, so the vector may be a temporary.
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QByteArray metafileBytes(const Figure& figure, device::MetafileKind kind, const std::string& fileName)
{
    ReferenceDC reference(figure.screen);
    // The clipboard's copy has no file name and so no description.
    std::u16string description;
    if (kind == device::MetafileKind::Enhanced && !fileName.empty())
        description = device::metafileDescription(metadataOf(figure).creator, fileName);
    // The frame goes to an enhanced metafile only; a placeable one gets none even when the figure
    // has it set.
    device::MetafileDC dc(reference, kind, description,
                          kind == device::MetafileKind::Enhanced ? figure.frame : std::nullopt);
    if (figure.paint)
        figure.paint(dc);
    return bytesOf(dc.finish());
}

// At least one pixel each way, as an image or page without area cannot be painted: 0 x 40 becomes
// 1 x 40.
QSize boxSize(const Figure& figure) { return figure.box.size.expandedTo(QSize(1, 1)); }

// Paints on an active painter with the box's origin at the device's top-left, white behind the box.
void paintInBox(QPainter& painter, const PaintCallback& paint, const PictureBox& box)
{
    // Filled before the translation, while coordinates are still the device's own.
    painter.fillRect(QRect(QPoint(0, 0), box.size), Qt::white);
    // With the origin at (-10, -5) everything moves by (10, 5), so a text starting at that corner
    // lands on (0, 0).
    painter.translate(-box.origin);
    device::PainterDC dc(painter);
    if (paint)
        paint(dc);
}

// Paints the figure on a vector device; false when the device cannot be painted on or finished.
bool paintOn(QPaintDevice& device, const Figure& figure)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    paintInBox(painter, figure.paint, figure.box);
    return painter.end();
}

QByteArray svgBytes(const Figure& figure)
{
    const FigureMetadata metadata = metadataOf(figure);
    const QSize size = boxSize(figure);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    // Same extent as the size, so one user unit is one pixel of the box.
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setResolution(metadata.dpi);
    svg.setTitle(QString::fromStdString(metadata.title));
    svg.setDescription(QString::fromStdString(metadata.creator));
    if (!paintOn(svg, figure))
        return {};
    // Complete only now: the generator writes its document when paintOn() ends the painter.
    return buffer.data();
}

QByteArray pdfBytes(const Figure& figure)
{
    // Taken from the metadata, where it is at least 1, because the page size divides by it: 960
    // pixels at 96 dpi make 720 points, ten inches.
    const int dpi = metadataOf(figure).dpi;
    const QSize size = boxSize(figure);
    // One page of the picture's size: the figure measures on paper what it measures on the screen.
    const QPageLayout layout(QPageSize(QSizeF(size.width() * 72.0 / dpi, size.height() * 72.0 / dpi), QPageSize::Point),
                             QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    return pdfDocument(layout, dpi, figure.title, [&](QPagedPaintDevice& pdf) { return paintOn(pdf, figure); });
}

QByteArray pngBytes(const Figure& figure)
{
    const FigureMetadata metadata = metadataOf(figure);
    QImage image = figureImage(figure);
    // Texts must be set before save(), which writes them into the file.
    image.setText("Title", QString::fromStdString(metadata.title));
    image.setText("Software", QString::fromStdString(metadata.creator));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    buffer.close();
    return buffer.data();
}

} // namespace

PictureBox drawnBox(const PaintCallback& paint, const Screen& screen, int margin)
{
    ReferenceDC reference(screen);
    device::MetafileDC dc(reference, device::MetafileKind::Enhanced);
    if (paint)
        paint(dc);
    // When nothing was drawn the bounds collapse to the point (0, 0), and the box is that pixel
    // plus its margins.
    const device::Rect r = dc.drawnBounds().value_or(device::Rect{0, 0, 0, 0});
    // Right and bottom are inclusive, hence the + 1: left 10, right 109 and margin 5 give origin 5
    // and width 110.
    return PictureBox{QPoint(r.left - margin, r.top - margin),
                      QSize(r.right - r.left + 1 + 2 * margin, r.bottom - r.top + 1 + 2 * margin)};
}

QImage figureImage(const Figure& figure)
{
    const int dpi = metadataOf(figure).dpi;
    QImage image(boxSize(figure), QImage::Format_RGB32);
    // The image stores whole dots per metre: 96 dpi is 3779.5, rounded to 3780.
    image.setDotsPerMeterX(dotsPerMeter(dpi));
    image.setDotsPerMeterY(dotsPerMeter(dpi));
    QPainter painter(&image);
    paintInBox(painter, figure.paint, figure.box);
    // The painter must let go of the image before it is returned.
    painter.end();
    return image;
}

QByteArray figureBytes(const Figure& figure, FigureFormat format, const std::string& fileName)
{
    switch (format) {
    case FigureFormat::Png: return pngBytes(figure);
    case FigureFormat::Svg: return svgBytes(figure);
    case FigureFormat::Pdf: return pdfBytes(figure);
    case FigureFormat::Emf: return metafileBytes(figure, device::MetafileKind::Enhanced, fileName);
    case FigureFormat::Wmf: return metafileBytes(figure, device::MetafileKind::Placeable, fileName);
    }
    return {};
}

QByteArray pdfDocument(const QPageLayout& layout, int resolution, const std::string& title,
                       const std::function<bool(QPagedPaintDevice&)>& paint)
{
    // Carries just the title and resolution through metadataOf(), so that its fallbacks hold for
    // documents without a figure too.
    Figure titled;
    titled.title = title;
    titled.dpi = resolution;
    const FigureMetadata metadata = metadataOf(titled);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the writer before the buffer it writes to is closed and read.
        QPdfWriter pdf(&buffer);
        pdf.setResolution(metadata.dpi);
        pdf.setPageLayout(layout);
        pdf.setTitle(QString::fromStdString(metadata.title));
        pdf.setCreator(QString::fromStdString(metadata.creator));
        // A failed paint drops whatever has already reached the buffer.
        if (!paint || !paint(pdf))
            return {};
    }
    buffer.close();
    return buffer.data();
}

bool writeFigureFile(const std::string& path, const std::function<QByteArray()>& make, std::error_code& error)
{
    error.clear();
    // A figure that cannot be written is not drawn: a large plot takes a while, and a field's image memory.
    if (!platform::canReplace(path, error))
        return false;
    const QByteArray bytes = make ? make() : QByteArray();
    // Making the bytes yields no system reason, so a general I/O error stands in; returning here
    // leaves an existing file alone.
    if (bytes.isEmpty()) {
        error = std::make_error_code(std::errc::io_error);
        return false;
    }
    // The length is passed explicitly because binary formats contain zero bytes.
    return platform::replaceFile(path, std::string_view(bytes.constData(), std::size_t(bytes.size())), error);
}

bool writeFigure(const Figure& figure, FigureFormat format, const std::string& path, std::error_code& error)
{
    const std::string fileName = std::filesystem::path(path).filename().string();
    // Capturing by reference is fine, as the callback runs before writeFigureFile() returns.
    return writeFigureFile(path, [&] { return figureBytes(figure, format, fileName); }, error);
}

} // namespace k2d::figures
