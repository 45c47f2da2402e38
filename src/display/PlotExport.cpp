// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/PlotExport.h"

#include "platform/FileReplace.h"
#include "device/metafile/MetafileDC.h"
#include "device/qt/PainterDC.h"
#include "platform/qt/Prompts.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>
#include <QSvgGenerator>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace k2d::display {

namespace {

constexpr const char* kCaption = "To Clipboard";

int dotsPerMeter(int dpi) { return static_cast<int>(std::lround(dpi / 0.0254)); }

// The screen as a metafile's reference device: its size in pixels and millimetres and its pixels per
// inch; text is measured on an image of that resolution, as the window's buffer measures it.
// Built before the painter that paints on it.
struct ReferenceImage {
    QImage image;
    int dpiX = 96;
    int dpiY = 96;

    explicit ReferenceImage(const QWidget* window)
        : image(1, 1, QImage::Format_RGB32), dpiX(screenDpiX(window)), dpiY(screenDpiY(window))
    {
        image.setDotsPerMeterX(dotsPerMeter(dpiX));
        image.setDotsPerMeterY(dotsPerMeter(dpiY));
    }
};

class ScreenReference : private ReferenceImage, public device::PainterDC {
public:
    explicit ScreenReference(const QWidget* window)
        : ReferenceImage(window), PainterDC(ReferenceImage::image), m_dpiX(dpiX), m_dpiY(dpiY)
    {
        const QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            m_size = screen->geometry().size();
            m_millimetres = screen->physicalSize();
        }
        if (m_size.isEmpty())
            m_size = QSize(1920, 1080);
        if (m_millimetres.width() <= 0 || m_millimetres.height() <= 0)
            m_millimetres = QSizeF(m_size.width() * 25.4 / m_dpiX, m_size.height() * 25.4 / m_dpiY);
    }

protected:
    int doDeviceCaps(int cap) const override
    {
        switch (cap) {
        case device::HORZRES: return m_size.width();
        case device::VERTRES: return m_size.height();
        case device::HORZSIZE: return static_cast<int>(std::lround(m_millimetres.width()));
        case device::VERTSIZE: return static_cast<int>(std::lround(m_millimetres.height()));
        case device::LOGPIXELSX: return m_dpiX;
        case device::LOGPIXELSY: return m_dpiY;
        case device::NUMCOLORS: return -1;
        default: return 0;
        }
    }

private:
    int m_dpiX = 96;
    int m_dpiY = 96;
    QSize m_size;
    QSizeF m_millimetres;
};

// Where a caller wants no reason, the reason goes here.
std::error_code& reasonOrScratch(std::error_code* error, std::error_code& scratch)
{
    return error ? *error : scratch;
}

bool bytesToFile(const QByteArray& bytes, const std::string& fileName, std::error_code* error)
{
    std::error_code scratch;
    std::error_code& reason = reasonOrScratch(error, scratch);
    if (bytes.isEmpty()) {
        reason = std::make_error_code(std::errc::io_error);
        return false;
    }
    return platform::replaceFile(fileName, std::string_view(bytes.constData(), std::size_t(bytes.size())), reason);
}

std::string programName()
{
    const QString path = QCoreApplication::applicationFilePath();
    const QString name = path.isEmpty() ? QString("Kelvor2D") : QFileInfo(path).completeBaseName();
    return name.toStdString();
}

} // namespace

int enlargementFactor(int dpiX, int dpiY)
{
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

std::vector<char> recordEnhancedMetafile(const QWidget* owner, const std::optional<device::Rect>& bounds,
                                         const PaintCallback& paint, const std::u16string& description)
{
    if (!owner)
        return {};
    ScreenReference reference(owner);
    // The bounding rectangle is in window pixels; the window's device pixels are the same here.
    device::MetafileDC dc(reference, device::MetafileKind::Enhanced, description, bounds);
    if (paint)
        paint(dc);
    return dc.finish();
}

PictureBox drawnPicture(const QWidget* owner, const PaintCallback& paint, int margin)
{
    ScreenReference reference(owner);
    device::MetafileDC dc(reference, device::MetafileKind::Enhanced);
    if (paint)
        paint(dc);
    const device::Rect r = dc.drawnBounds().value_or(device::Rect{0, 0, 0, 0});
    return PictureBox{QPoint(r.left - margin, r.top - margin),
                      QSize(r.right - r.left + 1 + 2 * margin, r.bottom - r.top + 1 + 2 * margin)};
}

namespace {

// Paints the callback on an active painter with the box's origin at the device's top-left.
void paintInBox(QPainter& painter, const PaintCallback& paint, const PictureBox& box)
{
    painter.fillRect(QRect(QPoint(0, 0), box.size), Qt::white);
    painter.translate(-box.origin);
    device::PainterDC dc(painter);
    if (paint)
        paint(dc);
}

} // namespace

QImage renderImage(const PaintCallback& paint, const PictureBox& box, int dpi)
{
    QImage image(box.size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.setDotsPerMeterX(dotsPerMeter(dpi));
    image.setDotsPerMeterY(dotsPerMeter(dpi));
    QPainter painter(&image);
    paintInBox(painter, paint, box);
    painter.end();
    return image;
}

QByteArray renderSvg(const PaintCallback& paint, const PictureBox& box, int dpi)
{
    const QSize size = box.size.expandedTo(QSize(1, 1));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setResolution(dpi);
    svg.setTitle(QString::fromStdString(programName()));
    {
        QPainter painter(&svg);
        paintInBox(painter, paint, box);
    }
    return buffer.data();
}

void metafileToClipboard(QWidget* owner, const std::optional<device::Rect>& bounds, const PaintCallback& paint)
{
    if (!owner)
        return;
    const std::vector<char> emf = recordEnhancedMetafile(owner, bounds, paint);
    if (QClipboard* clipboard = QGuiApplication::clipboard(); clipboard && !emf.empty()) {
        auto* data = new QMimeData;
        const QByteArray bytes(emf.data(), static_cast<qsizetype>(emf.size()));
        // Programs ask for the metafile under either name.
        data->setData("image/x-emf", bytes);
        data->setData("image/emf", bytes);
        const int dpi = screenDpiX(owner);
        const PictureBox picture = drawnPicture(owner, paint, 4);
        data->setData("image/svg+xml", renderSvg(paint, picture, dpi));
        data->setImageData(renderImage(paint, picture, dpi));
        // From here on the clipboard owns the data.
        clipboard->setMimeData(data);
    }
    platform::Prompts::messageBox("EMF Plot has been copied to Clipboard.\nReady for pasting!", kCaption,
                                  platform::MB_OK, owner);
}

bool metafileToFile(QWidget* owner, const std::optional<device::Rect>& bounds, const PaintCallback& paint,
                    const std::string& fileName, std::error_code* error)
{
    std::error_code scratch;
    std::error_code& reason = reasonOrScratch(error, scratch);
    if (!owner) {
        reason = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    ScreenReference reference(owner);
    const std::string file = QFileInfo(QString::fromStdString(fileName)).fileName().toStdString();
    device::MetafileDC dc(reference, device::MetafileKind::Enhanced,
                            device::metafileDescription(programName(), file), bounds);
    if (paint)
        paint(dc);
    return dc.saveAs(fileName, reason);
}

bool placeableMetafileToFile(const PaintCallback& paint, const std::string& fileName, std::error_code* error)
{
    std::error_code scratch;
    ScreenReference reference(nullptr);
    device::MetafileDC dc(reference, device::MetafileKind::Placeable);
    if (paint)
        paint(dc);
    return dc.saveAs(fileName, reasonOrScratch(error, scratch));
}

void bitmapToClipboard(const QImage& canvas, const device::Rect& source)
{
    const QRect rect = QRect(source.left, source.top, source.width(), source.height()).intersected(canvas.rect());
    if (QClipboard* clipboard = QGuiApplication::clipboard(); clipboard && !rect.isEmpty())
        clipboard->setImage(canvas.copy(rect));
    platform::Prompts::messageBox("BMP Plot has been copied to Clipboard.\nReady for pasting!", kCaption,
                                  platform::MB_OK, nullptr);
}

bool svgToFile(const PaintCallback& paint, const PictureBox& box, int dpi, const std::string& fileName,
               std::error_code* error)
{
    return bytesToFile(renderSvg(paint, box, dpi), fileName, error);
}

bool pdfToFile(const PaintCallback& paint, const PictureBox& box, int dpi, const std::string& fileName,
               std::error_code* error)
{
    const QSize size = box.size.expandedTo(QSize(1, 1));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(dpi);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setPageSize(QPageSize(QSizeF(size.width() * 25.4 / dpi, size.height() * 25.4 / dpi), QPageSize::Millimeter));
        pdf.setTitle(QString::fromStdString(programName()));
        QPainter painter(&pdf);
        if (!painter.isActive())
            return bytesToFile({}, fileName, error);
        paintInBox(painter, paint, box);
    }
    buffer.close();
    return bytesToFile(buffer.data(), fileName, error);
}

bool pngToFile(const PaintCallback& paint, const PictureBox& box, int dpi, const std::string& fileName,
               std::error_code* error)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!renderImage(paint, box, dpi).save(&buffer, "PNG"))
        return bytesToFile({}, fileName, error);
    buffer.close();
    return bytesToFile(buffer.data(), fileName, error);
}

} // namespace k2d::display
