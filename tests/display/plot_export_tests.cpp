// SPDX-License-Identifier: GPL-3.0-or-later
// The display window's export and print commands: the enlarged EMF copy and its restore, the save
// dialog's types and extensions, the print dialog's scales, the printed plot's place on the page, and a
// print to PDF looked at through pdftoppm.
#include "display/DolmWinPrintDlg.h"
#include "display/PlotExportCommands.h"
#include "display/PrintRules.h"
#include "device/qt/PainterDC.h"
#include "platform/qt/Prompts.h"
#include "plot/Axes.h"

#include "ChildProcess.h"
#include "EmfReader.h"
#include "PlotFixture.h"
#include "ScriptedResponder.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>


using namespace k2d::display;
using k2d::platform::PromptAnswer;
using k2d::device::Rect;

namespace {

// Every command test runs on this set-up: a 700 x 500 sample plot, a canvas standing for what the
// window shows, and a scripted responder in place of real message boxes and dialogs. Members are
// destroyed in reverse order, so the order matters: the commands go before the plot and the window
// they were built on, and the measuring device goes before its image.
struct ExportFixture : ::testing::Test {
    QImage measureImage{1, 1, QImage::Format_RGB32};
    QImage canvas{700, 500, QImage::Format_RGB32};
    std::unique_ptr<k2d::device::PainterDC> measure;
    std::unique_ptr<k2d::testing::SamplePlot> sample;
    QWidget window;
    std::unique_ptr<PlotExportCommands> commands;
    // Declared before the scoped override that is built on it, so the override ends while the
    // responder still exists.
    k2d::platform::ScriptedResponder responder;
    std::unique_ptr<k2d::platform::Prompts::ScopedResponder> scoped;
    QTemporaryDir dir;

    void SetUp() override
    {
        // 3780 dots per metre are 3780 x 0.0254 = 96 dots per inch, the same resolution that is
        // given to the commands below. Text measured here and text measured by the commands then
        // come out in the same pixels.
        measureImage.setDotsPerMeterX(3780);
        measureImage.setDotsPerMeterY(3780);
        measure = std::make_unique<k2d::device::PainterDC>(measureImage);
        sample = std::make_unique<k2d::testing::SamplePlot>(*measure, 700, 500);
        window.resize(700, 500);
        canvas.fill(Qt::white);
        // The callback hands out the canvas by reference and is asked on use, so a test may
        // repaint the canvas after this set-up and the commands see the new pixels. The bitmap
        // test does so.
        commands = std::make_unique<PlotExportCommands>(window, sample->plot, [this]() -> const QImage& { return canvas; });
        // At 96 dpi the enlargement factor is 3, which is where the factor 3 in the tests of
        // exported coordinates, fonts and pens comes from.
        commands->setScreenDpi(96, 96);
        scoped = std::make_unique<k2d::platform::Prompts::ScopedResponder>(responder);
    }

    // The major principal stress as image and contours, so that the colour bar is drawn too.
    void showField()
    {
        k2d::plot::ResultPlot& plot = sample->plot;
        plot.fieldDriver().view().image = true;
        plot.fieldDriver().view().contours = true;
        // An ASSERT in a helper returns from the helper only, which is why it must return void;
        // the test that called it still runs on with the failure recorded.
        ASSERT_TRUE(plot.selectField(k2d::plot::kMajorStress));
        ASSERT_TRUE(plot.prepareFields());
        plot.showLegend() = true;
        plot.showColourBar() = true;
        // Laid out last, when the flags and the prepared field are in place. Tests that want their
        // own legend or bar rectangle set it after calling this helper, or the layout could
        // replace it.
        plot.layout(*measure, 700, 500);
    }

    // A file that cannot be opened gives an empty vector, so the format checks below simply fail
    // on it and need no check of their own that the file exists.
    std::vector<char> fileBytes(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        return {bytes.begin(), bytes.end()};
    }
};

// The placeable metafile's key fills the first four bytes. They are copied out with memcpy because
// a char buffer has no guaranteed alignment for a 32-bit read; a shorter file leaves the key at 0
// and is not placeable.
bool isPlaceable(const std::vector<char>& b)
{
    std::uint32_t key = 0;
    if (b.size() >= 4)
        std::memcpy(&key, b.data(), 4);
    return key == 0x9AC6CDD7u;
}

// An enhanced metafile starts with its header record, type 1, and carries the signature " EMF" at
// byte offset 40. The size test comes first, so the comparison never reads bytes 40 to 43 of a
// shorter buffer.
bool isEnhanced(const std::vector<char>& b)
{
    return b.size() > 44 && b[0] == 1 && std::memcmp(b.data() + 40, " EMF", 4) == 0;
}

} // namespace

TEST(PlotExportRules, EnlargementFactorByScreenResolution)
{
    // The expected factors agree with 300 over the larger resolution, fraction dropped: 300 / 96 =
    // 3.125 gives 3 and 300 / 120 = 2.5 gives 2. A resolution of 0 gives 300, as a divisor of 1
    // would, and no division by zero.
    EXPECT_EQ(enlargementFactor(96, 96), 3);
    EXPECT_EQ(enlargementFactor(120, 96), 2);
    EXPECT_EQ(enlargementFactor(0, 0), 300);
}

TEST(PlotExportRules, SaveDialogTypesAndExtensions)
{
    // Type 3 leaves the choice to the name: a known extension decides in upper, lower or mixed
    // case, and an unknown or missing one falls back to the enhanced metafile.
    EXPECT_EQ(savePlotType(3, "/tmp/plot.WMF"), PlotFileType::Placeable);
    EXPECT_EQ(savePlotType(3, "/tmp/plot.dat"), PlotFileType::Enhanced);
    EXPECT_EQ(savePlotType(3, "/tmp/plot"), PlotFileType::Enhanced);
    EXPECT_EQ(savePlotType(3, "/tmp/plot.Svg"), PlotFileType::Svg);
    // A typed extension the dialog knows decides, whatever the list shows; other names take the list's type.
    EXPECT_EQ(savePlotType(1, "/tmp/plot.wmf"), PlotFileType::Placeable);
    EXPECT_EQ(savePlotType(2, "/tmp/plot.emf"), PlotFileType::Enhanced);
    EXPECT_EQ(savePlotType(4, "/tmp/plot.pdf"), PlotFileType::Pdf);
    EXPECT_EQ(savePlotType(4, "/tmp/plot.PNG"), PlotFileType::Png);
    EXPECT_EQ(savePlotType(5, "/tmp/plot.svg"), PlotFileType::Svg);
    EXPECT_EQ(savePlotType(2, "/tmp/plot.dat"), PlotFileType::Placeable);
    // Only the last part of the path is searched for an extension. The ".pdf" here belongs to a
    // folder, so "x" counts as having none and type 4 of the list gives SVG.
    EXPECT_EQ(savePlotType(4, "/tmp/plot.pdf.d/x"), PlotFileType::Svg);
    EXPECT_EQ(savePlotType(5, "x"), PlotFileType::Pdf);
    EXPECT_EQ(savePlotType(6, "x"), PlotFileType::Png);

    // Choosing another type in the list rewrites the typed name: the extension is exchanged, added
    // where there was none, or dropped for type 3. A dot in a folder's name is left alone, and an
    // empty name gives nullopt, since there is nothing to rename.
    EXPECT_EQ(nameForFilter(2, "plot.emf"), std::optional<std::string>("plot.wmf"));
    EXPECT_EQ(nameForFilter(3, "plot.emf"), std::optional<std::string>("plot"));
    EXPECT_EQ(nameForFilter(1, "plot"), std::optional<std::string>("plot.emf"));
    EXPECT_EQ(nameForFilter(4, "my.dir/plot"), std::optional<std::string>("my.dir/plot.svg"));
    EXPECT_EQ(nameForFilter(1, ""), std::nullopt);
}

TEST(PlotExportRules, MapScalesAndChangeBoth)
{
    // A scale is the model's length in metres over the paper's in centimetres, times 100: 40 x 100
    // / 25 = 160 across and 30 x 100 / 16 = 187.5 up.
    PrintSettings s;
    s.width = 25;
    s.height = 16;
    s.modelWidth = 40;
    s.modelHeight = 30;
    PrintDialogFields f = openingFields(s);
    EXPECT_EQ(f.wScale, "160");
    EXPECT_EQ(f.hScale, "187.5");

    // The field is changed first and applyEdit is then told which one it was; it recomputes the
    // partner of that field, here 40 x 100 / 20 = 200. The empty string it returns means that the
    // text was accepted.
    f.width = "20";
    EXPECT_EQ(applyEdit(f, PrintEdit::Width, 40, 30), "");
    EXPECT_EQ(f.wScale, "200");
    EXPECT_EQ(f.height, "16"); // unchecked: the height side stays

    // Turning the box on makes the width's scale count for both sides: the height's scale goes
    // from 187.5 to 200, and the height becomes 30 x 100 / 200 = 15.
    f.changeBoth = true;
    applyChangeBoth(f, 40, 30);
    EXPECT_EQ(f.hScale, "200");
    EXPECT_EQ(f.height, "15");

    // With both sides tied, an edit of one scale reaches the other three fields: height 3000 / 300
    // = 10, width scale 300, width 4000 / 300 = 13.3333, shown with six significant digits.
    f.hScale = "300";
    EXPECT_EQ(applyEdit(f, PrintEdit::HScale, 40, 30), "");
    EXPECT_EQ(f.height, "10");
    EXPECT_EQ(f.wScale, "300");
    EXPECT_EQ(f.width, "13.3333");

    // Text that is no number gives a message to show. An empty field gives none, because a user
    // who clears it before typing a new value passes through that state.
    f.width = "abc";
    EXPECT_EQ(applyEdit(f, PrintEdit::Width, 40, 30), "'abc' is not a valid floating point value");
    f.width = "";
    EXPECT_EQ(applyEdit(f, PrintEdit::Width, 40, 30), "");
    // A size or a scale of zero gives 0 and is never divided by.
    EXPECT_EQ(mapScale(40, 0), 0);
    EXPECT_EQ(sizeFromScale(40, 0), 0);
}

TEST(PlotExportRules, PrintedPlotShrinksToThePageLessTwoInchesAndIsCentred)
{
    // A4 portrait at 300 dpi: 2480 x 3508 pixels.
    const Rect fits = printedPlotRect(16, 25, 300, 300, 2480, 3508);
    // 16 cm are 16 / 2.54 x 300 = 1889.8 pixels and 25 cm are 2952.8, both cut to whole pixels.
    // That is slightly more than the page less two inches (1880 x 2908), yet the size stays: a
    // plot that still fits the page itself is not shrunk.
    EXPECT_EQ(fits.width(), 1889);
    EXPECT_EQ(fits.height(), 2952);
    EXPECT_EQ(fits.left, int((2480 - 1889) * 0.5 + 0.5));
    EXPECT_EQ(fits.top, int((3508 - 2952) * 0.5 + 0.5));

    // 30 cm would be 3543 pixels, wider than the page's 2480, so the width becomes 2480 - 600 =
    // 1880. The 600 are two inches at 300 dpi, which centring splits into 300 pixels on either
    // side.
    const Rect wide = printedPlotRect(30, 25, 300, 300, 2480, 3508);
    EXPECT_EQ(wide.width(), 2480 - 600);
    EXPECT_EQ(wide.left, 300);
    EXPECT_EQ(wide.right, 2480 - 300);
}

TEST_F(ExportFixture, EmfCopyRecordsTheEnlargedPlotAndLeavesTheWindowAsItWas)
{
    sample->plot.frame().setPlotRect(Rect{50, 30, 650, 430});
    // A copy and not a reference, because the command changes these very parameters while it
    // records and they must be compared with their first values afterwards.
    const k2d::plot::DATAPARAS before = sample->plot.frame().paras();
    // The answer has to be queued before the command runs, since the command asks its question
    // within the call.
    responder.enqueue(PromptAnswer::button(k2d::platform::IDOK));
    commands->CopyToClipboardEMF1Click();

    ASSERT_EQ(responder.count(), 1u);
    EXPECT_EQ(responder.last().request.text, "EMF Plot has been copied to Clipboard.\nReady for pasting!");
    EXPECT_EQ(responder.last().request.caption, "To Clipboard");
    EXPECT_EQ(responder.last().request.owner, &window);

    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasFormat("image/svg+xml"));
    // The same metafile is offered under two MIME names, so that programs looking for either of
    // them find it.
    EXPECT_EQ(data->data("image/emf"), data->data("image/x-emf"));
    EXPECT_TRUE(data->hasImage());
    const QByteArray emf = data->data("image/x-emf");
    // The metafile's records are played back into a list of draw calls, so the test looks at what
    // was really drawn and not at the bytes.
    const auto played = k2d::testing::playEmf(std::vector<char>(emf.begin(), emf.end()));
    ASSERT_TRUE(played.ok);
    const auto& calls = played.calls;
    // For the clipboard each coordinate is multiplied by 3, the corner included: (50, 30) to (650,
    // 430) becomes (150, 90) to (1950, 1290). A saved file instead keeps the corner where it is,
    // as a later test shows.
    const bool topAxis = std::any_of(calls.begin(), calls.end(), [](const k2d::device::DrawCall& c) {
        return c.kind == k2d::device::DrawKind::Line && c.points == std::vector<k2d::device::Point>{{150, 90}, {1950, 90}};
    });
    const bool rightAxis = std::any_of(calls.begin(), calls.end(), [](const k2d::device::DrawCall& c) {
        return c.kind == k2d::device::DrawKind::Line && c.points == std::vector<k2d::device::Point>{{1950, 90}, {1950, 1290}};
    });
    EXPECT_TRUE(topAxis);
    EXPECT_TRUE(rightAxis);
    // The height is also required to differ from 0: were the font's own height 0, three times it
    // would be 0 too and the comparison would prove nothing.
    const bool tickFontTripled = std::any_of(calls.begin(), calls.end(), [&](const k2d::device::DrawCall& c) {
        return c.kind == k2d::device::DrawKind::Text && c.state.font.lfHeight == 3 * before.TickFont.lfHeight &&
               c.state.font.lfHeight != 0;
    });
    const bool titleFontTripled = std::any_of(calls.begin(), calls.end(), [&](const k2d::device::DrawCall& c) {
        return c.kind == k2d::device::DrawKind::Text && c.state.font.lfHeight == 3 * before.TitleFont.lfHeight;
    });
    EXPECT_TRUE(tickFontTripled);
    EXPECT_TRUE(titleFontTripled);

    // The enlargement works on the live plot, so the rectangle and the fonts have to be back when
    // the command returns, or the window's next paint would use the enlarged ones.
    EXPECT_EQ(sample->plot.frame().plotRect(), (Rect{50, 30, 650, 430}));
    EXPECT_EQ(sample->plot.frame().paras().TickFont, before.TickFont);
    EXPECT_EQ(sample->plot.frame().paras().TitleFont, before.TitleFont);
}

// What of the legend and the colour bar the window holds; an export must leave all of it as it was.
struct LegendAndBar {
    Rect legend, bar;
    k2d::device::LogFont legendFont, barFont;
    int legendLineWidth = 0, clientWidth = 0, clientHeight = 0;
    // The defaulted comparison takes in each member, so a member added above is compared without
    // further code, provided legendAndBarOf fills it.
    bool operator==(const LegendAndBar&) const = default;
};

LegendAndBar legendAndBarOf(const k2d::plot::ResultPlot& plot)
{
    // The values are matched to the members by position, so this list must keep the order of the
    // declaration. A member left out at the end would keep its default on both sides and compare
    // as equal whatever the export did to it.
    return {plot.legend().LegendRect, plot.colourBar().BarRect, plot.legend().LegendFont, plot.colourBar().Font,
            plot.legend().LegendLineWidth, plot.colourBar().ClientWidth, plot.colourBar().ClientHeight};
}

TEST_F(ExportFixture, EmfCopyEnlargesTheLegendAndColourBarWithThePlot)
{
    showField();
    k2d::plot::ResultPlot& plot = sample->plot;
    // The rectangles are set after showField, whose layout could move them. Fixed numbers make the
    // enlarged ones easy to foretell: the legend is 208 pixels wide and starts 10 pixels inside
    // the plot's corner.
    plot.frame().setPlotRect(Rect{50, 30, 650, 430});
    plot.legend().LegendRect = Rect{60, 40, 268, 260};
    plot.colourBar().BarRect = colourBarRectBeside(plot.colourBar(), plot.frame().plotRect(), 1, true);
    const LegendAndBar before = legendAndBarOf(plot);
    // Worked out before the command from the bar's normal sizes, with factor 3 beside the tripled
    // plot. The rule itself is checked against plain numbers in the colour bar's own test.
    const Rect enlargedBar = colourBarRectBeside(plot.colourBar(), Rect{150, 90, 1950, 1290}, 3, true);
    responder.enqueue(PromptAnswer::button(k2d::platform::IDOK));
    commands->CopyToClipboardEMF1Click();

    const QByteArray emf = QApplication::clipboard()->mimeData()->data("image/x-emf");
    const auto played = k2d::testing::playEmf(std::vector<char>(emf.begin(), emf.end()));
    ASSERT_TRUE(played.ok);
    const auto& calls = played.calls;
    // Left 60 x 3 = 180, top 40 x 3 = 120 and right 268 x 3 = 804. The bottom is not compared. The
    // legend's background colour tells this rectangle from others.
    const bool legendBox = std::any_of(calls.begin(), calls.end(), [&](const k2d::device::DrawCall& c) {
        return c.kind == k2d::device::DrawKind::Rectangle && c.box.left == 180 && c.box.top == 120 &&
               c.box.right == 804 && c.state.brush.colour == plot.legend().Background;
    });
    EXPECT_TRUE(legendBox) << "legend box at three times its place and width";
    const bool legendText = std::any_of(calls.begin(), calls.end(), [&](const k2d::device::DrawCall& c) {
        return c.kind == k2d::device::DrawKind::Text && c.text == "Cycle: " &&
               c.state.font.lfHeight == 3 * before.legendFont.lfHeight && c.points.at(0).x > 180;
    });
    EXPECT_TRUE(legendText) << "legend text three times as large";
    // The ramp is a picture one pixel wide and 256 high, stretched over the bar's rectangle; its
    // size tells it from the image of the field.
    const bool ramp = std::any_of(calls.begin(), calls.end(), [&](const k2d::device::DrawCall& c) {
        return c.kind == k2d::device::DrawKind::Image && c.imageWidth == 1 && c.imageHeight == 256 &&
               c.box == enlargedBar;
    });
    EXPECT_TRUE(ramp) << "colour bar laid out beside the enlarged plot";
    const bool barTitle = std::any_of(calls.begin(), calls.end(), [&](const k2d::device::DrawCall& c) {
        return c.kind == k2d::device::DrawKind::Text && c.text == "Principal Major Stress  (Pa)" &&
               c.state.font.lfHeight == 3 * before.barFont.lfHeight && c.points.at(0).x > enlargedBar.right;
    });
    EXPECT_TRUE(barTitle) << "colour bar title three times as large, right of the bar";
    // Nothing the bar clears around itself reaches into the enlarged plot.
    const bool clearsPlot = std::any_of(calls.begin(), calls.end(), [&](const k2d::device::DrawCall& c) {
        return c.kind == k2d::device::DrawKind::FillRect && c.box.left < 1950 && c.box.right > 1950;
    });
    EXPECT_FALSE(clearsPlot);

    EXPECT_EQ(plot.frame().plotRect(), (Rect{50, 30, 650, 430}));
    EXPECT_EQ(legendAndBarOf(plot), before);
}

TEST(PlotExportRules, ColourBarBesideAnEnlargedOrPrintedPlot)
{
    // Gap and thickness grow with the factor while the length follows the plot's height. With
    // factor 3 the bar runs from 1950 + 30 = 1980 to 1980 + 45 = 2025; with 2.5 it runs from 1975
    // to 2012, as 37.5 is cut to 37.
    k2d::plot::COLORBAR bar;
    bar.Gap = 10;
    bar.Thickness = 15;
    bar.LengthFraction = 0.8f;
    const Rect plot{150, 90, 1950, 1290};
    struct Case {
        int alignment;
        double k;
        // Picks between two ways to reach the same edge, measured up from the bottom or down from
        // the top. They are kept apart because 0.8f is not exactly 0.8 and the cut to whole pixels
        // can fall differently.
        bool fromBottom;
        Rect expected;
    } cases[] = {
        // length 1200 x 0.8f (a hair over 960) up from the bottom, truncated: top 329, n = 962
        {0, 3, true, {1980, 329, 2025, 1290}},
        {2, 3, true, {1980, 90, 2025, 1052}},
        {1, 3, true, {1980, 209, 2025, 1171}},
        // as the window lays it out: 1200 x (1 - 0.8f) down from the top
        {0, 2.5, false, {1975, 329, 2012, 1290}},
    };
    // Alignment 0 puts the bar at the plot's bottom, 2 at its top and 1 in the middle. The length
    // 962 is 1290 - 329 + 1, so the top one ends at 90 + 962 = 1052 and the middle one starts at
    // 90 + (1200 - 962) / 2 = 209.
    for (const Case& c : cases) {
        // The case holds the alignment as an int so that a failure message prints a number;
        // streamed as uint8_t it would appear as a character.
        bar.Alignment = std::uint8_t(c.alignment);
        EXPECT_EQ(colourBarRectBeside(bar, plot, c.k, c.fromBottom), c.expected) << c.alignment << " " << c.k;
    }
}

TEST(PlotExportRules, PrintedLegendMovesAndScalesWithThePlot)
{
    k2d::plot::LEGENDPARAS legend;
    legend.LegendRect = Rect{60, 40, 268, 260};
    legend.LegendFont.lfHeight = -11;
    legend.LegendFont.lfWidth = 0;
    legend.LegendLineWidth = 2;
    // 600 x 400 on screen, 1900 x 1300 printed: quotients 3 and 3.
    scaleLegendForPrint(legend, Rect{50, 30, 650, 430}, Rect{300, 500, 2200, 1800}, 3.125);
    // The legend keeps its offset from the plot's corner, times the quotient: left 300 + 10 x 3 =
    // 330 and top 500 + 10 x 3 = 530. Its 208 x 220 pixels become 624 x 660, hence right 954 and
    // bottom 1190.
    EXPECT_EQ(legend.LegendRect, (Rect{330, 530, 954, 1190}));
    // The font follows the whole quotient 3 too, -11 x 3 = -33; the factor 3.125 would have given
    // -34.
    EXPECT_EQ(legend.LegendFont.lfHeight, -33);
    EXPECT_EQ(legend.LegendLineWidth, 6);

    // Printed smaller than the screen plot: the legend keeps its size instead of vanishing.
    k2d::plot::LEGENDPARAS small;
    small.LegendRect = Rect{60, 40, 268, 260};
    const k2d::device::LogFont font = small.LegendFont;
    // 300 / 600 and 200 / 400 are both 0 in whole numbers, and 1 is used instead. The legend keeps
    // its 208 x 220 pixels and its offset of 10 from the printed plot's corner, 100 + 10 = 110.
    scaleLegendForPrint(small, Rect{50, 30, 650, 430}, Rect{100, 100, 400, 300}, 1);
    EXPECT_EQ(small.LegendRect, (Rect{110, 110, 318, 330}));
    EXPECT_EQ(small.LegendFont, font);
}

TEST_F(ExportFixture, SavePlotAllFilesFollowsTheNameAndRemembersTheFilter)
{
    const QString wmf = dir.filePath("plot.WMF"), dat = dir.filePath("plot.dat");
    responder.enqueue(PromptAnswer::file(wmf.toStdString(), 3));
    commands->Plot1Click();
    ASSERT_GE(responder.count(), 1u);
    // Copied, so that it stays good while the second save adds further records.
    const k2d::platform::PromptRequest request = responder.records()[0].request;
    EXPECT_EQ(request.filter, kSavePlotFilter);
    EXPECT_EQ(request.fileName, "");
    EXPECT_EQ(request.flags & k2d::platform::OverwritePrompt, k2d::platform::OverwritePrompt);
    ASSERT_TRUE(request.typeChanged);
    // The callback in the request is called as the dialog would call it when the user picks
    // another type; it must follow the same rule as nameForFilter.
    EXPECT_EQ(request.typeChanged(2, "plot.emf"), std::optional<std::string>("plot.wmf"));
    EXPECT_TRUE(isPlaceable(fileBytes(wmf)));
    // The index outlives the dialog, so the next one can open with the type used last.
    EXPECT_EQ(savePlotFilterIndex(), 3);

    responder.enqueue(PromptAnswer::file(dat.toStdString(), 3));
    commands->Plot1Click();
    const std::vector<char> enhanced = fileBytes(dat);
    ASSERT_TRUE(isEnhanced(enhanced));
    // The description is made of strings that each end in a NUL, with one more NUL to close the
    // list. The NULs are added as single characters because a literal read through a pointer ends
    // at its first NUL.
    const auto played = k2d::testing::playEmf(enhanced);
    // The one description of every figure writer: the program and its version, not the running binary.
    EXPECT_EQ(played.description, std::u16string(u"This File is created by ") +
                                      QString::fromStdString(k2d::figures::creatorName()).toStdU16String() + u'\0' +
                                      u"Original File Name: plot.dat" + u'\0' + u'\0');
    // The remembered index is shared by the whole process, so it is put back to 1 here; otherwise
    // the tests that follow would start from the type chosen in this one.
    savePlotFilterIndex() = 1;
}

TEST_F(ExportFixture, SavePlotWritesTheFormatOfTheTypedExtension)
{
    struct Case {
        const char* name;
        int filterIndex;
        const char* signature;
    };
    // In each case the list shows a type other than the one typed, for instance type 1, the
    // enhanced metafile, for "fig2.png". The names all differ, so no file of an earlier case can
    // satisfy a later one.
    const Case cases[] = {
        {"fig.pdf", 4, "%PDF"}, {"fig.png", 4, "\x89PNG"}, {"fig2.png", 1, "\x89PNG"}, {"fig.svg", 6, "<svg"},
        {"fig2.pdf", 2, "%PDF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        responder.enqueue(PromptAnswer::file(path.toStdString(), c.filterIndex));
        commands->Plot1Click();
        const std::vector<char> bytes = fileBytes(path);
        // The signature may stand anywhere, since an SVG file can have an XML declaration ahead of
        // its "<svg" tag. A file that was not written reads as empty and fails here.
        EXPECT_NE(std::string(bytes.begin(), bytes.end()).find(c.signature), std::string::npos);
    }
    savePlotFilterIndex() = 1;
}

namespace {

// The page's width and height in points from a one-page PDF's media box; zero when there is none.
std::pair<double, double> mediaBox(const std::vector<char>& pdf)
{
    const std::string text(pdf.begin(), pdf.end());
    const std::size_t at = text.find("/MediaBox [");
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The missing key is tested first, so sscanf is never given an offset of npos. Fewer than four
    // numbers count as no box, and the zeros returned then fail the size comparison in the caller.
    if (at == std::string::npos ||
        std::sscanf(text.c_str() + at, "/MediaBox [%lf %lf %lf %lf", &x0, &y0, &x1, &y1) != 4)
        return {0, 0};
    return {x1 - x0, y1 - y0};
}

} // namespace

TEST_F(ExportFixture, SavedPdfHoldsTheImageLosslesslyOnAPageOfTheFiguresSize)
{
    showField();
    k2d::plot::ResultPlot& plot = sample->plot;
    plot.frame().setPlotRect(Rect{50, 30, 650, 430});
    plot.legend().LegendRect = Rect{60, 40, 268, 260};
    plot.colourBar().BarRect = colourBarRectBeside(plot.colourBar(), plot.frame().plotRect(), 1, true);
    const QString pdf = dir.filePath("plot.pdf"), png = dir.filePath("plot.png");
    ASSERT_TRUE(commands->savePlot(pdf.toStdString(), PlotFileType::Pdf));
    ASSERT_TRUE(commands->savePlot(png.toStdString(), PlotFileType::Png));
    const std::vector<char> bytes = fileBytes(pdf);
    const std::string text(bytes.begin(), bytes.end());
    // DCTDecode is the PDF name of the JPEG filter. JPEG would blur the field's sharp colour
    // steps, so its absence is checked together with the presence of an image; without the second
    // check a PDF holding no image would pass.
    EXPECT_EQ(text.find("/DCTDecode"), std::string::npos) << "the field image is stored as JPEG";
    EXPECT_NE(text.find("/Subtype /Image"), std::string::npos);
    // Three times the screen's pixels at three times its resolution: the figure measures on paper what
    // it measures on the screen (the 600 x 400 pixel plot: 6.25 x 4.17 inches, texts and bar beside it).
    const QImage picture(png);
    // Three times the screen's 96 dpi is 288. PNG stores dots per metre in whole numbers, hence
    // the tolerance.
    EXPECT_NEAR(picture.dotsPerMeterX() * 0.0254, 288, 1);
    const auto [width, height] = mediaBox(bytes);
    // A PDF point is 1/72 inch, so a picture 1800 pixels wide at 288 dpi would need 1800 x 72 /
    // 288 = 450 points.
    EXPECT_NEAR(width, picture.width() * 72.0 / 288, 1);
    EXPECT_NEAR(height, picture.height() * 72.0 / 288, 1);
    const PictureBox screen =
        drawnPicture(&window, [&](k2d::device::DeviceContext& dc) { sample->plot.PaintPlot(dc); }, 4);
    // One screen pixel at 96 dpi is 72 / 96 = 0.75 point. Two per cent are allowed because rounded
    // fonts and text widths do not grow by exactly three.
    EXPECT_NEAR(width, screen.size.width() * 0.75, screen.size.width() * 0.75 * 0.02);
    EXPECT_NEAR(height, screen.size.height() * 0.75, screen.size.height() * 0.75 * 0.02);
}

TEST_F(ExportFixture, SavedEnhancedPlotIsEnlargedFromItsTopLeftAndOtherTypesAreWritten)
{
    sample->plot.frame().setPlotRect(Rect{50, 30, 650, 430});
    const QString emf = dir.filePath("plot.emf");
    ASSERT_TRUE(commands->savePlot(emf.toStdString(), PlotFileType::Enhanced));
    const auto played = k2d::testing::playEmf(fileBytes(emf));
    // The corner stays at (50, 30) and only the extent is tripled: 50 + 600 x 3 = 1850.
    const bool topAxis = std::any_of(played.calls.begin(), played.calls.end(), [](const k2d::device::DrawCall& c) {
        return c.kind == k2d::device::DrawKind::Line && c.points == std::vector<k2d::device::Point>{{50, 30}, {1850, 30}};
    });
    EXPECT_TRUE(topAxis);
    EXPECT_EQ(sample->plot.frame().plotRect(), (Rect{50, 30, 650, 430}));

    for (auto [type, name] : {std::pair{PlotFileType::Svg, "plot.svg"}, std::pair{PlotFileType::Pdf, "plot.pdf"},
                              std::pair{PlotFileType::Png, "plot.png"}}) {
        const QString path = dir.filePath(name);
        ASSERT_TRUE(commands->savePlot(path.toStdString(), type)) << name;
        EXPECT_GT(QFileInfo(path).size(), 500) << name;
    }
    const QImage png(dir.filePath("plot.png"));
    // The enlarged plot alone is 600 x 3 = 1800 pixels wide, so the picture must also have at
    // least 50 pixels for what is drawn beside it.
    EXPECT_GE(png.width(), 1850);
    // A folder that does not exist makes savePlot return false, and the caller can go on.
    EXPECT_FALSE(commands->savePlot(dir.filePath("missing/folder/plot.emf").toStdString(), PlotFileType::Enhanced));
}

TEST_F(ExportFixture, SavedPlotEnlargesTheLegendColourBarLabelsAndLinesWithThePlot)
{
    showField();
    k2d::plot::ResultPlot& plot = sample->plot;
    plot.frame().setPlotRect(Rect{50, 30, 650, 430});
    plot.legend().LegendRect = Rect{60, 40, 268, 260};
    plot.colourBar().BarRect = colourBarRectBeside(plot.colourBar(), plot.frame().plotRect(), 1, true);
    const LegendAndBar before = legendAndBarOf(plot);
    // A reference, so that the checks after the save read the contour's present values; the label
    // font on the next line is a copy that keeps the earlier ones.
    const auto& contour = plot.fieldDriver().field(k2d::plot::kMajorStress).contour;
    const k2d::device::LogFont labelFont = contour.LabelFont;
    const QString emf = dir.filePath("plot.emf");
    ASSERT_TRUE(commands->savePlot(emf.toStdString(), PlotFileType::Enhanced));
    const auto played = k2d::testing::playEmf(fileBytes(emf));
    const auto& calls = played.calls;
    auto any = [&](auto&& test) { return std::any_of(calls.begin(), calls.end(), test); };
    // Enlarged three times from the plot's top-left corner, as the plot is.
    const Rect bar = colourBarRectBeside(plot.colourBar(), Rect{50, 30, 1850, 1230}, 3, true);
    EXPECT_TRUE(any([&](const k2d::device::DrawCall& c) {
        return c.kind == k2d::device::DrawKind::Image && c.imageHeight == 256 && c.box == bar;
    })) << "colour bar three times as thick beside the enlarged plot";
    EXPECT_TRUE(any([&](const k2d::device::DrawCall& c) {
        return c.kind == k2d::device::DrawKind::Text && c.text == "Principal Major Stress  (Pa)" &&
               c.state.font.lfHeight == 3 * before.barFont.lfHeight;
    })) << "colour bar title three times as large";
    // The offset from the plot's corner is tripled and the corner is not: left 50 + 10 x 3 = 80,
    // top 30 + 10 x 3 = 60, right 80 + 208 x 3 = 704.
    EXPECT_TRUE(any([&](const k2d::device::DrawCall& c) {
        return c.kind == k2d::device::DrawKind::Rectangle && c.box.left == 80 && c.box.top == 60 &&
               c.box.right == 704 && c.state.brush.colour == plot.legend().Background;
    })) << "legend box moved and enlarged with the plot";
    EXPECT_TRUE(any([&](const k2d::device::DrawCall& c) {
        return c.kind == k2d::device::DrawKind::Text && c.text == "Cycle: " &&
               c.state.font.lfHeight == 3 * before.legendFont.lfHeight;
    })) << "legend text three times as large";
    // Contour labels are turned along their lines, so a non-zero escapement keeps level text of
    // the same height from passing for one.
    EXPECT_TRUE(any([&](const k2d::device::DrawCall& c) {
        return c.kind == k2d::device::DrawKind::Text && c.state.font.lfHeight == 3 * labelFont.lfHeight &&
               c.state.font.lfEscapement != 0;
    })) << "contour labels three times as large";
    // A width of 6 is the major line's 2 pixels times 3, and the colour is the contour's own,
    // which tells these lines from other wide ones.
    EXPECT_TRUE(any([&](const k2d::device::DrawCall& c) {
        return c.kind == k2d::device::DrawKind::Polyline && c.state.pen.width == 6 &&
               c.state.pen.colour == contour.LineColor;
    })) << "major contour lines three times as wide";
    EXPECT_TRUE(any([&](const k2d::device::DrawCall& c) {
        return c.kind == k2d::device::DrawKind::Line && c.points == std::vector<k2d::device::Point>{{50, 30}, {1850, 30}} &&
               c.state.pen.width == 3;
    })) << "frame three times as wide";
    EXPECT_EQ(plot.frame().plotRect(), (Rect{50, 30, 650, 430}));
    EXPECT_EQ(legendAndBarOf(plot), before);
    EXPECT_EQ(contour.LabelFont, labelFont);
    // Line widths are enlarged through a factor kept in the contour; left at 3, it would make the
    // window draw thick lines from then on.
    EXPECT_EQ(contour.LineScale, 1);
}

TEST_F(ExportFixture, PrintToPdfShowsThePlotAtTheChosenSize)
{
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const QString pdf = dir.filePath("printed.pdf");
    showField();
    const Rect screenRect = sample->plot.frame().plotRect();
    const LegendAndBar before = legendAndBarOf(sample->plot);
    PrintSettings seen;
    // This stands in for the print dialog. It first notes the settings it was opened with, then
    // changes them as a user would; returning true means "print". The printer writes to a PDF
    // file, so no real printer is needed.
    commands->setPrintPrompt([&](PrintSettings& settings, QPrinter& printer, QWidget*) {
        seen = settings;
        settings.width = 10;
        settings.height = 8;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    commands->Print1Click();
    EXPECT_NEAR(seen.modelWidth, 24, 1e-5);
    EXPECT_EQ(seen.width, 16); // first print on a portrait page
    // with the model's aspect: the square model prints square
    EXPECT_TRUE(seen.changeBoth);
    EXPECT_NEAR(seen.height, 16, 1e-9);
    // Accepted settings are kept for the next print. They live outside the fixture, so the test
    // resets them at its end.
    EXPECT_EQ(printSettings().width, 10);
    EXPECT_EQ(sample->plot.frame().plotRect(), screenRect);
    EXPECT_EQ(legendAndBarOf(sample->plot), before);

    QProcess process;
    // At 50 dots per inch the page stays small enough to scan pixel by pixel. With -singlefile no
    // page number is added, so the picture is called page.png.
    process.start("pdftoppm", {"-r", "50", "-png", "-singlefile", pdf, dir.filePath("page")});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QImage page(dir.filePath("page.png"));
    ASSERT_FALSE(page.isNull());
    if (qEnvironmentVariableIsSet("K2D_KEEP_EXPORT"))
        page.save(qEnvironmentVariable("K2D_KEEP_EXPORT") + "/printed.png");
    // The frame's top line: the longest dark run of a row is the printed width (10 cm at 50 dpi, the
    // corner ticks of the side axes beside it), centred on the page.
    int longest = 0, longestCentre = 0;
    for (int y = 0; y < page.height(); ++y) {
        int run = 0;
        for (int x = 0; x < page.width(); ++x) {
            run = qGray(page.pixel(x, y)) < 100 ? run + 1 : 0;
            // Only a longer run replaces the best one, so the first of equal runs is kept. The
            // centre is worked out anew each time the run grows and therefore belongs to its full
            // length in the end.
            if (run > longest) {
                longest = run;
                longestCentre = x - run / 2;
            }
        }
    }
    // 10 cm are 10 / 2.54 x 50 = 196.9 pixels; the 6 allowed take in the line's own width and the
    // ticks at its ends.
    EXPECT_NEAR(longest, 10 / 2.54 * 50, 6);
    EXPECT_NEAR(longestCentre, page.width() / 2, 4);

    // Cancelled: nothing printed, nothing changed.
    commands->setPrintPrompt([](PrintSettings&, QPrinter&, QWidget*) { return false; });
    commands->Print1Click();
    EXPECT_EQ(printSettings().width, 10);
    printSettings() = PrintSettings{};
}

namespace {

// The box of a page's non-white pixels.
QRect inkOf(const QImage& page)
{
    // Uniting a null rectangle with another gives the other, so no first pixel has to be treated
    // apart. A page without ink gives a null rectangle. The limit of 230 lets faint grey from
    // smoothed edges count as ink too.
    QRect ink;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 230)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

} // namespace

TEST_F(ExportFixture, PrintWithBothScalesKeepsTheLegendAndTheColourBarNumbersOnThePage)
{
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    // The legend left of the plot and the colour bar right of it, as the window lays them out; the plot
    // printed 16 cm wide and high on a portrait page leaves them too little room at its own size.
    showField();
    const Rect screenPlot = sample->plot.frame().plotRect();
    // The case is worth printing only if the legend does stick out on the left, so the test stops
    // here if the window's layout ever places it inside the plot.
    ASSERT_LT(sample->plot.legend().LegendRect.left, screenPlot.left);
    const QString pdf = dir.filePath("both.pdf");
    commands->setPrintPrompt([&](PrintSettings& settings, QPrinter& printer, QWidget*) {
        settings.width = 16;
        settings.height = 16;
        settings.changeBoth = true;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    commands->Print1Click();
    QProcess process;
    process.start("pdftoppm", {"-r", "50", "-png", "-singlefile", pdf, dir.filePath("both")});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QImage page(dir.filePath("both.png"));
    ASSERT_FALSE(page.isNull());
    if (qEnvironmentVariableIsSet("K2D_KEEP_EXPORT"))
        page.save(qEnvironmentVariable("K2D_KEEP_EXPORT") + "/both.png");
    // Nothing runs off the page: the ink keeps clear of every edge.
    const QRect ink = inkOf(page);
    // At least three blank pixels are wanted at each edge, 1.5 mm at 50 dpi. The right and bottom
    // of a QRect are the last pixels inside it, so they are compared with the size less 3.
    EXPECT_GT(ink.left(), 2);
    EXPECT_GT(ink.top(), 2);
    EXPECT_LT(ink.right(), page.width() - 3);
    EXPECT_LT(ink.bottom(), page.height() - 3);
    // The bar's ramp (the rightmost strongly coloured column) has its numbers and title beyond it.
    int rampRight = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (QColor(page.pixel(x, y)).hsvSaturation() > 200)
                rampRight = std::max(rampRight, x);
    // Text is drawn in weak colours and so does not move the ramp's right edge; ink more than 8
    // pixels beyond that edge has to come from the numbers or the title.
    EXPECT_GT(ink.right(), rampRight + 8) << "no numbers right of the colour bar";
    // The legend's box, drawn in the legend's background, is on the page left of the plot.
    printSettings() = PrintSettings{};
}

TEST(PlotExportRules, APrintedPictureShrinksAsAWholeToThePageAndIsCentred)
{
    // A 400 x 300 pixel plot with the legend 150 pixels to its left and the bar's numbers 120 to its right.
    const Rect plot{200, 50, 600, 350}, picture{50, 10, 720, 380};
    // 10 x 7.5 cm at 600 dpi on a page of 4800 x 6600 pixels: the plot at its size, the picture centred.
    OutputMapping fits = printMapping(plot, picture, 2362, 1772, 4800, 6600);
    // Each direction has its own factor, printed pixels over screen pixels: 2362 / 400 = 5.905.
    // The picture of 670 pixels then needs about 3956 of the page's 4800, so nothing shrinks.
    EXPECT_NEAR(fits.kx, 2362 / 400.0, 1e-9);
    EXPECT_NEAR(fits.ky, 1772 / 300.0, 1e-9);
    EXPECT_EQ(fits.map(plot).width(), 2362);
    // Left and right edges that add up to the page's width mean equal margins. It is the picture
    // that is centred, not the plot, which sits a little off because the legend's side is wider
    // than the bar's.
    EXPECT_NEAR(fits.x(picture.left) + fits.x(picture.right), 4800, 1);
    EXPECT_NEAR(fits.y(picture.top) + fits.y(picture.bottom), 6600, 1);
    // 16 x 12 cm: the picture would be 6325 pixels wide, so all of it shrinks to the page's width.
    OutputMapping shrunk = printMapping(plot, picture, 3780, 2835, 4800, 6600);
    // The width sets the limit: the factor falls from 3780 / 400 = 9.45 to 4800 / 670 = 7.16, and
    // the plot comes out about 2866 pixels wide. Both directions shrink alike, or circles would
    // print as ellipses.
    EXPECT_NEAR(shrunk.x(picture.left), 0, 1);
    EXPECT_NEAR(shrunk.x(picture.right), 4800, 1);
    EXPECT_NEAR(shrunk.kx / shrunk.ky, (3780 / 400.0) / (2835 / 300.0), 1e-9); // the plot keeps its shape
    EXPECT_LT(shrunk.map(plot).width(), 3780);
    EXPECT_GE(shrunk.y(picture.top), 0);
    EXPECT_LE(shrunk.y(picture.bottom), 6600);
}

TEST(PlotExportRules, DrawingSizesGrowWithThePlot)
{
    k2d::plot::DATAPARAS paras;
    k2d::plot::LEGENDPARAS legend;
    k2d::plot::COLORBAR bar;
    k2d::plot::PlotAttributes attributes;
    attributes.OpenLineWidth = 2;
    std::array<k2d::plot::DISPDATA, k2d::plot::kFieldCount> fields;
    // Copies of the sizes before scaling, since the call changes the structures in place. Field 3
    // stands for the whole array.
    const k2d::device::LogFont label = fields[3].contour.LabelFont, tick = paras.TickFont;
    scaleDrawingSizes(paras, legend, bar, attributes, fields, 12.5);
    EXPECT_EQ(paras.TickFont.lfHeight, std::lround(tick.lfHeight * 12.5));
    EXPECT_EQ(fields[3].contour.LabelFont.lfHeight, std::lround(label.lfHeight * 12.5));
    EXPECT_EQ(fields[3].contour.LineScale, 12.5f);
    // 1 x 12.5 is rounded to the nearest whole number, halves away from zero, which gives 13; the
    // widths of 2 become exactly 25.
    EXPECT_EQ(paras.FrameWidth, 13);
    EXPECT_EQ(attributes.OpenLineWidth, 25);
    EXPECT_EQ(legend.LegendLineWidth, 25);
    EXPECT_EQ(bar.OutlineWidth, 13);
    EXPECT_EQ(scaledPenWidth(0, 3), 3); // a one-pixel pen too
    // A pen is never thinner than one pixel, however small the factor.
    EXPECT_EQ(scaledPenWidth(1, 0.5), 1);
    k2d::device::LogFont small;
    // -1 x 0.2 rounds to 0, and a height of 0 would ask the font mapper for its default size, so a
    // small font would suddenly print large. The height stops at -1 instead.
    small.lfHeight = -1;
    scaleLogFont(small, 0.2);
    EXPECT_EQ(small.lfHeight, -1); // never the face's default size
}

TEST(PlotExportRules, AFirstPrintKeepsTheModelsAspect)
{
    // The size given is the room there is; the result is the largest rectangle of the model's
    // shape within it. A model of 40 x 10 takes the whole 25 of width and needs 25 x 10 / 40 =
    // 6.25 of height, while one of 10 x 40 is held by the height.
    struct Case {
        double width, height, modelWidth, modelHeight, expectedWidth, expectedHeight;
    } cases[] = {
        {16, 25, 24, 24, 16, 16},    // a square model on portrait paper
        {25, 16, 40, 10, 25, 6.25},  // a wide model
        {25, 16, 10, 40, 4, 16},     // a tall one on landscape paper
        {25, 16, 0, 40, 25, 16},     // no extent: nothing to keep
    };
    for (const Case& c : cases) {
        PrintSettings s;
        s.width = c.width;
        s.height = c.height;
        s.modelWidth = c.modelWidth;
        s.modelHeight = c.modelHeight;
        keepModelAspect(s);
        // Both scales are tied in each case, even where a missing extent leaves the size as it
        // was.
        EXPECT_TRUE(s.changeBoth);
        EXPECT_NEAR(s.width, c.expectedWidth, 1e-9) << c.modelWidth << " x " << c.modelHeight;
        EXPECT_NEAR(s.height, c.expectedHeight, 1e-9) << c.modelWidth << " x " << c.modelHeight;
    }
}

TEST(PlotExportRules, ALaterPrintWithBothScalesFollowsTheViewsAspect)
{
    PrintSettings s;
    s.width = 16;
    s.height = 16;
    s.modelWidth = 40; // zoomed to a view twice as wide as high since the first print
    s.modelHeight = 20;
    s.changeBoth = true;
    // The width stays as the user chose it and the height follows the view: 16 x 20 / 40 = 8.
    followViewAspect(s);
    EXPECT_NEAR(s.height, 8, 1e-9);
    EXPECT_EQ(s.width, 16);
    s.changeBoth = false;
    s.height = 16;
    followViewAspect(s);
    EXPECT_NEAR(s.height, 16, 1e-9) << "both scales off: the sizes are the user's";
}

TEST_F(ExportFixture, PrintDialogShowsAndEditsTheScales)
{
    PrintSettings s;
    s.width = 20;
    s.height = 16;
    s.modelWidth = 40;
    s.modelHeight = 30;
    s.resolution = 150;
    QPrinter printer;
    TDolmWinPrintDlg dialog(s, printer, &window);
    EXPECT_EQ(dialog.windowTitle(), "DolmWin Print Dialog");
    EXPECT_EQ(dialog.wScaleEdit()->text(), "200");
    // The entry for printing to PDF comes last in the list, after whatever printers the system
    // reports, so it is there on a machine without a printer as well.
    EXPECT_EQ(dialog.printerList()->itemText(dialog.printerList()->count() - 1), TDolmWinPrintDlg::kPrintToPdf);
    dialog.changeBothBox()->setChecked(true);
    EXPECT_EQ(dialog.heightEdit()->text(), "15");
    // Typed with real key events, so the dialog sees the empty field and then "1" before "10" and
    // must cope with each. At the end the scale is 40 x 100 / 10 = 400 and the height 30 x 100 /
    // 400 = 7.5.
    dialog.widthEdit()->clear();
    QTest::keyClicks(dialog.widthEdit(), "10");
    EXPECT_EQ(dialog.wScaleEdit()->text(), "400");
    EXPECT_EQ(dialog.heightEdit()->text(), "7.5");
    PrintSettings back = s;
    // The edits reach the caller only through readBack, which turns the fields' text into numbers
    // again and says whether that succeeded.
    ASSERT_TRUE(dialog.readBack(back));
    EXPECT_EQ(back.width, 10);
    EXPECT_EQ(back.height, 7.5);
    EXPECT_TRUE(back.changeBoth);
}

TEST_F(ExportFixture, BitmapCopyTakesThePlotWithRoomForTheAxisTexts)
{
    sample->plot.frame().setPlotRect(Rect{100, 60, 600, 440});
    sample->plot.showLegend() = false;
    canvas.fill(Qt::blue);
    responder.enqueue(PromptAnswer::button(k2d::platform::IDOK));
    commands->CopyToClipboardBMP1Click();
    ASSERT_EQ(responder.count(), 1u);
    EXPECT_EQ(responder.last().request.text, "Bitmap is Ready to Paste!");

    // A second device of the same 96 dpi measures the tick font, so the expected margins hold with
    // whatever font the system supplies.
    QImage measureFont(1, 1, QImage::Format_RGB32);
    measureFont.setDotsPerMeterX(3780);
    measureFont.setDotsPerMeterY(3780);
    k2d::device::PainterDC dc(measureFont);
    dc.selectObject(k2d::device::createFontIndirect(sample->plot.frame().paras().TickFont));
    // The metrics are those of the font selected just before: h is the line height, c the mean
    // character width and d the descent.
    const int h = dc.textMetrics().height, c = dc.textMetrics().averageCharWidth, d = dc.textMetrics().descent;
    const QImage copied = QApplication::clipboard()->image();
    // left = 100 - 4c - 2h, right = 600 + 4c + 2h, top = 60 - 4h, within the canvas; the bottom takes in
    // the bottom axis title (baseline 2h + c below the plot) with its descent, at least 2.5h.
    const int left = std::max(0, 100 - 4 * c - 2 * h), right = std::min(700, 600 + 4 * c + 2 * h);
    const int top = std::max(0, 60 - 4 * h), bottom = std::min(500, 440 + std::max(int(2.5 * h), 2 * h + c + d + 1));
    EXPECT_EQ(copied.size(), QSize(right - left, bottom - top));
    // The title as the axes lay it out lies wholly inside the copy (2.5h cut it through the middle).
    k2d::plot::AxisSpec axis = k2d::plot::frameAxes(Rect{100, 60, 600, 440}, sample->plot.frame().paras()).bottom;
    axis.title = "X (m)";
    const k2d::plot::AxisLayout laid = k2d::plot::layoutAxis(dc, axis);
    // The title is placed by its baseline, so its lowest pixels lie one descent below; these have
    // to be above the copy's lower edge.
    EXPECT_LE(laid.titleAt.y + d, top + copied.height());
}

TEST_F(ExportFixture, BitmapCopyTakesTheLegendOutsideTheFrameAndTheColourBarNumbers)
{
    showField();
    k2d::plot::ResultPlot& plot = sample->plot;
    plot.frame().setPlotRect(Rect{150, 60, 500, 400});
    plot.colourBar().BarRect = Rect{510, 128, 525, 400};
    plot.legend().LegendRect = Rect{2, 300, 110, 480}; // dragged left of and below the frame
    responder.enqueue(PromptAnswer::button(k2d::platform::IDOK));
    commands->CopyToClipboardBMP1Click();

    QImage measureFont(1, 1, QImage::Format_RGB32);
    measureFont.setDotsPerMeterX(3780);
    measureFont.setDotsPerMeterY(3780);
    k2d::device::PainterDC dc(measureFont);
    dc.selectObject(k2d::device::createFontIndirect(plot.colourBar().Font));
    // Read while the bar's font is selected. The lambda further down selects the tick font into
    // the same device, so the two measurements must keep this order.
    const int barChar = dc.textMetrics().averageCharWidth;
    // The room right of the bar depends on the number of digits: with 4 digits and characters 6
    // pixels wide it would be (4 + 1.5) x 2 x 6 = 66 pixels beyond 525.
    const int right = int((plot.colourBar().Digits + 1.5) * 2 * barChar + 525);
    const QImage copied = QApplication::clipboard()->image();
    const int h = [&] {
        dc.selectObject(k2d::device::createFontIndirect(plot.frame().paras().TickFont));
        return dc.textMetrics().height;
    }();
    // The legend sets the left edge at 2 and the bottom at 480, the bar's numbers set the right
    // edge and the axis texts above the frame set the top: the copy is the union of all the parts
    // shown.
    EXPECT_EQ(copied.width(), right - 2);
    EXPECT_EQ(copied.height(), 480 - (60 - 4 * h));

    // Without the legend and the image the copy is the plot with its axis texts only.
    plot.showLegend() = false;
    plot.fieldDriver().view().image = false;
    responder.enqueue(PromptAnswer::button(k2d::platform::IDOK));
    commands->CopyToClipboardBMP1Click();
    EXPECT_LT(QApplication::clipboard()->image().width(), copied.width() - 100);
}

TEST_F(ExportFixture, HelpersWithoutAnOwnerWindowDoNothing)
{
    int painted = 0;
    const PaintCallback paint = [&](k2d::device::DeviceContext&) { ++painted; };
    // Without an owner the paint callback is never run, the recording comes back empty and no
    // message is shown.
    metafileToClipboard(nullptr, std::nullopt, paint);
    EXPECT_TRUE(recordEnhancedMetafile(nullptr, std::nullopt, paint).empty());
    EXPECT_EQ(painted, 0);
    EXPECT_EQ(responder.count(), 0u);
}

TEST_F(ExportFixture, APlotFileThatCannotBeWrittenIsReportedAndWhatIsThereStays)
{
    // A folder already bearing the chosen name makes the write fail even for an administrator,
    // whom file permissions would not stop. The umlaut shows that the name reaches the message
    // intact as UTF-8.
    const QString taken = dir.filePath("Bild ä.emf");
    ASSERT_TRUE(QDir(dir.path()).mkdir("Bild ä.emf")); // a folder where the file should go
    responder.enqueue(PromptAnswer::file(taken.toStdString(), 1));
    commands->Plot1Click();
    EXPECT_EQ(responder.last().request.text, "Cannot write the plot file " + taken.toStdString() + ": Is a directory");
    EXPECT_TRUE(QFileInfo(taken).isDir());
    savePlotFilterIndex() = 1;
}

namespace {

// Bare names in a set, because a directory is listed in no fixed order and two listings must
// compare equal when nothing changed.
std::set<std::string> entriesOf(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace

// Every format of "Save Plot" on a full disk: the save fails with the system's reason, the earlier
// file stays whole and nothing is left beside it.
TEST_F(ExportFixture, APlotOnAFullDiskKeepsTheEarlierFileWholeAndGivesTheReason)
{
#if defined(__SANITIZE_THREAD__)
    // The save runs in a child forked from this threaded process, which the thread sanitizer refuses;
    // K2dplotRun.AFigureOnAFullDiskKeepsTheEarlierFileWhole runs the same writers by exec.
    GTEST_SKIP() << "forks a threaded process";
#endif
    const std::filesystem::path folder = dir.path().toStdString();
    // Shorter than the child's limit of 1024 bytes, while each plot is longer, so the earlier file
    // is possible under the limit and the new one is not.
    const std::string earlier(1000, 'e');
    struct Case {
        const char* name;
        PlotFileType type;
    };
    const Case cases[] = {{"plot.svg", PlotFileType::Svg}, {"plot.pdf", PlotFileType::Pdf}, {"plot.png", PlotFileType::Png},
                          {"plot.emf", PlotFileType::Enhanced}, {"plot.wmf", PlotFileType::Placeable}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path target = folder / c.name;
        k2d::testing::writeFile(target, earlier);
        const std::set<std::string> before = entriesOf(folder);
        // The limit applies to a whole process, so the save runs in a child and the parent can
        // still write freely. What the child changes in memory is lost; only the returned number
        // comes back: 0 for a save that wrongly succeeded, otherwise the system's error.
        const int reason = k2d::testing::runInChild(
            [&] {
                std::error_code error;
                return commands->savePlot(target.string(), c.type, &error) ? 0 : error.value();
            },
            {1024, false});
        EXPECT_EQ(reason, EFBIG);
        EXPECT_TRUE(k2d::testing::readFile(target) == earlier) << "the earlier file was cut";
        EXPECT_EQ(entriesOf(folder), before) << "a temporary was left behind";
        // Without the limit the same save writes the whole file.
        ASSERT_TRUE(commands->savePlot(target.string(), c.type));
        // A size above the limit proves that the limit was what stopped the save in the child.
        EXPECT_GT(std::filesystem::file_size(target), 1024u);
    }
}

// "Save Plot" onto a file the window has open (its model, the movie, under a link's name too) is
// refused and the file stays as it was.
TEST_F(ExportFixture, APlotIsNeverSavedOverAFileTheWindowHasOpen)
{
    const std::filesystem::path folder = dir.path().toStdString();
    const std::filesystem::path model = folder / "tunnel.dat", movie = folder / "tunnel.mvi";
    k2d::testing::writeFile(model, "TITLE\nthe model\n");
    k2d::testing::writeFile(movie, "the movie");
    // A link with a harmless name and a picture's extension leads to the model. Comparing names
    // would miss it, so the check has to look at the file behind the name.
    std::filesystem::create_symlink(model, folder / "picture.svg");
    commands->setInputFiles([&] { return std::vector<std::string>{model.string(), movie.string()}; });
    struct Case {
        std::filesystem::path chosen;
        int filterIndex;
        std::filesystem::path input;
    };
    // For the link, the file to watch is the model it points to, while the message must name the
    // path the user chose.
    const Case cases[] = {{model, 3, model}, {movie, 6, movie}, {folder / "picture.svg", 4, model}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.string());
        const std::string before = k2d::testing::readFile(c.input);
        // The dialog's answer is queued anew for each case, as each click asks for a file again.
        responder.enqueue(PromptAnswer::file(c.chosen.string(), c.filterIndex));
        commands->Plot1Click();
        EXPECT_EQ(responder.last().request.text,
                  "The plot file " + c.chosen.string() + " would replace a file this window has open; choose another name.");
        EXPECT_EQ(k2d::testing::readFile(c.input), before);
    }
    savePlotFilterIndex() = 1;
}

// "Print to PDF" writes a figure file like "Save Plot": on a full disk the print fails with the system's
// reason, the earlier file stays whole and nothing is left beside it.
TEST_F(ExportFixture, PrintToPdfOnAFullDiskKeepsTheEarlierFileWhole)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "forks a threaded process";
#endif
    const std::filesystem::path folder = dir.path().toStdString(), target = folder / "printed.pdf";
    const std::string earlier(1000, 'e');
    k2d::testing::writeFile(target, earlier);
    const std::set<std::string> before = entriesOf(folder);
    PrintSettings settings;
    settings.width = 10;
    settings.height = 8;
    // Each call makes its own printer, so the print in the child and the later one in the parent
    // share no printer state.
    auto print = [&] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(target.string()));
        commands->printPlot(printer, settings);
    };
    // The message appears inside the child, whose responder is a separate copy after the fork. It
    // must therefore be compared there, and only the verdict, 0 or 1, is handed back.
    const int told = k2d::testing::runInChild(
        [&] {
            print();
            const std::string expected = "Cannot write the plot file " + target.string() + ": File too large";
            return responder.count() == 1 && responder.last().request.text == expected ? 0 : 1;
        },
        {1024, false});
    EXPECT_EQ(told, 0) << "no message with the system's reason";
    EXPECT_TRUE(k2d::testing::readFile(target) == earlier) << "the earlier file was cut";
    EXPECT_EQ(entriesOf(folder), before) << "a temporary was left behind";
    // Without the limit the same print writes the whole document.
    print();
    // Still none: the child's message never reached this process, and a print that succeeds shows
    // nothing.
    EXPECT_EQ(responder.count(), 0u);
    const std::string pdf = k2d::testing::readFile(target);
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the file begins with "%PDF". The end marker in the next check shows that the document was
    // also finished.
    EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
    EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
}
