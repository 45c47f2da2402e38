// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's movie file: a new run replaces an earlier movie only once it has a frame of its own.
#include "sim/MovieWriter.h"
#include "movie/MovieKind.h"
#include "movie/MovieReader.h"
#include "records/ResultArrays.h"

#include "../support/ChildProcess.h"
#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using k2d::solver::sim::MovieWriter;

namespace {

// Names in the folder besides the movie itself: temporaries or lock files left behind.
std::vector<std::string> leftovers(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename() != "case1.mvi")
            names.push_back(entry.path().filename().string());
    return names;
}

const std::vector<std::string> kNothing;

} // namespace

TEST(MovieWriterFile, AnEarlierMovieStaysUntilTheFirstFrameIsWritten)
{
    k2d::testing::TempFolder dir;
    const fs::path movie = dir.path() / "case1.mvi";
    const std::string earlier = "an earlier run's movie";
    k2d::testing::writeFile(movie, earlier);
    KELVOR2DRUNHEADER header{};
    header.WindowXMax = 1;
    header.WindowYMax = 1;
    KELVOR2DMODELGEOMETRY element{0, 0, 1, 0, 0, 1, 0, 1};
    KELVOR2D_AE event{0.5f, 0, -10};
    header.ElementCount = 1;

    {
        // A run that ends before its first result (stopped, or a window closed) leaves the file alone.
        MovieWriter writer;
        ASSERT_TRUE(writer.open(movie.string(), header));
        EXPECT_EQ(k2d::testing::readFile(movie), earlier);
        writer.close();
        EXPECT_EQ(k2d::testing::readFile(movie), earlier);
        EXPECT_EQ(leftovers(dir.path()), kNothing);
    }
    {
        MovieWriter writer;
        ASSERT_TRUE(writer.open(movie.string(), header));
        ASSERT_TRUE(writer.writeFrame(header, &element, &event, nullptr, nullptr, nullptr));
        // From the first frame on, the file is the new movie, and later frames go on into it.
        EXPECT_EQ(k2d::movie::movieTest(movie.string()), (k2d::movie::MovieKind{true, 3}));
        const auto oneFrame = fs::file_size(movie);
        ASSERT_TRUE(writer.writeFrame(header, &element, &event, nullptr, nullptr, nullptr));
        writer.close();
        EXPECT_GT(fs::file_size(movie), oneFrame);
        EXPECT_EQ(leftovers(dir.path()), kNothing);
    }
}

// A header that could not be written (a full disk) ends the movie at once: a frame written once there is
// room again must not move a movie without its header over the earlier one.
TEST(MovieWriterFile, AHeaderThatCannotBeWrittenEndsTheMovie)
{
    k2d::testing::TempFolder dir;
    const fs::path movie = dir.path() / "case1.mvi";
    k2d::testing::writeFile(movie, "an earlier run's movie");
    const int status = k2d::testing::runInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t room = limit.rlim_cur;
        limit.rlim_cur = 20; // the tag record fits, the window record does not
        ::setrlimit(RLIMIT_FSIZE, &limit);
        KELVOR2DRUNHEADER header{};
        header.WindowXMax = 1;
        header.WindowYMax = 1;
        MovieWriter writer;
        if (writer.open(movie.string(), header))
            return 1;
        if (writer.error() != "File too large") // the system's reason, as for a full disk
            return 3;
        limit.rlim_cur = room;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        if (writer.isOpen() || writer.writeFrame(header, nullptr, nullptr, nullptr, nullptr, nullptr))
            return 2;
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(k2d::testing::readFile(movie), "an earlier run's movie");
    EXPECT_EQ(leftovers(dir.path()), kNothing);
}

// A disk that fills up during the run: the frames written before play, the cut one is not shown.
TEST(MovieWriterFile, ADiskFullMidRunKeepsTheFramesWrittenBefore)
{
    k2d::testing::TempFolder dir;
    const fs::path movie = dir.path() / "case1.mvi";
    const int status = k2d::testing::runInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        KELVOR2DRUNHEADER header{};
        header.WindowXMax = 1;
        header.WindowYMax = 1;
        header.ElementCount = 1;
        KELVOR2DMODELGEOMETRY element{0, 0, 1, 0, 0, 1, 0, 1};
        KELVOR2D_AE event{0.5f, 0, -10};
        MovieWriter writer;
        if (!writer.open(movie.string(), header) || !writer.writeFrame(header, &element, &event, nullptr, nullptr, nullptr))
            return 1;
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = rlim_t(fs::file_size(movie) + 30); // room for part of the next frame only
        ::setrlimit(RLIMIT_FSIZE, &limit);
        header.Cycle = 2;
        if (writer.writeFrame(header, &element, &event, nullptr, nullptr, nullptr))
            return 2;
        return writer.error() == "File too large" ? 0 : 3;
    });
    ASSERT_EQ(status, 0);
    k2d::movie::MovieReader reader;
    k2d::records::ResultArrays arrays(k2d::records::ResultCapacities{16, 16, 16});
    ASSERT_TRUE(reader.open(movie.string(), 3));
    ASSERT_TRUE(reader.readHeader(arrays.header));
    EXPECT_TRUE(reader.readFrame(arrays));
    EXPECT_FALSE(reader.readFrame(arrays)) << "the cut frame is not read";
    EXPECT_EQ(leftovers(dir.path()), kNothing);
}

// Two runs of one model at once (a second program, k2dplot beside it): the second is refused while the
// first writes the movie, the first one's movie is whole, and no run lost to a kill blocks a later one.
TEST(MovieWriterFile, ASecondWriterOfTheSameMovieIsRefusedWhileTheFirstHoldsIt)
{
    k2d::testing::TempFolder dir;
    const fs::path movie = dir.path() / "case1.mvi";
    KELVOR2DRUNHEADER header{};
    header.WindowXMax = 1;
    header.WindowYMax = 1;
    header.ElementCount = 1;
    KELVOR2DMODELGEOMETRY element{0, 0, 1, 0, 0, 1, 0, 1};
    KELVOR2D_AE event{0.5f, 0, -10};
    const auto secondRun = [&] {
        MovieWriter writer;
        if (writer.open(movie.string(), header))
            return writer.writeFrame(header, &element, &event, nullptr, nullptr, nullptr) ? 1 : 2;
        return writer.error() == "another run is writing it" ? 0 : 3;
    };

    MovieWriter first;
    ASSERT_TRUE(first.open(movie.string(), header));
    // Before its first frame the movie is in a temporary of its own, made exclusively beside it.
    const std::vector<std::string> before = leftovers(dir.path());
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[0].rfind(".case1.mvi.", 0), 0u) << before[0];
    EXPECT_EQ(before[1].rfind(".case1.mvi.", 0), 0u) << before[1];
    EXPECT_EQ(k2d::testing::runInChild(secondRun), 0) << "before the first frame";
    ASSERT_TRUE(first.writeFrame(header, &element, &event, nullptr, nullptr, nullptr));
    EXPECT_EQ(k2d::testing::runInChild(secondRun), 0) << "after the first frame";
    MovieWriter sameProcess;
    EXPECT_FALSE(sameProcess.open(movie.string(), header));
    header.Cycle = 2;
    ASSERT_TRUE(first.writeFrame(header, &element, &event, nullptr, nullptr, nullptr));
    first.close();
    EXPECT_EQ(leftovers(dir.path()), kNothing);

    // The first run's movie holds both its frames.
    k2d::movie::MovieReader reader;
    k2d::records::ResultArrays arrays(k2d::records::ResultCapacities{16, 16, 16});
    ASSERT_TRUE(reader.open(movie.string(), 3));
    ASSERT_TRUE(reader.readHeader(arrays.header));
    EXPECT_TRUE(reader.readFrame(arrays));
    EXPECT_TRUE(reader.readFrame(arrays));
    EXPECT_EQ(arrays.header.Cycle, 2);
    EXPECT_FALSE(reader.readFrame(arrays));
    reader.close();

    // A writer killed while it holds the movie: its lock goes with it.
    const int killed = k2d::testing::runInChild([&] {
        static MovieWriter writer;
        if (!writer.open(movie.string(), header))
            return 1;
        ::_exit(0); // no destructor runs, as for a killed process
    });
    ASSERT_EQ(killed, 0);
    MovieWriter afterKill;
    EXPECT_TRUE(afterKill.open(movie.string(), header)) << afterKill.error();
    afterKill.close();
    EXPECT_EQ(leftovers(dir.path()), kNothing) << "the killed run's temporary is cleared away";
}
