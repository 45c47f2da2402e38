// The engine's movie file: a new run replaces an earlier movie only once it has a frame of its own.
#include "MovieWriter.h"
#include "movie/MovieKind.h"
#include "movie/MovieReader.h"
#include "records/ResultArrays.h"

#include "../support/ChildProcess.h"
#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using k2d::solver::MovieWriter;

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
        EXPECT_FALSE(fs::exists(dir.path() / "case1.mvi.part"));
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
        EXPECT_FALSE(fs::exists(dir.path() / "case1.mvi.part"));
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
        limit.rlim_cur = room;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        if (writer.isOpen() || writer.writeFrame(header, nullptr, nullptr, nullptr, nullptr, nullptr))
            return 2;
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(k2d::testing::readFile(movie), "an earlier run's movie");
    EXPECT_FALSE(fs::exists(dir.path() / "case1.mvi.part"));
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
        return writer.writeFrame(header, &element, &event, nullptr, nullptr, nullptr) ? 2 : 0;
    });
    ASSERT_EQ(status, 0);
    k2d::movie::MovieReader reader;
    k2d::engine::ResultArrays arrays(k2d::engine::ResultCapacities{16, 16, 16});
    ASSERT_TRUE(reader.open(movie.string(), 3));
    ASSERT_TRUE(reader.readHeader(arrays.header));
    EXPECT_TRUE(reader.readFrame(arrays));
    EXPECT_FALSE(reader.readFrame(arrays)) << "the cut frame is not read";
    EXPECT_FALSE(fs::exists(dir.path() / "case1.mvi.part"));
}
