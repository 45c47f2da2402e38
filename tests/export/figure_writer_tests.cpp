// SPDX-License-Identifier: GPL-3.0-or-later
// The figure writer of src/export: every format carries the one set of metadata, an output that cannot
// be written is refused before anything is drawn, and a failed write (full disk, read-only folder) leaves
// the earlier file whole with nothing beside it.
#include "export/FigureWriter.h"
#include "export/PlotFigure.h"
#include "device/metafile/MetafileDC.h"
#include "device/qt/PainterDC.h"

#include "support/ChildProcess.h"
#include "support/EmfReader.h"
#include "support/PlotFixture.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;
using k2d::figures::FigureFormat;

namespace {

struct Format {
    const char* name;
    FigureFormat format;
};
constexpr Format kFormats[] = {{"plot.png", FigureFormat::Png}, {"plot.svg", FigureFormat::Svg},
                               {"plot.pdf", FigureFormat::Pdf}, {"plot.emf", FigureFormat::Emf},
                               {"plot.wmf", FigureFormat::Wmf}};

// The sample plot as the whole client of 640 x 480 pixels, titled.
struct SampleFigure {
    QImage measureImage = k2d::device::screenImage(1, 1);
    k2d::device::PainterDC measure{measureImage};
    k2d::testing::SamplePlot sample{measure, 640, 480};
    k2d::figures::Figure figure;
    int painted = 0;

    SampleFigure()
    {
        sample.plot.frame().paras().Title = "Tunnel ä, cycle 3";
        figure = k2d::figures::clientFigure(sample.plot, 640, 480);
        const k2d::figures::PaintCallback paint = figure.paint;
        figure.paint = [this, paint](k2d::device::DeviceContext& dc) {
            ++painted;
            paint(dc);
        };
    }
};

std::set<std::string> entriesOf(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A PDF text string as the writer stores it: UTF-16, big-endian, after its byte order mark.
std::string pdfText(const std::string& text)
{
    std::string bytes = "\xfe\xff";
    for (const char16_t unit : QString::fromStdString(text).toStdU16String()) {
        bytes.push_back(char(unit >> 8));
        bytes.push_back(char(unit & 0xff));
    }
    return bytes;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

TEST(FigureWriter, EveryFormatCarriesTheOneSetOfMetadata)
{
    SampleFigure sample;
    k2d::testing::TempHome home;
    const std::string creator = k2d::figures::creatorName();
    ASSERT_EQ(creator.rfind("Kelvor2D ", 0), 0u);
    std::error_code error;
    for (const Format& f : kFormats)
        ASSERT_TRUE(k2d::figures::writeFigure(sample.figure, f.format, (home.path() / f.name).string(), error))
            << f.name << ": " << error.message();

    // PNG: the resolution in pHYs, title and creator as text chunks.
    QImageReader reader(QString::fromStdString((home.path() / "plot.png").string()));
    const QImage png = reader.read();
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), QSize(640, 480));
    EXPECT_EQ(png.dotsPerMeterX(), 3780);
    EXPECT_EQ(png.text("Title").toStdString(), "Tunnel ä, cycle 3");
    EXPECT_EQ(png.text("Software").toStdString(), creator);

    const std::string svg = k2d::testing::readFile(home.path() / "plot.svg");
    EXPECT_TRUE(contains(svg, "<title>Tunnel ä, cycle 3</title>")) << svg.substr(0, 600);
    EXPECT_TRUE(contains(svg, "<desc>" + creator + "</desc>")) << svg.substr(0, 600);
    EXPECT_TRUE(contains(svg, "viewBox=\"0 0 640 480\""));

    const std::string pdf = k2d::testing::readFile(home.path() / "plot.pdf");
    EXPECT_TRUE(contains(pdf, "/Creator (" + pdfText(creator) + ")")) << "no creator";
    EXPECT_TRUE(contains(pdf, "/Title (" + pdfText("Tunnel ä, cycle 3") + ")")) << "no title";
    EXPECT_TRUE(contains(pdf, "/MediaBox [0 0 480.000000 360.000000]")) << "page of the figure's size at 96 dpi";

    const std::string emf = k2d::testing::readFile(home.path() / "plot.emf");
    const auto played = k2d::testing::playEmf(std::vector<char>(emf.begin(), emf.end()));
    ASSERT_TRUE(played.ok);
    EXPECT_EQ(played.description, k2d::device::metafileDescription(creator, "plot.emf"));
}

// A path that cannot be written is refused before the figure is drawn, with the system's reason.
TEST(FigureWriter, AnOutputThatCannotBeWrittenIsRefusedBeforeAnythingIsDrawn)
{
    SampleFigure sample;
    k2d::testing::TempHome home;
    fs::create_directory(home.path() / "taken.png");
    struct Case {
        fs::path path;
        std::errc reason;
    };
    const Case cases[] = {{home.path() / "taken.png", std::errc::is_a_directory},
                          {home.path() / "missing" / "plot.svg", std::errc::no_such_file_or_directory}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        std::error_code error;
        EXPECT_FALSE(k2d::figures::writeFigure(sample.figure, *k2d::figures::formatOfName(c.path.string()),
                                               c.path.string(), error));
        EXPECT_EQ(error, std::make_error_code(c.reason)) << error.message();
        EXPECT_EQ(sample.painted, 0) << "the figure was drawn for a file that cannot be written";
    }
}

// Every format on a full disk and in a read-only folder: the write fails with the system's reason, the
// earlier file stays whole and nothing is left beside it; without the limit the same write succeeds.
TEST(FigureWriter, AFailedWriteLeavesTheEarlierFileWholeInEveryFormat)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "forks a threaded process";
#endif
    SampleFigure sample;
    k2d::testing::TempHome home;
    const fs::path full = home.path() / "full", readOnly = home.path() / "read-only";
    fs::create_directory(full);
    fs::create_directory(readOnly);
    const std::string earlier(1000, 'e');
    struct Failure {
        const char* what;
        fs::path folder;
        k2d::testing::ChildLimits limits;
        int reason;
    };
    const Failure failures[] = {{"full disk", full, {1024, false}, EFBIG},
                                {"read-only folder", readOnly, {-1, true}, EACCES}};
    for (const Failure& failure : failures)
        for (const Format& f : kFormats) {
            SCOPED_TRACE(std::string(failure.what) + " " + f.name);
            const fs::path target = failure.folder / f.name;
            k2d::testing::writeFile(target, earlier);
            ::chmod(failure.folder.c_str(), failure.limits.unprivileged ? 0555 : 0755);
            const std::set<std::string> before = entriesOf(failure.folder);
            const int reason = k2d::testing::runInChild(
                [&] {
                    std::error_code error;
                    return k2d::figures::writeFigure(sample.figure, f.format, target.string(), error) ? 0 : error.value();
                },
                failure.limits);
            EXPECT_EQ(reason, failure.reason);
            EXPECT_TRUE(k2d::testing::readFile(target) == earlier) << "the earlier file was cut";
            EXPECT_EQ(entriesOf(failure.folder), before) << "a temporary was left behind";
            ::chmod(failure.folder.c_str(), 0755);
            std::error_code error;
            ASSERT_TRUE(k2d::figures::writeFigure(sample.figure, f.format, target.string(), error)) << error.message();
            EXPECT_GT(fs::file_size(target), 1024u);
        }
}
