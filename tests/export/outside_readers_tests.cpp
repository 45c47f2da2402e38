// SPDX-License-Identifier: GPL-3.0-or-later
// Outside programs open the metafiles we write: a full result plot recorded as an enhanced and as a
// placeable metafile is converted by Debian's emf2svg and libwmf, and a plot with a field image clipped
// to the rock (holes left white), contours, legend and colour bar by LibreOffice, and compared with our
// own picture of the same plot (ImageMagick's normalised RMSE). The tunnel example's field plot as SVG
// (rsvg) and as EMF and WMF (emf2svg, libwmf, Inkscape) must show the excavation free of stress colours,
// and its plain plot as EMF and WMF (emf2svg, libwmf, Inkscape) the rock filled and the tunnel empty; Inkscape
// also shows the axes and frame. Each check is skipped when its converter is missing.
#include "device/metafile/MetafileDC.h"
#include "device/qt/PainterDC.h"
#include "support/PlotFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QColor>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>
#include <vector>

using namespace k2d::platform;
using namespace k2d::device;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A colour ramp as an 8-bit palette image, so that the picture carries a stretched bitmap too.
void paintRamp(DeviceContext& dc)
{
    std::vector<std::uint8_t> bytes;
    for (int row = 0; row < 4; ++row)
        for (int i = 0; i < 32; ++i)
            bytes.push_back(std::uint8_t(i * 8 + row));
    std::vector<COLORREF> table;
    for (int i = 0; i < 256; ++i)
        table.push_back(rgb(i, 255 - i, (i * 3) % 256));
    dc.stretchDIBits8(Rect{kWidth - 150, kHeight - 40, kWidth - 22, kHeight - 20}, bytes, 32, 4, table);
}

// The whole client of the sample plot on `dc`, measured on `metrics`.
void paintSample(DeviceContext& dc, DeviceContext& metrics)
{
    k2d::testing::SamplePlot sample(metrics, kWidth, kHeight);
    sample.plot.paint(dc, kWidth, kHeight);
    paintRamp(dc);
}

// The sample with the major principal stress as image and contours, legend and colour bar, inside a
// frame one pixel wide around the whole client by which the converted picture is found on its page.
void paintFullSample(DeviceContext& dc, DeviceContext& metrics)
{
    k2d::testing::SamplePlot sample(metrics, kWidth, kHeight);
    k2d::plot::ResultPlot& plot = sample.plot;
    plot.fieldDriver().view().image = true;
    plot.fieldDriver().view().contours = true;
    if (!plot.selectField(k2d::plot::kMajorStress) || !plot.prepareFields())
        ADD_FAILURE() << "the sample's field is not computed";
    plot.showLegend() = true;
    plot.showColourBar() = true;
    plot.legend().LegendRect = Rect{4, 4, 212, 224};
    plot.layout(metrics, kWidth, kHeight);
    plot.paint(dc, kWidth, kHeight);
    HGDIOBJ pen = dc.selectObject(createPen(PS_SOLID, 1, 0));
    HGDIOBJ brush = dc.selectObject(stockObject(NULL_BRUSH));
    dc.rectangle(0, 0, kWidth, kHeight);
    dc.selectObject(pen);
    dc.selectObject(brush);
}

bool have(const char* program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// Runs a program; false (with its output in `log`) when it fails or does not finish within 60 s.
bool run(const QString& program, const QStringList& arguments, QString& log)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(60000);
    log = QString::fromLocal8Bit(process.readAll());
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// ImageMagick's normalised RMSE (0 = equal, 1 = opposite) of two pictures after both are shrunk to a
// quarter with averaging, so that a line drawn a pixel aside or text from another font engine weighs
// little and a missing or misplaced layer weighs much; -1 on failure.
double rmse(const QString& a, const QString& b)
{
    const QString smallA = a + ".small.png", smallB = b + ".small.png";
    for (const auto& [from, to] : {std::pair{a, smallA}, std::pair{b, smallB}})
        if (!QImage(from).convertToFormat(QImage::Format_RGB32)
                 .scaled(kWidth / 4, kHeight / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                 .save(to))
            return -1;
    QProcess process;
    process.start("compare", {"-metric", "RMSE", smallA, smallB, "null:"});
    process.waitForFinished(60000);
    const QString text = QString::fromLocal8Bit(process.readAllStandardError());
    const qsizetype open = text.indexOf('('), close = text.indexOf(')');
    if (open < 0 || close < open)
        return -1;
    return text.mid(open + 1, close - open - 1).toDouble();
}

// Keeps the pictures of a check in $K2D_KEEP_EXPORT (when set) to look at.
void keep(const QStringList& files)
{
    const QString folder = qEnvironmentVariable("K2D_KEEP_EXPORT");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    for (const QString& file : files) {
        const QString target = folder + "/" + QFileInfo(file).fileName();
        QFile::remove(target);
        QFile::copy(file, target);
    }
}

struct Pictures {
    QTemporaryDir dir;
    QString ours;
    QString blank;

    explicit Pictures(bool full = false) : m_full(full)
    {
        ours = dir.filePath("ours.png");
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QImage measure(kWidth, kHeight, QImage::Format_RGB32);
        {
            PainterDC metrics(measure);
            PainterDC dc(image);
            paint(dc, metrics);
        }
        image.save(ours);
        blank = dir.filePath("blank.png");
        image.fill(Qt::white);
        image.save(blank);
    }

    void paint(DeviceContext& dc, DeviceContext& metrics)
    {
        if (m_full)
            paintFullSample(dc, metrics);
        else
            paintSample(dc, metrics);
    }

    QString metafile(MetafileKind kind, const char* name)
    {
        QImage referenceImage(kWidth, kHeight, QImage::Format_RGB32);
        PainterDC reference(referenceImage);
        // The full plot's frame is the client, so that its registration frame lies on the picture's edge.
        MetafileDC dc(reference, kind, {}, m_full ? std::optional<Rect>(Rect{0, 0, kWidth, kHeight}) : std::nullopt);
        paint(dc, reference);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(dc.saveAs(path.toStdString()));
        return path;
    }

private:
    bool m_full = false;
};

// The picture on a converted page: the box of its non-white pixels (the frame of paintFullSample),
// scaled to the client's size and saved under `to`; false when the page is blank.
bool cutOut(const QString& page, const QString& to)
{
    const QImage image = QImage(page).convertToFormat(QImage::Format_RGB32);
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qGray(row[x]) < 200) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    if (right < left || bottom < top)
        return false;
    return image.copy(left, top, right - left + 1, bottom - top + 1)
        .scaled(kWidth, kHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .save(to);
}

// Agreement threshold on the shrunk pictures. Measured: emf2svg 0.061 and libwmf 0.062 since fills and
// lines are written cut to the clip (emf2svg was 0.071 when it took a clip path's difference for an
// intersection and filled a hole inside a material); a blank page is 0.165 from ours.
constexpr double kThreshold = 0.09;
// LibreOffice on the full plot, whose field image covers most of the picture; a blank page is 0.33 from
// ours. Measured: EMF 0.060 (LibreOffice smooths the page it draws on), WMF 0.039 with fills and the
// image cut to the clip (0.072 when it took away only every other of the rows by which a placeable
// metafile took the hole out of the image, so the hole was striped).
constexpr double kLibreOfficeEmfThreshold = 0.08;
constexpr double kLibreOfficeWmfThreshold = 0.11;

} // namespace

TEST(OutsideReaders, Emf2svgDrawsOurEnhancedMetafileAsWeDo)
{
    if (!have("emf2svg-conv") || !have("rsvg-convert") || !have("compare"))
        GTEST_SKIP() << "emf2svg-conv, rsvg-convert or ImageMagick's compare is not installed";
    Pictures pictures;
    const QString emf = pictures.metafile(MetafileKind::Enhanced, "plot.emf");
    const QString svg = pictures.dir.filePath("emf.svg"), png = pictures.dir.filePath("emf.png");
    QString log;
    ASSERT_TRUE(run("emf2svg-conv", {"-i", emf, "-o", svg}, log)) << log.toStdString();
    ASSERT_TRUE(run("rsvg-convert", {"-w", QString::number(kWidth), "-h", QString::number(kHeight), "-b", "white",
                                     "-o", png, svg},
                    log))
        << log.toStdString();
    const double difference = rmse(pictures.ours, png);
    const double blank = rmse(pictures.ours, pictures.blank);
    std::printf("EMF via emf2svg: normalised RMSE %.4f (threshold %.2f, blank page %.4f)\n", difference, kThreshold,
                blank);
    keep({pictures.ours, emf, png});
    EXPECT_GE(difference, 0.0);
    EXPECT_LT(difference, kThreshold);
    EXPECT_LT(difference, blank / 2);
}

TEST(OutsideReaders, LibwmfDrawsOurPlaceableMetafileAsWeDo)
{
    if (!have("wmf2gd") || !have("compare"))
        GTEST_SKIP() << "libwmf's wmf2gd or ImageMagick's compare is not installed";
    Pictures pictures;
    const QString wmf = pictures.metafile(MetafileKind::Placeable, "plot.wmf");
    const QString png = pictures.dir.filePath("wmf.png");
    QString log;
    ASSERT_TRUE(run("wmf2gd", {"-t", "png", "--maxwidth=" + QString::number(kWidth),
                               "--maxheight=" + QString::number(kHeight), "--maxsize", "-o", png, wmf},
                    log))
        << log.toStdString();
    QImage converted(png);
    ASSERT_FALSE(converted.isNull());
    if (converted.size() != QSize(kWidth, kHeight)) {
        converted = converted.scaled(kWidth, kHeight);
        converted.save(png);
    }
    const double difference = rmse(pictures.ours, png);
    const double blank = rmse(pictures.ours, pictures.blank);
    std::printf("WMF via libwmf: normalised RMSE %.4f (threshold %.2f, blank page %.4f)\n", difference, kThreshold,
                blank);
    keep({wmf, png});
    EXPECT_GE(difference, 0.0);
    EXPECT_LT(difference, kThreshold);
    EXPECT_LT(difference, blank / 2);
}

TEST(OutsideReaders, LibreOfficeDrawsOurFullPlotAsWeDo)
{
    const QString office = QStandardPaths::findExecutable("libreoffice").isEmpty()
                               ? QStandardPaths::findExecutable("soffice")
                               : QStandardPaths::findExecutable("libreoffice");
    if (office.isEmpty() || !have("compare"))
        GTEST_SKIP() << "LibreOffice (scripts/install-deps --office) or ImageMagick's compare is not installed";
    Pictures pictures(true);
    const QString emf = pictures.metafile(MetafileKind::Enhanced, "lo_emf.emf");
    const QString wmf = pictures.metafile(MetafileKind::Placeable, "lo_wmf.wmf");
    // One start converts both, in a profile of its own so that a running LibreOffice is left alone.
    const QString profile = QUrl::fromLocalFile(pictures.dir.filePath("profile")).toString();
    QString log;
    ASSERT_TRUE(run(office, {"-env:UserInstallation=" + profile, "--headless", "--norestore", "--convert-to", "png",
                             "--outdir", pictures.dir.path(), emf, wmf},
                    log))
        << log.toStdString();
    const double blank = rmse(pictures.ours, pictures.blank);
    for (const auto& [name, threshold] : {std::pair{QString("lo_emf"), kLibreOfficeEmfThreshold},
                                          std::pair{QString("lo_wmf"), kLibreOfficeWmfThreshold}}) {
        const QString page = pictures.dir.filePath(name + ".png"), cut = pictures.dir.filePath(name + "_cut.png");
        ASSERT_TRUE(cutOut(page, cut)) << name.toStdString() << ": " << log.toStdString();
        const double difference = rmse(pictures.ours, cut);
        std::printf("%s via LibreOffice: normalised RMSE %.4f (threshold %.2f, blank page %.4f)\n",
                    name == "lo_emf" ? "EMF" : "WMF", difference, threshold, blank);
        keep({pictures.ours, cut});
        EXPECT_GE(difference, 0.0) << name.toStdString();
        EXPECT_LT(difference, threshold) << name.toStdString();
        EXPECT_LT(difference, blank / 2) << name.toStdString();
    }
    keep({emf, wmf});
}

namespace {

int saturation(QRgb pixel)
{
    return QColor(pixel).hsvSaturation();
}

struct Extent {
    int left, right, top, bottom;
};

// Where a picture is coloured (a field image): the plot's extent. Empty (left > right) when nothing is.
Extent colouredExtent(const QImage& image)
{
    Extent e{image.width(), -1, image.height(), -1};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (saturation(image.pixel(x, y)) > 100) {
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x);
                e.top = std::min(e.top, y);
                e.bottom = std::max(e.bottom, y);
            }
    return e;
}

// The pixels of `image` in the box of `radius` around `centre` that are not white.
int inkAround(const QImage& image, QPoint centre, int radius)
{
    int ink = 0;
    for (int y = centre.y() - radius; y <= centre.y() + radius; ++y)
        for (int x = centre.x() - radius; x <= centre.x() + radius; ++x)
            if (image.valid(x, y) && qGray(image.pixel(x, y)) < 245)
                ++ink;
    return ink;
}

} // namespace

TEST(OutsideReaders, RsvgShowsNoFieldInsideTheTunnel)
{
    // The SVG writer drops clip paths, so the field image has to be masked to the rock in the file: a
    // reader must show the excavation as background, as our own PNG of the same plot does.
    const QString program = QString(K2D_BUILD_DIR) + "/bin/k2dplot";
    if (!QFileInfo(program).isExecutable() || !have("rsvg-convert"))
        GTEST_SKIP() << "k2dplot is not built or rsvg-convert is not installed";
    QTemporaryDir dir;
    const QString model = QString(K2D_TEST_DATA_DIR) + "/../../examples/tunnel.dat";
    const QString svg = dir.filePath("tunnel.svg"), ours = dir.filePath("tunnel.png"), png = dir.filePath("rsvg.png");
    QString log;
    for (const QString& out : {svg, ours})
        ASSERT_TRUE(run(program, {"render", model, "--out", out, "--image", "--size", "800x600"}, log))
            << log.toStdString();
    ASSERT_TRUE(run("rsvg-convert", {"-w", "800", "-h", "600", "-b", "white", "-o", png, svg}, log)) << log.toStdString();
    const QImage reference(ours), converted(png);
    ASSERT_EQ(converted.size(), reference.size());
    keep({svg, ours, png});
    // The tunnel (radius 2 m) lies in the middle of the square plot of the 12 m window: the middle of the
    // plot's extent in our picture.
    const auto [left, right, top, bottom] = colouredExtent(reference);
    ASSERT_LT(left, right) << "our picture shows no field";
    const QPoint centre((left + right) / 2, (top + bottom) / 2);
    const int radius = (right - left) / 16;
    ASSERT_EQ(inkAround(reference, centre, radius), 0) << "our own picture shows the hole";
    EXPECT_EQ(inkAround(converted, centre, radius), 0) << "rsvg shows the field inside the tunnel";
    // and the rock beside it is coloured in both
    const QPoint rock(left + 10, (top + bottom) / 2);
    EXPECT_GT(saturation(converted.pixel(rock)), 100);
}

TEST(OutsideReaders, Emf2svgAndLibwmfShowNoFieldInsideTheTunnel)
{
    // The metafiles carry the field image already cut to the rock, so readers that misread clip regions
    // (emf2svg swapped rock and hole, libwmf drew black boxes) show the excavation free of stress colours.
    const QString program = QString(K2D_BUILD_DIR) + "/bin/k2dplot";
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "k2dplot is not built";
    QTemporaryDir dir;
    const QString model = QString(K2D_TEST_DATA_DIR) + "/../../examples/tunnel.dat";
    const QString ours = dir.filePath("tunnel.png");
    QString log;
    ASSERT_TRUE(run(program, {"render", model, "--out", ours, "--image", "--size", "800x600"}, log)) << log.toStdString();
    const QImage reference(ours);
    // The plot's extent: where our picture is coloured; the tunnel in its middle.
    const auto [left, right, top, bottom] = colouredExtent(reference);
    ASSERT_LT(left, right);
    const QPoint centre((left + right) / 2, (top + bottom) / 2), rock(left + 10, (top + bottom) / 2);
    const int radius = (right - left) / 16;
    struct Reader {
        const char* extension;
        std::vector<const char*> tools;
    };
    const Reader readers[] = {{"emf", {"emf2svg-conv", "rsvg-convert"}}, {"wmf", {"wmf2gd"}}};
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.extension);
        if (!std::all_of(reader.tools.begin(), reader.tools.end(), [](const char* tool) { return have(tool); })) {
            std::printf("%s: reader not installed, skipped\n", reader.extension);
            continue;
        }
        const QString metafile = dir.filePath(QString("tunnel.") + reader.extension);
        const QString png = dir.filePath(QString("read-") + reader.extension + ".png");
        ASSERT_TRUE(run(program, {"render", model, "--out", metafile, "--image", "--size", "800x600"}, log))
            << log.toStdString();
        if (QString(reader.extension) == "emf") {
            const QString svg = dir.filePath("emf.svg");
            ASSERT_TRUE(run("emf2svg-conv", {"-i", metafile, "-o", svg}, log)) << log.toStdString();
            ASSERT_TRUE(run("rsvg-convert", {"-w", "800", "-h", "600", "-b", "white", "-o", png, svg}, log))
                << log.toStdString();
        } else {
            ASSERT_TRUE(run("wmf2gd", {"-t", "png", "--maxwidth=800", "--maxheight=600", "--maxsize", "-o", png, metafile},
                            log))
                << log.toStdString();
        }
        QImage converted = QImage(png).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(converted.isNull());
        if (converted.size() != reference.size())
            converted = converted.scaled(reference.size());
        keep({metafile, png});
        int coloured = 0, dark = 0;
        for (int y = centre.y() - radius; y <= centre.y() + radius; ++y)
            for (int x = centre.x() - radius; x <= centre.x() + radius; ++x) {
                coloured += saturation(converted.pixel(x, y)) > 60;
                dark += qGray(converted.pixel(x, y)) < 150;
            }
        EXPECT_EQ(coloured, 0) << "stress colours inside the tunnel";
        EXPECT_EQ(dark, 0) << "dark pixels inside the tunnel";
        EXPECT_GT(saturation(converted.pixel(rock)), 100) << "the rock beside it shows the field";
    }
}

namespace {

// Inkscape (1.2 command line) converts `input` to a PNG of 800 x 600 on white, headless and with a home
// and XDG folders of its own under `dir`, so that the user's preferences and recent files stay untouched.
bool inkscapeToPng(const QString& input, const QString& png, const QTemporaryDir& dir, QString& log)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = dir.filePath("inkscape-home");
    for (const char* sub : {"", "/config", "/cache", "/data", "/runtime"})
        QDir().mkpath(home + sub);
    QFile::setPermissions(home + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert("HOME", home);
    environment.insert("XDG_CONFIG_HOME", home + "/config");
    environment.insert("XDG_CACHE_HOME", home + "/cache");
    environment.insert("XDG_DATA_HOME", home + "/data");
    environment.insert("XDG_RUNTIME_DIR", home + "/runtime");
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start("inkscape", {"--export-type=png", "--export-width=800", "--export-height=600",
                               "--export-background=white", "--export-background-opacity=1",
                               "--export-filename=" + png, input});
    const bool finished = process.waitForFinished(120000);
    log = QString::fromLocal8Bit(process.readAll());
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 && QFileInfo::exists(png);
}

// The box of the rows and columns of `image` that are mostly saturated: the field image of a plot, not
// the red title above it.
QRect colouredBox(const QImage& image)
{
    std::vector<int> rows(std::size_t(image.height()), 0), columns(std::size_t(image.width()), 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (saturation(image.pixel(x, y)) > 100) {
                ++rows[std::size_t(y)];
                ++columns[std::size_t(x)];
            }
    const auto span = [](const std::vector<int>& counts, int least) {
        int first = -1, last = -1;
        for (int i = 0; i < int(counts.size()); ++i)
            if (counts[std::size_t(i)] >= least) {
                first = first < 0 ? i : first;
                last = i;
            }
        return std::pair{first, last};
    };
    const auto [top, bottom] = span(rows, image.width() / 4);
    const auto [left, right] = span(columns, image.height() / 4);
    return top < 0 || left < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The share of the pixels on a line of `image` from `from` to `to` (one of them straight) that are dark
// within two pixels across it.
double darkShare(const QImage& image, QPoint from, QPoint to)
{
    const bool across = from.y() == to.y();
    const int length = across ? to.x() - from.x() : to.y() - from.y();
    int dark = 0;
    for (int i = 0; i <= length; ++i) {
        bool found = false;
        for (int d = -2; d <= 2 && !found; ++d) {
            const QPoint p = across ? QPoint(from.x() + i, from.y() + d) : QPoint(from.x() + d, from.y() + i);
            found = image.valid(p) && qGray(image.pixel(p)) < 120;
        }
        dark += found;
    }
    return double(dark) / double(length + 1);
}

} // namespace

TEST(OutsideReaders, InkscapeDrawsOurPlainAndFieldPlotsWithNoFieldInsideTheTunnel)
{
    // Inkscape drew our EMF blank inside the frame (it filled the frame's hollow brush white) and a field
    // plot's WMF with the hole striped by the rows of its clip; the plot's inside, the axes and frame,
    // and an excavation free of stress colours are what a reader must show.
    const QString program = QString(K2D_BUILD_DIR) + "/bin/k2dplot";
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "k2dplot is not built";
    if (!have("inkscape"))
        GTEST_SKIP() << "Inkscape is not installed (scripts/install-deps --office)";
    QTemporaryDir dir;
    const QString model = QString(K2D_TEST_DATA_DIR) + "/../../examples/tunnel.dat";
    const QString ours = dir.filePath("tunnel.png");
    QString log;
    ASSERT_TRUE(run(program, {"render", model, "--out", ours, "--image", "--size", "800x600"}, log)) << log.toStdString();
    const QImage reference(ours);
    // The field fills the plot's frame; the tunnel lies in its middle.
    const QRect plot = colouredBox(reference);
    ASSERT_FALSE(plot.isEmpty()) << "our picture shows no field";
    const QPoint centre = plot.center(), rock(plot.left() + 10, plot.center().y());
    const int radius = plot.width() / 16;
    ASSERT_EQ(inkAround(reference, centre, radius), 0) << "our own picture shows the hole";
    for (const bool field : {false, true})
        for (const char* extension : {"emf", "wmf"}) {
            const QString name = QString(field ? "field." : "plain.") + extension;
            SCOPED_TRACE(name.toStdString());
            const QString metafile = dir.filePath(name), png = dir.filePath("inkscape-" + name + ".png");
            QStringList arguments{"render", model, "--out", metafile, "--size", "800x600"};
            if (field)
                arguments << "--image";
            ASSERT_TRUE(run(program, arguments, log)) << log.toStdString();
            ASSERT_TRUE(inkscapeToPng(metafile, png, dir, log)) << log.toStdString();
            QImage converted = QImage(png).convertToFormat(QImage::Format_RGB32);
            ASSERT_FALSE(converted.isNull());
            if (converted.size() != reference.size())
                converted = converted.scaled(reference.size());
            keep({metafile, png});
            // The frame and the axes on it: dark lines along the plot's four sides.
            EXPECT_GT(darkShare(converted, plot.topLeft(), plot.topRight()), 0.9) << "top of the frame";
            EXPECT_GT(darkShare(converted, plot.bottomLeft(), plot.bottomRight()), 0.9) << "bottom axis";
            EXPECT_GT(darkShare(converted, plot.topLeft(), plot.bottomLeft()), 0.9) << "left axis";
            EXPECT_GT(darkShare(converted, plot.topRight(), plot.bottomRight()), 0.9) << "right of the frame";
            // The inside is drawn: the rock's fill or field and the displacement arrows, not a white box.
            int white = 0, inside = 0;
            for (int y = plot.top() + 4; y < plot.bottom() - 4; ++y)
                for (int x = plot.left() + 4; x < plot.right() - 4; ++x) {
                    ++inside;
                    white += qGray(converted.pixel(x, y)) > 250;
                }
            EXPECT_LT(white, inside / 4) << "the plot's inside is blank";
            if (!field)
                continue;
            EXPECT_GT(saturation(converted.pixel(rock)), 100) << "the rock beside the tunnel shows the field";
            int coloured = 0;
            for (int y = centre.y() - radius; y <= centre.y() + radius; ++y)
                for (int x = centre.x() - radius; x <= centre.x() + radius; ++x)
                    coloured += saturation(converted.pixel(x, y)) > 60;
            EXPECT_EQ(coloured, 0) << "stress colours inside the tunnel";
        }
}

TEST(OutsideReaders, MetafileReadersShowTheRockFilledAndTheTunnelEmpty)
{
    // The plain plot fills the rock grey under a clip that takes the tunnel away: emf2svg drew the rock
    // blank (or the tunnel grey), so the fill is written cut to the clip, with no clip in the file; Inkscape
    // filled the hollow frame drawn last over the whole plot.
    const QString program = QString(K2D_BUILD_DIR) + "/bin/k2dplot";
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "k2dplot is not built";
    QTemporaryDir dir;
    const QString model = QString(K2D_TEST_DATA_DIR) + "/../../examples/tunnel.dat";
    const QString field = dir.filePath("field.png");
    QString log;
    ASSERT_TRUE(run(program, {"render", model, "--out", field, "--image", "--size", "800x600"}, log)) << log.toStdString();
    // The plot's extent: where the field picture of the same plot is coloured; the tunnel in its middle.
    const QImage reference(field);
    const auto [left, right, top, bottom] = colouredExtent(reference);
    ASSERT_LT(left, right);
    const QPoint centre((left + right) / 2, (top + bottom) / 2), rock(left + 12, (top + bottom) / 2);
    const int radius = (right - left) / 16;
    auto greyAround = [](const QImage& image, QPoint at, int r) {
        int grey = 0;
        for (int y = at.y() - r; y <= at.y() + r; ++y)
            for (int x = at.x() - r; x <= at.x() + r; ++x) {
                const QRgb p = image.pixel(x, y);
                grey += saturation(p) < 30 && qGray(p) > 160 && qGray(p) < 240;
            }
        return grey;
    };
    struct Reader {
        const char* name;
        const char* extension;
        std::vector<const char*> tools;
    };
    const Reader readers[] = {{"emf2svg", "emf", {"emf2svg-conv", "rsvg-convert"}},
                              {"libwmf", "wmf", {"wmf2gd"}},
                              {"inkscape", "emf", {"inkscape"}}};
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        if (!std::all_of(reader.tools.begin(), reader.tools.end(), [](const char* tool) { return have(tool); })) {
            std::printf("%s: reader not installed, skipped\n", reader.name);
            continue;
        }
        const QString metafile = dir.filePath(QString("plain.") + reader.extension);
        const QString png = dir.filePath(QString("plain-") + reader.name + ".png");
        ASSERT_TRUE(run(program, {"render", model, "--out", metafile, "--size", "800x600"}, log)) << log.toStdString();
        if (QString(reader.name) == "inkscape") {
            ASSERT_TRUE(run("inkscape", {metafile, "--export-type=png", "--export-filename=" + png, "-w", "800"}, log))
                << log.toStdString();
        } else if (QString(reader.name) == "emf2svg") {
            const QString svg = dir.filePath("plain.svg");
            ASSERT_TRUE(run("emf2svg-conv", {"-i", metafile, "-o", svg}, log)) << log.toStdString();
            ASSERT_TRUE(run("rsvg-convert", {"-w", "800", "-h", "600", "-b", "white", "-o", png, svg}, log))
                << log.toStdString();
        } else {
            ASSERT_TRUE(run("wmf2gd", {"-t", "png", "--maxwidth=800", "--maxheight=600", "--maxsize", "-o", png, metafile},
                            log))
                << log.toStdString();
        }
        QImage converted = QImage(png).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(converted.isNull());
        if (converted.size() != reference.size())
            converted = converted.scaled(reference.size());
        keep({metafile, png});
        EXPECT_EQ(greyAround(converted, centre, radius), 0) << "the tunnel is filled";
        EXPECT_GT(greyAround(converted, rock, 3), 25) << "the rock is blank";
    }
}
