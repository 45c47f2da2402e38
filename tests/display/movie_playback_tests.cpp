// SPDX-License-Identifier: GPL-3.0-or-later
// Movie playback in the display window: timing, looping, stepping, stopping, and the window's commands
// while a movie plays.
#include "bridge/Sabrel.h"
#include "display/session/RunFiles.h"
#include "display/WorkingWnd.h"
#include "export/FigureWriter.h"
#include "export/PlotFigure.h"
#include "movie/MovieThread.h"
#include "platform/qt/Prompts.h"
#include "EmfReader.h"
#include "ScriptedResponder.h"

#include "../support/MovieFixture.h"
#include "../support/TempHome.h"
#include "run_fakes.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QEvent>
#include <QImage>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using k2d::display::RunButton;
using k2d::display::RunController;
using k2d::display::TDrawForm;
using k2d::platform::PromptAnswer;
using k2d::platform::PromptKind;
using k2d::testing::MovieFixture;
using k2d::testing::PaintCounter;
using k2d::testing::waitUntil;
using Clock = std::chrono::steady_clock;

namespace {

class MoviePlayback : public ::testing::Test {
protected:
    struct Line {
        std::string text;
        Clock::time_point time;
    };

    void SetUp() override
    {
        RunController::shared() = {};
        k2d::display::runFileMemory() = {};
        SabrelSetLogHandler(&MoviePlayback::collect, this);
        form = std::make_unique<TDrawForm>(frame);
        form->setEndProgram([this](int code) { endCodes.push_back(code); });
    }

    void TearDown() override
    {
        form.reset();
        SabrelSetLogHandler(nullptr, nullptr);
    }

    static void collect(const char* line, void* context)
    {
        auto* self = static_cast<MoviePlayback*>(context);
        std::lock_guard lock(self->linesMutex);
        self->lines.push_back({line, Clock::now()});
    }

    void clearLog()
    {
        std::lock_guard lock(linesMutex);
        lines.clear();
    }

    std::vector<Line> logLines() const
    {
        std::lock_guard lock(linesMutex);
        return lines;
    }

    // The "Movie Frame = N" lines so far.
    std::vector<Line> frameLines() const
    {
        std::vector<Line> found;
        for (const Line& line : logLines()) {
            if (line.text.rfind("Movie Frame = ", 0) == 0)
                found.push_back(line);
        }
        return found;
    }

    std::vector<int> frameNumbers(std::size_t count = std::size_t(-1)) const
    {
        std::vector<int> numbers;
        for (const Line& line : frameLines()) {
            if (numbers.size() == count)
                break;
            numbers.push_back(std::stoi(line.text.substr(14)));
        }
        return numbers;
    }

    int currentFrame() const
    {
        const std::vector<int> numbers = frameNumbers();
        return numbers.empty() ? 0 : numbers.back();
    }

    bool logged(const std::string& text) const
    {
        for (const Line& line : logLines()) {
            if (line.text == text)
                return true;
        }
        return false;
    }

    bool waitForFrameLines(std::size_t count, std::chrono::milliseconds timeout = 10s)
    {
        return waitUntil([&] { return frameLines().size() >= count; }, timeout);
    }

    std::string writeMovie(const std::string& name, int frames = 5, int version = 3,
                           std::size_t length = std::string::npos)
    {
        const std::string path = (home.path() / name).string();
        MovieFixture(version).sampleFrames(frames).save(path, length);
        return path;
    }

    void openMovie(const std::string& path)
    {
        responder.enqueue(PromptAnswer::file(path));
        form->DataMovieFiles1Click();
        ASSERT_TRUE(waitUntil([this] { return form->runController().MovieMode.load(); }));
    }

    // As the frame does: the button changes, then the window's command runs.
    void pressPause()
    {
        frame.setDown(RunButton::Pause, true);
        form->Pause1Click();
    }

    void enterStepMode()
    {
        pressPause();
        ASSERT_TRUE(waitUntil([this] { return frame.previousFrameEnabled && frame.nextFrameEnabled; }));
    }

    // One request in step mode; returns once the frame number it leads to is logged.
    void step(bool next)
    {
        const std::size_t before = frameLines().size();
        if (next)
            form->GotoNextFrameClick();
        else
            form->GotoPreviousFrameClick();
        ASSERT_TRUE(waitForFrameLines(before + 1));
    }

    void stepTo(int target)
    {
        for (int guard = 0; currentFrame() != target && guard < 10; ++guard)
            step(currentFrame() < target);
        ASSERT_EQ(currentFrame(), target);
    }

    bool waitForMovieEnd(std::chrono::milliseconds timeout = 10s)
    {
        return waitUntil([this] { return form->MovieThread() && form->MovieThread()->isFinished()
                                         && !form->runController().MovieMode; },
                         timeout);
    }

    std::vector<float> historyX() const
    {
        std::vector<float> xs;
        for (const KELVOR2D_AE& e : form->emissionHistory().events())
            xs.push_back(e.x);
        return xs;
    }

    k2d::testing::TempHome home;
    k2d::platform::ScriptedResponder responder;
    k2d::platform::Prompts::ScopedResponder scoped{responder};
    k2d::testing::FakeFrame frame;
    std::unique_ptr<TDrawForm> form;
    mutable std::mutex linesMutex;
    std::vector<Line> lines;
    std::vector<int> endCodes;
};

TEST_F(MoviePlayback, DefaultIntervalShowsFramesAboutHalfASecondApartAndStartsAgain)
{
    const std::string path = writeMovie("tunnel.mvi");
    openMovie(path);
    EXPECT_EQ(form->windowTitle(), "Kelvor2D - tunnel.mvi");
    EXPECT_TRUE(logged("Open Movie File: " + path));
    EXPECT_EQ(form->MovieThread()->intervalMs(), 500);

    // Playing: the frame's Run is off, Pause and Stop on; the window's open command waits.
    EXPECT_FALSE(frame.isEnabled(RunButton::Run));
    EXPECT_TRUE(frame.isEnabled(RunButton::Pause));
    EXPECT_TRUE(frame.isEnabled(RunButton::Stop));
    EXPECT_FALSE(frame.previousFrameEnabled);
    EXPECT_FALSE(frame.nextFrameEnabled);
    EXPECT_FALSE(frame.openEnabled);
    EXPECT_TRUE(form->actions().Pause1->isEnabled());
    EXPECT_TRUE(form->actions().Stop1->isEnabled());
    EXPECT_FALSE(form->actions().DataMovieFiles1->isEnabled());

    ASSERT_TRUE(waitForFrameLines(6));
    EXPECT_EQ(frameNumbers(6), (std::vector<int>{1, 2, 3, 4, 5, 1}));
    const std::vector<Line> shown = frameLines();
    for (std::size_t i = 1; i < 6; ++i)
        EXPECT_GE(shown[i].time - shown[i - 1].time, 400ms) << "frame line " << i;
    EXPECT_EQ(form->arrays().header.GridNumX, 60);
    EXPECT_EQ(form->arrays().header.GridNumY, 60);
    EXPECT_EQ(form->plotTitle().rfind("frame ", 0), 0u) << form->plotTitle();
}

TEST_F(MoviePlayback, ZeroIntervalPlaysAsFastAsFramesAreReadAndDrawn)
{
    k2d::movie::kMovieSpeed.write(0);
    form->resize(300, 200);
    form->show();
    PaintCounter counter;
    form->installEventFilter(&counter);

    const Clock::time_point start = Clock::now();
    openMovie(writeMovie("fast.mvi"));
    ASSERT_TRUE(waitForFrameLines(12));
    // At the default interval twelve frames would take more than five seconds.
    EXPECT_LT(Clock::now() - start, 4s);
    const std::vector<int> numbers = frameNumbers(12);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2}));
    // From frame 3 of each pass on, every frame is drawn before the next is read.
    EXPECT_GE(counter.paints, 6);
    form->removeEventFilter(&counter);
}

TEST_F(MoviePlayback, AFileEndingInsideAFramePlaysItsCompleteFramesAndStartsAgain)
{
    k2d::movie::kMovieSpeed.write(0);
    const MovieFixture movie = MovieFixture(2).sampleFrames(4);
    const std::string path = (home.path() / "cut.mvi").string();
    movie.save(path, movie.frameEnd(3) + 30);
    openMovie(path);
    ASSERT_TRUE(waitForFrameLines(7));
    EXPECT_EQ(frameNumbers(7), (std::vector<int>{1, 2, 3, 1, 2, 3, 1}));
    // The damage is shown once, naming the file, and the good frames play on.
    std::size_t shown = 0;
    for (const auto& record : responder.records()) {
        if (record.request.kind == PromptKind::ShowMessage) {
            ++shown;
            EXPECT_NE(record.request.text.find(path), std::string::npos) << record.request.text;
        }
    }
    EXPECT_EQ(shown, 1u);
    EXPECT_TRUE(form->runController().MovieMode);
}

TEST_F(MoviePlayback, AMovieOfTwoFramesIsStillDrawn)
{
    k2d::movie::kMovieSpeed.write(0);
    form->resize(300, 200);
    form->show();
    waitUntil([] { return false; }, std::chrono::milliseconds(100)); // the paints of showing the window are over
    PaintCounter counter;
    form->installEventFilter(&counter);
    const MovieFixture movie = MovieFixture(2).sampleFrames(2);
    const std::string path = (home.path() / "short.mvi").string();
    movie.save(path);
    openMovie(path);
    ASSERT_TRUE(waitForFrameLines(4));
    EXPECT_GE(counter.paints, 1);
    form->removeEventFilter(&counter);
}

TEST_F(MoviePlayback, PreviousFrameGoesBackWithTheEmissionsOfTheFramesBefore)
{
    k2d::movie::kMovieSpeed.write(100);
    openMovie(writeMovie("step.mvi"));
    enterStepMode();
    EXPECT_TRUE(frame.isEnabled(RunButton::Run)) << "Run continues the movie in step mode";

    stepTo(4);
    EXPECT_EQ(historyX(), (std::vector<float>{20, 21, 30, 31, 40, 41}));

    step(false);
    EXPECT_EQ(currentFrame(), 3);
    EXPECT_FLOAT_EQ(form->arrays().geometry[0].x1, 3.0f);
    EXPECT_EQ(form->arrays().header.Cycle, 3);
    EXPECT_EQ(historyX(), (std::vector<float>{20, 21, 30, 31})) << "frames 2 and 3 only";
    EXPECT_EQ(form->emissionHistory().previousCount(), 2);
    EXPECT_TRUE(frame.previousFrameEnabled);
    EXPECT_TRUE(frame.nextFrameEnabled);
    EXPECT_FALSE(form->actions().GotoPreviousFrame->isChecked()) << "the request was consumed";

    step(false);
    EXPECT_EQ(currentFrame(), 2);
    EXPECT_EQ(historyX(), (std::vector<float>{20, 21}));

    // At frame 2 there is no going back: the button goes off and the frame stays.
    step(false);
    EXPECT_EQ(currentFrame(), 2);
    EXPECT_FALSE(frame.previousFrameEnabled);
    EXPECT_TRUE(frame.nextFrameEnabled);
    EXPECT_FLOAT_EQ(form->arrays().geometry[0].x1, 2.0f);

    step(true);
    EXPECT_EQ(currentFrame(), 3);
    EXPECT_EQ(historyX(), (std::vector<float>{20, 21, 30, 31}));
    EXPECT_TRUE(frame.previousFrameEnabled);
}

// A step past the last frame does nothing and leaves no request behind: the next Previous shows frame 4
// and stays there (a pending Next used to fire at once and jump back to frame 5).
TEST_F(MoviePlayback, NextFrameAtTheLastFrameTurnsNextFrameOffAndKeepsThePicture)
{
    k2d::movie::kMovieSpeed.write(100);
    openMovie(writeMovie("last.mvi"));
    enterStepMode();
    stepTo(5);
    const std::size_t linesBefore = frameLines().size();
    const std::vector<float> history = historyX();

    form->GotoNextFrameClick();
    ASSERT_TRUE(waitUntil([this] { return !frame.nextFrameEnabled; }));
    k2d::testing::pumpEvents(50ms);
    EXPECT_EQ(frameLines().size(), linesBefore);
    EXPECT_FLOAT_EQ(form->arrays().geometry[0].x1, 5.0f);
    EXPECT_EQ(historyX(), history);
    EXPECT_TRUE(frame.previousFrameEnabled);
    EXPECT_FALSE(form->actions().GotoNextFrame->isChecked()) << "no request is left pending";

    step(false);
    EXPECT_EQ(currentFrame(), 4);
    k2d::testing::pumpEvents(100ms);
    EXPECT_EQ(currentFrame(), 4) << "no step forward follows";
    EXPECT_FLOAT_EQ(form->arrays().geometry[0].x1, 4.0f);
    EXPECT_TRUE(frame.nextFrameEnabled);
}

TEST_F(MoviePlayback, RunLeavesStepModeAndPlaysOn)
{
    k2d::movie::kMovieSpeed.write(100);
    openMovie(writeMovie("run.mvi"));
    enterStepMode();
    EXPECT_TRUE(form->actions().Pause1->isChecked());

    frame.setDown(RunButton::Run, true); // releases Pause
    form->Run3Click();
    ASSERT_TRUE(waitUntil([this] { return !frame.previousFrameEnabled && !frame.nextFrameEnabled; }));
    EXPECT_FALSE(form->actions().Pause1->isChecked()) << "the Pause command followed the button";
    const std::size_t before = frameLines().size();
    ASSERT_TRUE(waitForFrameLines(before + 2));
    EXPECT_FALSE(frame.isEnabled(RunButton::Run)) << "Run is only offered in step mode";
    EXPECT_TRUE(form->runController().MovieMode);
}

TEST_F(MoviePlayback, StopEndsTheMovieAtOnceAndTheWindowIsIdleAgain)
{
    for (const bool stepping : {false, true}) {
        SCOPED_TRACE(stepping ? "stepping" : "playing");
        // Playing waits a long interval for frame 2: only an immediate stop ends it within the wait
        // below. Step mode waits for nothing.
        k2d::movie::kMovieSpeed.write(stepping ? 100 : 20000);
        openMovie(writeMovie(stepping ? "b.mvi" : "a.mvi"));
        ASSERT_TRUE(waitForFrameLines(1));
        if (stepping)
            enterStepMode();

        form->actions().Stop1->trigger();
        ASSERT_TRUE(waitForMovieEnd(3s));
        EXPECT_TRUE(logged("Stop is activated!"));
        EXPECT_FALSE(form->runController().MovieStopRequest);
        EXPECT_TRUE(frame.isEnabled(RunButton::Run));
        EXPECT_FALSE(frame.isEnabled(RunButton::Pause));
        EXPECT_FALSE(frame.isEnabled(RunButton::Stop));
        EXPECT_FALSE(frame.previousFrameEnabled);
        EXPECT_FALSE(frame.nextFrameEnabled);
        EXPECT_TRUE(frame.openEnabled);
        EXPECT_FALSE(form->actions().Stop1->isEnabled());
        EXPECT_FALSE(form->actions().Pause1->isChecked());
        EXPECT_TRUE(form->actions().DataMovieFiles1->isEnabled());
        frame.releaseAll();
        clearLog();
    }
}

TEST_F(MoviePlayback, OpeningAnotherFileAsksAndStopsTheMovieFirst)
{
    k2d::movie::kMovieSpeed.write(50);
    const std::string first = writeMovie("first.mvi");
    openMovie(first);
    ASSERT_TRUE(waitForFrameLines(1));
    const std::string second = writeMovie("second.mvi", 2, 0);

    responder.clear();
    responder.enqueue(PromptAnswer::button(k2d::platform::IDNO));
    form->DataMovieFiles1Click();
    ASSERT_EQ(responder.count(), 1u);
    EXPECT_EQ(responder.last().request.text, "Movie is in running! Stop it?");
    EXPECT_EQ(responder.last().request.caption, "RunMovie");
    EXPECT_TRUE(form->runController().MovieMode);
    EXPECT_EQ(form->movieFilePath(), first);

    responder.clear();
    responder.enqueue(PromptAnswer::button(k2d::platform::IDYES));
    responder.enqueue(PromptAnswer::file(second));
    form->DataMovieFiles1Click();
    ASSERT_EQ(responder.count(), 2u);
    EXPECT_EQ(responder.records()[1].request.kind, PromptKind::OpenFile);
    EXPECT_EQ(form->movieFilePath(), second);
    EXPECT_EQ(form->MovieThread()->path(), second);
    EXPECT_EQ(form->windowTitle(), "Kelvor2D - second.mvi");

    clearLog();
    ASSERT_TRUE(waitForFrameLines(3));
    EXPECT_EQ(frameNumbers(3), (std::vector<int>{1, 2, 1})) << "the second movie has two frames";
    EXPECT_EQ(form->arrays().header.JointCount, 0) << "a version 0 movie holds no joints";
}

TEST_F(MoviePlayback, ClosingWhileAMoviePlaysAsksAndYesEndsTheProgram)
{
    openMovie(writeMovie("close.mvi"));
    for (const int answer : {k2d::platform::IDNO, k2d::platform::IDYES}) {
        responder.clear();
        responder.enqueue(PromptAnswer::button(answer));
        EXPECT_FALSE(form->close());
        ASSERT_EQ(responder.count(), 1u);
        EXPECT_EQ(responder.last().request.text, "Movie is running! Do you want to terminate it & close the Window?");
        EXPECT_EQ(responder.last().request.caption, "Message");
    }
    EXPECT_EQ(endCodes, std::vector<int>{0});

    // Once the movie has stopped the window closes without asking.
    form->Stop1Click();
    ASSERT_TRUE(waitForMovieEnd());
    responder.clear();
    EXPECT_TRUE(form->close());
    EXPECT_EQ(responder.count(), 0u);
}

TEST_F(MoviePlayback, MoviesThatCannotPlayAreReportedAndLeaveTheWindowIdle)
{
    // Playing a good movie first: its picture and movie mode must not survive a damaged one.
    openMovie(writeMovie("good.mvi"));
    ASSERT_TRUE(waitForFrameLines(1));
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
        bool damaged;
    } const cases[] = {
        {"short.mvi", std::string(10, '\0'), "its header is damaged or incomplete", true},
        {"empty.mvi", std::string(24, '\0'), "it has no readable frame", false},
        {"noise.mvi", std::string("\x13\x07\xff\x01garbage that is no movie at all") + std::string(300, '\x5a'),
         "it has no readable frame", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (home.path() / c.name).string();
        k2d::testing::writeFile(path, c.bytes);
        responder.clear();
        responder.enqueue(PromptAnswer::button(k2d::platform::IDYES)); // "Movie is in running! Stop it?"
        responder.enqueue(PromptAnswer::file(path));
        responder.enqueue(PromptAnswer::button(k2d::platform::IDOK));
        form->DataMovieFiles1Click();
        k2d::testing::pumpEvents(20ms);
        EXPECT_FALSE(form->runController().MovieMode);
        EXPECT_FALSE(form->MovieThread() && !form->MovieThread()->isFinished());
        EXPECT_TRUE(frame.isEnabled(RunButton::Run));
        EXPECT_TRUE(form->actions().DataMovieFiles1->isEnabled());
        ASSERT_GE(responder.count(), 1u);
        const auto shown = responder.last();
        EXPECT_EQ(shown.request.kind, PromptKind::ShowMessage);
        const std::string first = "The movie file " + path + " cannot be played: " + c.reason + ".";
        EXPECT_EQ(shown.request.text.substr(0, first.size()), first);
        // Then the reader's account of the damage, naming the file, where there is damage to tell of (a
        // file that simply ends before its first frame has none).
        EXPECT_EQ(shown.request.text.find("the movie " + path) != std::string::npos, c.damaged) << shown.request.text;
        // The plot shows the new file's name and no records of the movie before.
        EXPECT_EQ(form->plotTitle(), c.name);
        EXPECT_EQ(form->arrays().geometryCount(), 0);
        openMovie(writeMovie("good.mvi"));
        ASSERT_TRUE(waitForFrameLines(1));
    }
}

} // namespace

// Material numbers beyond what the boundary elements can enclose (2,000,000,000 from a damaged file) play,
// with a message, instead of sizing the material lists.
TEST_F(MoviePlayback, AnAbsurdMaterialNumberPlaysWithAMessage)
{
    MovieFixture movie(3);
    for (int k = 1; k <= 2; ++k) {
        k2d::testing::MovieFixtureFrame f = k2d::testing::sampleMovieFrame(k, 4);
        for (KELVOR2DMODELGEOMETRY& g : f.geometry) {
            g.type = 2;
            g.material = 2000000000;
        }
        movie.frame(f);
    }
    const std::string path = (home.path() / "materials.mvi").string();
    movie.save(path);
    responder.enqueue(PromptAnswer::file(path));
    responder.enqueue(PromptAnswer::button(k2d::platform::IDOK));
    form->DataMovieFiles1Click();
    ASSERT_TRUE(waitForFrameLines(2));
    EXPECT_TRUE(form->runController().MovieMode);
    const auto shown = responder.records()[1].request;
    EXPECT_EQ(shown.kind, PromptKind::ShowMessage);
    EXPECT_NE(shown.text.find("material number 2000000000, more than its 4 boundary elements"), std::string::npos)
        << shown.text;
}

// k2dplot's picture of a movie frame is the display window's, pixel for pixel: one plot core, one layout,
// the same defaults. The window shows the engine's movie of the example; the tool renders the same frame.
TEST_F(MoviePlayback, KPlotRenderMatchesTheWindowPixelForPixel)
{
    const std::filesystem::path tool = std::filesystem::path(K2D_BUILD_DIR) / "bin" / "k2dplot";
    const std::filesystem::path model = std::filesystem::path(K2D_TEST_DATA_DIR) / ".." / ".." / "examples" / "tunnel.dat";
    const std::filesystem::path movie = home.path() / "tunnel.mvi";
    const std::filesystem::path rendered = home.path() / "tunnel.png";
    const auto quiet = " >/dev/null 2>&1";
    ASSERT_EQ(std::system(("\"" + tool.string() + "\" run \"" + model.string() + "\" --movie \"" + movie.string() + "\"" +
                           quiet).c_str()),
              0);
    ASSERT_EQ(std::system(("\"" + tool.string() + "\" render \"" + movie.string() + "\" --out \"" + rendered.string() +
                           "\" --size 900x600 --frame 2" + quiet).c_str()),
              0);

    // Frame 2 stays on show for the whole interval before the pass starts again.
    k2d::movie::kMovieSpeed.write(2500);
    form->resize(900, 600);
    form->show();
    openMovie(movie.string());
    ASSERT_TRUE(waitUntil([this] { return currentFrame() == 2; }));
    waitUntil([] { return false; }, 200ms); // the pass-end repaint of frame 2
    // A report figure has a legend only when asked for (its date is the time of the frame on show).
    form->plot().showLegend() = false;
    form->plot().showColourBar() = false;
    form->repaint();
    const QImage window = form->image().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(currentFrame(), 2) << "the picture was taken after the pass started again";

    QImage tool_image(QString::fromStdString(rendered.string()));
    ASSERT_FALSE(tool_image.isNull());
    tool_image = tool_image.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(tool_image.size(), window.size());
    int differing = 0;
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x)
            differing += window.pixel(x, y) != tool_image.pixel(x, y);
    EXPECT_EQ(differing, 0);
    // Not a blank picture: the tunnel, the fractures and the arrows are drawn.
    int blue = 0;
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x)
            blue += window.pixel(x, y) == qRgb(0, 0, 255);
    EXPECT_GT(blue, 500);
}

namespace {

// A PDF without the fields that tell when (and as which run of the writer) it was made: the creation
// date in the document information and the dates and ids of its XMP metadata.
std::string withoutPdfDates(std::string pdf)
{
    for (const std::regex& field :
         {std::regex(R"(/CreationDate \(D:[^)]*\))"), std::regex(R"(<xmp:(CreateDate|ModifyDate|MetadataDate)>[^<]*<)"),
          std::regex(R"(<xmpMM:(DocumentID|InstanceID)>[^<]*<)")})
        pdf = std::regex_replace(pdf, field, "$1");
    // The cross-reference table's offsets follow the lengths of what was taken out above.
    pdf = std::regex_replace(pdf, std::regex(R"(\n\d{10} \d{5} n)"), "\nOFFSET");
    return std::regex_replace(pdf, std::regex(R"(startxref\n\d+)"), "startxref");
}

// What the one figure writer puts into every file beside the picture: title, creator, description and
// resolution, as text to compare.
std::string metadataOf(const std::filesystem::path& file)
{
    const std::string bytes = k2d::testing::readFile(file);
    const std::string extension = file.extension().string();
    auto found = [&](const char* pattern) {
        std::smatch match;
        return std::regex_search(bytes, match, std::regex(pattern)) ? match.str(0) : std::string("none");
    };
    if (extension == ".png") {
        const QImage image(QString::fromStdString(file.string()));
        return image.text("Title").toStdString() + "|" + image.text("Software").toStdString();
    }
    if (extension == ".svg")
        return found("<title>[^<]*</title>") + found("<desc>[^<]*</desc>");
    if (extension == ".pdf")
        return found(R"(/Title \([^)]*\))") + found(R"(/Creator \([^)]*\))");
    const auto played = k2d::testing::playEmf(std::vector<char>(bytes.begin(), bytes.end()));
    return QString::fromStdU16String(played.description).toStdString();
}

} // namespace

// The display window and k2dplot write one figure of one frame: the same file in every format (a PDF but
// for the time it was made), through the one figure writer; the window's "Save Plot" of that frame carries
// the same title, creator and description.
TEST_F(MoviePlayback, TheWindowAndK2dplotWriteTheSameFigureInEveryFormat)
{
    const std::filesystem::path tool = std::filesystem::path(K2D_BUILD_DIR) / "bin" / "k2dplot";
    const std::string movie = writeMovie("case.mvi", 3);
    const char* const names[] = {"plot.png", "plot.svg", "plot.pdf", "plot.emf", "plot.wmf"};
    const std::filesystem::path fromTool = home.path() / "tool", fromWindow = home.path() / "window";
    std::filesystem::create_directories(fromTool);
    std::filesystem::create_directories(fromWindow);
    for (const char* name : names)
        ASSERT_EQ(std::system(("\"" + tool.string() + "\" render \"" + movie + "\" --out \"" +
                               (fromTool / name).string() + "\" --size 900x600 --frame 1 >/dev/null 2>&1")
                                  .c_str()),
                  0)
            << name;

    // The first frame stays on show for the whole interval while every figure is written.
    k2d::movie::kMovieSpeed.write(8000);
    form->resize(900, 600);
    form->show();
    openMovie(movie);
    ASSERT_TRUE(waitUntil([this] { return currentFrame() == 1; }));
    form->plot().showLegend() = false;
    form->plot().showColourBar() = false;
    for (const char* name : names) {
        std::error_code error;
        const std::string path = (fromWindow / name).string();
        ASSERT_TRUE(k2d::figures::writeFigure(k2d::figures::clientFigure(form->plot(), 900, 600),
                                              *k2d::figures::formatOfName(path), path, error))
            << name << ": " << error.message();
    }
    // "Save Plot" frames its figure otherwise (the drawing's bounds at three times the screen's pixels),
    // but writes it with the same metadata.
    const std::filesystem::path saved = home.path() / "saved";
    std::filesystem::create_directories(saved);
    for (const char* name : names) {
        const std::string path = (saved / name).string();
        ASSERT_TRUE(form->exportCommands().savePlot(path, k2d::display::savePlotType(1, path))) << name;
    }
    ASSERT_EQ(currentFrame(), 1) << "the figures were written after the next frame came";
    k2d::movie::kMovieSpeed.write(0);
    form->Stop1Click();
    ASSERT_TRUE(waitForMovieEnd());

    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::string window = k2d::testing::readFile(fromWindow / name), tool = k2d::testing::readFile(fromTool / name);
        ASSERT_GT(window.size(), 1000u);
        if (std::string(name) == "plot.pdf") {
            EXPECT_NE(window.find("/CreationDate"), std::string::npos);
            window = withoutPdfDates(window);
            tool = withoutPdfDates(tool);
        }
        EXPECT_TRUE(window == tool) << "the files differ";
        if (std::string(name) != "plot.wmf") {
            EXPECT_EQ(metadataOf(saved / name), metadataOf(fromTool / name));
        }
    }
    EXPECT_NE(metadataOf(saved / "plot.emf").find(k2d::figures::creatorName()), std::string::npos);
}
