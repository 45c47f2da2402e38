// The display window's export and print commands: the enlarged EMF copy and its restore, the save
// dialog's types and extensions, the print dialog's scales, the printed plot's place on the page, and a
// print to PDF looked at through pdftoppm.
#include "display/DolmWinPrintDlg.h"
#include "display/PlotExportCommands.h"
#include "display/PrintRules.h"
#include "platform/qt/PainterDC.h"
#include "platform/qt/Prompts.h"

#include "EmfReader.h"
#include "PlotFixture.h"
#include "ScriptedResponder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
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
#include <cstring>


using namespace k2d::display;
using k2d::platform::PromptAnswer;
using k2d::platform::Rect;

namespace {

struct ExportFixture : ::testing::Test {
    QImage measureImage{1, 1, QImage::Format_RGB32};
    QImage canvas{700, 500, QImage::Format_RGB32};
    std::unique_ptr<k2d::platform::PainterDC> measure;
    std::unique_ptr<k2d::testing::SamplePlot> sample;
    QWidget window;
    std::unique_ptr<PlotExportCommands> commands;
    k2d::platform::ScriptedResponder responder;
    std::unique_ptr<k2d::platform::Prompts::ScopedResponder> scoped;
    QTemporaryDir dir;

    void SetUp() override
    {
        measureImage.setDotsPerMeterX(3780);
        measureImage.setDotsPerMeterY(3780);
        measure = std::make_unique<k2d::platform::PainterDC>(measureImage);
        sample = std::make_unique<k2d::testing::SamplePlot>(*measure, 700, 500);
        window.resize(700, 500);
        canvas.fill(Qt::white);
        commands = std::make_unique<PlotExportCommands>(window, sample->plot, [this]() -> const QImage& { return canvas; });
        commands->setScreenDpi(96, 96);
        scoped = std::make_unique<k2d::platform::Prompts::ScopedResponder>(responder);
    }

    std::vector<char> fileBytes(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        return {bytes.begin(), bytes.end()};
    }
};

bool isPlaceable(const std::vector<char>& b)
{
    std::uint32_t key = 0;
    if (b.size() >= 4)
        std::memcpy(&key, b.data(), 4);
    return key == 0x9AC6CDD7u;
}

bool isEnhanced(const std::vector<char>& b)
{
    return b.size() > 44 && b[0] == 1 && std::memcmp(b.data() + 40, " EMF", 4) == 0;
}

} // namespace

TEST(PlotExportRules, EnlargementFactorByScreenResolution)
{
    EXPECT_EQ(enlargementFactor(96, 96), 3);
    EXPECT_EQ(enlargementFactor(120, 96), 2);
    EXPECT_EQ(enlargementFactor(0, 0), 300);
}

TEST(PlotExportRules, SaveDialogTypesAndExtensions)
{
    EXPECT_EQ(savePlotType(3, "/tmp/plot.WMF"), PlotFileType::Placeable);
    EXPECT_EQ(savePlotType(3, "/tmp/plot.dat"), PlotFileType::Enhanced);
    EXPECT_EQ(savePlotType(3, "/tmp/plot"), PlotFileType::Enhanced);
    EXPECT_EQ(savePlotType(3, "/tmp/plot.Svg"), PlotFileType::Svg);
    EXPECT_EQ(savePlotType(1, "/tmp/plot.wmf"), PlotFileType::Enhanced);
    EXPECT_EQ(savePlotType(2, "/tmp/plot.emf"), PlotFileType::Placeable);
    EXPECT_EQ(savePlotType(5, "x"), PlotFileType::Pdf);
    EXPECT_EQ(savePlotType(6, "x"), PlotFileType::Png);

    EXPECT_EQ(nameForFilter(2, "plot.emf"), std::optional<std::string>("plot.wmf"));
    EXPECT_EQ(nameForFilter(3, "plot.emf"), std::optional<std::string>("plot"));
    EXPECT_EQ(nameForFilter(1, "plot"), std::optional<std::string>("plot.emf"));
    EXPECT_EQ(nameForFilter(4, "my.dir/plot"), std::optional<std::string>("my.dir/plot.svg"));
    EXPECT_EQ(nameForFilter(1, ""), std::nullopt);
}

TEST(PlotExportRules, MapScalesAndChangeBoth)
{
    PrintSettings s;
    s.width = 25;
    s.height = 16;
    s.modelWidth = 40;
    s.modelHeight = 30;
    PrintDialogFields f = openingFields(s);
    EXPECT_EQ(f.wScale, "160");
    EXPECT_EQ(f.hScale, "187.5");

    f.width = "20";
    EXPECT_EQ(applyEdit(f, PrintEdit::Width, 40, 30), "");
    EXPECT_EQ(f.wScale, "200");
    EXPECT_EQ(f.height, "16"); // unchecked: the height side stays

    f.changeBoth = true;
    applyChangeBoth(f, 40, 30);
    EXPECT_EQ(f.hScale, "200");
    EXPECT_EQ(f.height, "15");

    f.hScale = "300";
    EXPECT_EQ(applyEdit(f, PrintEdit::HScale, 40, 30), "");
    EXPECT_EQ(f.height, "10");
    EXPECT_EQ(f.wScale, "300");
    EXPECT_EQ(f.width, "13.3333");

    f.width = "abc";
    EXPECT_EQ(applyEdit(f, PrintEdit::Width, 40, 30), "'abc' is not a valid floating point value");
    f.width = "";
    EXPECT_EQ(applyEdit(f, PrintEdit::Width, 40, 30), "");
    EXPECT_EQ(mapScale(40, 0), 0);
    EXPECT_EQ(sizeFromScale(40, 0), 0);
}

TEST(PlotExportRules, PrintedPlotShrinksToThePageLessTwoInchesAndIsCentred)
{
    // A4 portrait at 300 dpi: 2480 x 3508 pixels.
    const Rect fits = printedPlotRect(16, 25, 300, 300, 2480, 3508);
    EXPECT_EQ(fits.width(), 1889);
    EXPECT_EQ(fits.height(), 2952);
    EXPECT_EQ(fits.left, int((2480 - 1889) * 0.5 + 0.5));
    EXPECT_EQ(fits.top, int((3508 - 2952) * 0.5 + 0.5));

    const Rect wide = printedPlotRect(30, 25, 300, 300, 2480, 3508);
    EXPECT_EQ(wide.width(), 2480 - 600);
    EXPECT_EQ(wide.left, 300);
    EXPECT_EQ(wide.right, 2480 - 300);
}

TEST_F(ExportFixture, EmfCopyRecordsTheEnlargedPlotAndLeavesTheWindowAsItWas)
{
    sample->plot.frame().setPlotRect(Rect{50, 30, 650, 430});
    const k2d::plot::DATAPARAS before = sample->plot.frame().paras();
    responder.enqueue(PromptAnswer::button(k2d::platform::IDOK));
    commands->CopyToClipboardEMF1Click();

    ASSERT_EQ(responder.count(), 1u);
    EXPECT_EQ(responder.last().request.text, "EMF Plot has been copied to Clipboard.\nReady for pasting!");
    EXPECT_EQ(responder.last().request.caption, "To Clipboard");
    EXPECT_EQ(responder.last().request.owner, &window);

    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasFormat("image/svg+xml"));
    EXPECT_EQ(data->data("image/emf"), data->data("image/x-emf"));
    EXPECT_TRUE(data->hasImage());
    const QByteArray emf = data->data("image/x-emf");
    const auto played = k2d::testing::playEmf(std::vector<char>(emf.begin(), emf.end()));
    ASSERT_TRUE(played.ok);
    const auto& calls = played.calls;
    const bool topAxis = std::any_of(calls.begin(), calls.end(), [](const k2d::platform::DrawCall& c) {
        return c.kind == k2d::platform::DrawKind::Line && c.points == std::vector<k2d::platform::Point>{{150, 90}, {1950, 90}};
    });
    const bool rightAxis = std::any_of(calls.begin(), calls.end(), [](const k2d::platform::DrawCall& c) {
        return c.kind == k2d::platform::DrawKind::Line && c.points == std::vector<k2d::platform::Point>{{1950, 90}, {1950, 1290}};
    });
    EXPECT_TRUE(topAxis);
    EXPECT_TRUE(rightAxis);
    const bool tickFontTripled = std::any_of(calls.begin(), calls.end(), [&](const k2d::platform::DrawCall& c) {
        return c.kind == k2d::platform::DrawKind::Text && c.state.font.lfHeight == 3 * before.TickFont.lfHeight &&
               c.state.font.lfHeight != 0;
    });
    const bool titleFontTripled = std::any_of(calls.begin(), calls.end(), [&](const k2d::platform::DrawCall& c) {
        return c.kind == k2d::platform::DrawKind::Text && c.state.font.lfHeight == 3 * before.TitleFont.lfHeight;
    });
    EXPECT_TRUE(tickFontTripled);
    EXPECT_TRUE(titleFontTripled);

    EXPECT_EQ(sample->plot.frame().plotRect(), (Rect{50, 30, 650, 430}));
    EXPECT_EQ(sample->plot.frame().paras().TickFont, before.TickFont);
    EXPECT_EQ(sample->plot.frame().paras().TitleFont, before.TitleFont);
}

TEST_F(ExportFixture, SavePlotAllFilesFollowsTheNameAndRemembersTheFilter)
{
    const QString wmf = dir.filePath("plot.WMF"), dat = dir.filePath("plot.dat");
    responder.enqueue(PromptAnswer::file(wmf.toStdString(), 3));
    commands->Plot1Click();
    ASSERT_GE(responder.count(), 1u);
    const k2d::platform::PromptRequest request = responder.records()[0].request;
    EXPECT_EQ(request.filter, kSavePlotFilter);
    EXPECT_EQ(request.fileName, "");
    EXPECT_EQ(request.flags & k2d::platform::OverwritePrompt, k2d::platform::OverwritePrompt);
    ASSERT_TRUE(request.typeChanged);
    EXPECT_EQ(request.typeChanged(2, "plot.emf"), std::optional<std::string>("plot.wmf"));
    EXPECT_TRUE(isPlaceable(fileBytes(wmf)));
    EXPECT_EQ(savePlotFilterIndex(), 3);

    responder.enqueue(PromptAnswer::file(dat.toStdString(), 3));
    commands->Plot1Click();
    const std::vector<char> enhanced = fileBytes(dat);
    ASSERT_TRUE(isEnhanced(enhanced));
    const auto played = k2d::testing::playEmf(enhanced);
    EXPECT_EQ(played.description,
              std::u16string(u"This File is created by ") +
                  QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdU16String() + u'\0' +
                  u"Original File Name: plot.dat" + u'\0' + u'\0');
    savePlotFilterIndex() = 1;
}

TEST_F(ExportFixture, SavedEnhancedPlotIsEnlargedFromItsTopLeftAndOtherTypesAreWritten)
{
    sample->plot.frame().setPlotRect(Rect{50, 30, 650, 430});
    const QString emf = dir.filePath("plot.emf");
    ASSERT_TRUE(commands->savePlot(emf.toStdString(), PlotFileType::Enhanced));
    const auto played = k2d::testing::playEmf(fileBytes(emf));
    const bool topAxis = std::any_of(played.calls.begin(), played.calls.end(), [](const k2d::platform::DrawCall& c) {
        return c.kind == k2d::platform::DrawKind::Line && c.points == std::vector<k2d::platform::Point>{{50, 30}, {1850, 30}};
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
    EXPECT_GE(png.width(), 1850);
    EXPECT_FALSE(commands->savePlot(dir.filePath("missing/folder/plot.emf").toStdString(), PlotFileType::Enhanced));
}

TEST_F(ExportFixture, PrintToPdfShowsThePlotAtTheChosenSize)
{
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const QString pdf = dir.filePath("printed.pdf");
    const Rect screenRect = sample->plot.frame().plotRect();
    PrintSettings seen;
    commands->setPrintPrompt([&](PrintSettings& settings, QPrinter& printer, QWidget*) {
        seen = settings;
        settings.width = 10;
        settings.height = 8;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    commands->Print1Click();
    EXPECT_DOUBLE_EQ(seen.modelWidth, 24);
    EXPECT_EQ(seen.width, 16); // first print on a portrait page
    EXPECT_EQ(printSettings().width, 10);
    EXPECT_EQ(sample->plot.frame().plotRect(), screenRect);

    QProcess process;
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
            if (run > longest) {
                longest = run;
                longestCentre = x - run / 2;
            }
        }
    }
    EXPECT_NEAR(longest, 10 / 2.54 * 50, 6);
    EXPECT_NEAR(longestCentre, page.width() / 2, 4);

    // Cancelled: nothing printed, nothing changed.
    commands->setPrintPrompt([](PrintSettings&, QPrinter&, QWidget*) { return false; });
    commands->Print1Click();
    EXPECT_EQ(printSettings().width, 10);
    printSettings() = PrintSettings{};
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
    EXPECT_EQ(dialog.printerList()->itemText(dialog.printerList()->count() - 1), TDolmWinPrintDlg::kPrintToPdf);
    dialog.changeBothBox()->setChecked(true);
    EXPECT_EQ(dialog.heightEdit()->text(), "15");
    dialog.widthEdit()->clear();
    QTest::keyClicks(dialog.widthEdit(), "10");
    EXPECT_EQ(dialog.wScaleEdit()->text(), "400");
    EXPECT_EQ(dialog.heightEdit()->text(), "7.5");
    PrintSettings back = s;
    ASSERT_TRUE(dialog.readBack(back));
    EXPECT_EQ(back.width, 10);
    EXPECT_EQ(back.height, 7.5);
    EXPECT_TRUE(back.changeBoth);
}

TEST_F(ExportFixture, BitmapCopyTakesThePlotWithRoomForTheAxisTexts)
{
    sample->plot.frame().setPlotRect(Rect{100, 60, 600, 440});
    canvas.fill(Qt::blue);
    responder.enqueue(PromptAnswer::button(k2d::platform::IDOK));
    commands->CopyToClipboardBMP1Click();
    ASSERT_EQ(responder.count(), 1u);
    EXPECT_EQ(responder.last().request.text, "Bitmap is Ready to Paste!");

    QImage measureFont(1, 1, QImage::Format_RGB32);
    measureFont.setDotsPerMeterX(3780);
    measureFont.setDotsPerMeterY(3780);
    k2d::platform::PainterDC dc(measureFont);
    dc.selectObject(k2d::platform::createFontIndirect(sample->plot.frame().paras().TickFont));
    const int h = dc.textMetrics().height, c = dc.textMetrics().averageCharWidth;
    const QImage copied = QApplication::clipboard()->image();
    // left = 100 - 4c - 2h, right = 600 + 4c + 2h, top = 60 - 4h, bottom = 2.5h + 440, within the canvas.
    const int left = std::max(0, 100 - 4 * c - 2 * h), right = std::min(700, 600 + 4 * c + 2 * h);
    const int top = std::max(0, 60 - 4 * h), bottom = std::min(500, int(2.5 * h + 440));
    EXPECT_EQ(copied.size(), QSize(right - left, bottom - top));
}

TEST_F(ExportFixture, HelpersWithoutAnOwnerWindowDoNothing)
{
    int painted = 0;
    const PaintCallback paint = [&](k2d::platform::DeviceContext&) { ++painted; };
    metafileToClipboard(nullptr, std::nullopt, paint);
    EXPECT_FALSE(metafileToFile(nullptr, std::nullopt, paint, dir.filePath("none.emf").toStdString()));
    EXPECT_TRUE(recordEnhancedMetafile(nullptr, std::nullopt, paint).empty());
    EXPECT_EQ(painted, 0);
    EXPECT_EQ(responder.count(), 0u);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("none.emf")));
}
