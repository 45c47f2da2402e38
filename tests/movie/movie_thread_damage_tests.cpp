// SPDX-License-Identifier: GPL-3.0-or-later
// The movie thread with damaged files: the host is told once, with the reader's text; a file with nothing
// to show ends the playback, one damaged half-way plays its sound frames.
#include "movie/MovieThread.h"

#include "../support/MovieFixture.h"
#include "../support/TempHome.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using k2d::records::ResultArrays;
using k2d::records::ResultCapacities;
using k2d::movie::MovieButtons;
using k2d::movie::TMovieThread;
using k2d::testing::MovieFixture;
using k2d::testing::MovieFixtureFrame;
using k2d::testing::sampleMovieFrame;

namespace {

// Plays small movie files through a running TMovieThread and checks what its host is told about
// damage. Each case saves a fixture to a temporary folder, and play() then starts the thread and
// handles Qt events until it has finished. DamageHost records what the thread tells it, and the
// expectations read those records afterwards. A file with nothing to show must end without a
// loaded frame, while the others run until the test asks them to stop.
const ResultCapacities kSmall{4, 2, 2};

class DamageHost : public k2d::movie::MovieHost {
public:
    // Set by play() while the playback is still running and polled through stopRequested(), hence
    // the atomic.
    std::atomic<bool> stop{false};
    std::vector<std::string> damage;
    int framesLoaded = 0;
    bool ended = false;
    // Same capacities as play() hands to the thread, so both sides agree on the array sizes.
    ResultArrays arrays{kSmall};

    bool stopRequested() const override { return stop; }
    MovieButtons buttons() const override { return {}; }
    ResultArrays& movieArrays() override { return arrays; }
    void moviePlaybackStarted(const std::string&) override {}
    void moviePlaybackEnded() override { ended = true; }
    void clearEmissionHistory() override {}
    void appendEmissions(const KELVOR2D_AE*, int32_t) override {}
    void removeLastEmissions(std::size_t) override {}
    void movieFrameLoaded() override { ++framesLoaded; }
    void layoutAndRepaintNow() override {}
    void setMoviePlotTitle(const std::string&) override {}
    void movieLog(const std::string&) override {}
    void recomputeMovieRanges(bool) override {}
    void followRunToPause() override {}
    void setPreviousFrameEnabled(bool) override {}
    void setNextFrameEnabled(bool) override {}
    void forwardToPause() override {}
    void clearPreviousRequest() override {}
    void clearNextRequest() override {}
    void movieFileDamaged(const std::string& message) override { damage.push_back(message); }
};

// Plays `path` until the thread ends by itself or, with `stopAfter`, until that many frames were loaded.
void play(DamageHost& host, const std::string& path, int stopAfter = 0)
{
    TMovieThread thread(host, path, 3, 0, kSmall);
    thread.start();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!thread.isFinished() && std::chrono::steady_clock::now() < end) {
        // Lets events waiting for this thread run for about 5 ms at most, then the loop checks its
        // conditions again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // With stopAfter at 0 no stop is requested here, so only the thread's own end or the ten
        // seconds leave the loop.
        if (stopAfter > 0 && host.framesLoaded >= stopAfter)
            host.stop = true;
    }
    // Also reached when the time ran out. The thread is a local object, so it has to finish before
    // play() returns and destroys it.
    host.stop = true;
    while (!thread.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

TEST(MovieThreadDamage, TheHostIsToldOnceAndAFileWithNothingToShowEnds)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    MovieFixtureFrame damaged = sampleMovieFrame(3);
    // Damages the element at index 0, which the message counts from one as "number 1".
    damaged.geometry[0].x1 = nan;
    struct Case {
        const char* name;
        MovieFixture movie;
        const char* message; // empty: no report
        bool endsByItself;
    };
    Case cases[] = {
        {"window not a number", MovieFixture(3, {nan, 1, 0, 1}).sampleFrames(2), "its window is not a range", true},
        {"first frame damaged", MovieFixture(3).frame(damaged), "an element (number 1)", true},
        {"damaged after two sound frames", MovieFixture(3).sampleFrames(2).frame(damaged), "an element (number 1)",
         false},
        {"sound movie", MovieFixture(3).sampleFrames(2), "", false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        k2d::testing::TempFolder folder;
        const std::string path = (folder.path() / "movie.mvi").string();
        c.movie.save(path);
        DamageHost host;
        // Both endless movies hold two sound frames, so six loaded frames need three passes over
        // them.
        play(host, path, c.endsByItself ? 0 : 6);
        EXPECT_TRUE(host.ended);
        if (*c.message == '\0') {
            EXPECT_TRUE(host.damage.empty());
        } else {
            ASSERT_EQ(host.damage.size(), 1u) << "once per playback";
            // rfind with position 0 matches only at the start, so the message must begin with the
            // path.
            EXPECT_EQ(host.damage[0].rfind("the movie " + path, 0), 0u) << host.damage[0];
            EXPECT_NE(host.damage[0].find(c.message), std::string::npos) << host.damage[0];
        }
        if (c.endsByItself)
            EXPECT_EQ(host.framesLoaded, 0);
        else
            EXPECT_GE(host.framesLoaded, 6) << "the sound frames play over and over";
    }
}
