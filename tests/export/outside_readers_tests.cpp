// Outside programs open the metafiles we write: a full result plot recorded as an enhanced and as a
// placeable metafile is converted by Debian's emf2svg and libwmf and compared with our own picture of
// the same plot (ImageMagick's normalised RMSE). Each check is skipped when its converter is missing.
#include "platform/metafile/MetafileDC.h"
#include "platform/qt/PainterDC.h"
#include "support/PlotFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <utility>
#include <vector>

using namespace k2d::platform;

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

    Pictures()
    {
        ours = dir.filePath("ours.png");
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QImage measure(kWidth, kHeight, QImage::Format_RGB32);
        {
            PainterDC metrics(measure);
            PainterDC dc(image);
            paintSample(dc, metrics);
        }
        image.save(ours);
        blank = dir.filePath("blank.png");
        image.fill(Qt::white);
        image.save(blank);
    }

    QString metafile(MetafileKind kind, const char* name)
    {
        QImage referenceImage(kWidth, kHeight, QImage::Format_RGB32);
        PainterDC reference(referenceImage);
        MetafileDC dc(reference, kind);
        paintSample(dc, reference);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(dc.saveAs(path.toStdString()));
        return path;
    }
};

// Agreement threshold on the shrunk pictures. Measured: emf2svg 0.051 (it takes a clip path's
// difference for an intersection, so a hole inside a material is filled), libwmf 0.054 (a placeable
// metafile has only rectangular clips); a blank page is 0.14 from ours.
constexpr double kThreshold = 0.08;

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
