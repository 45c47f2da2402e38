// SPDX-License-Identifier: GPL-3.0-or-later
// Reading movie files of all four versions: header, frames, titles, broken and truncated files.
#include "records/ResultArrays.h"
#include "movie/MovieKind.h"
#include "movie/MovieReader.h"

#include "../support/ChildProcess.h"
#include "../support/MovieFixture.h"
#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <limits>
#include <string>

#include <sys/stat.h>

using k2d::records::ResultArrays;
using k2d::records::ResultCapacities;
using k2d::movie::MovieReader;
using k2d::testing::MovieFixture;
using k2d::testing::MovieFixtureFrame;
using k2d::testing::sampleMovieFrame;

namespace {

// Small arrays, so that a count above the capacity takes a handful of records.
const ResultCapacities kSmall{4, 2, 2}; // geometry and AE 4, stress 8, joints 8, conductivity 8

// Gives the tests a scratch folder and one way to put a generated movie into it. They describe the
// movie with MovieFixture, save it, open it with the version it was built for, and call readHeader
// before the first readFrame, because frames are read from the position the header leaves behind.
class MovieFiles : public ::testing::Test {
protected:
    // Writes to the same name on each call, so a later movie replaces the earlier one in the
    // folder. A length shorter than the movie cuts the file there; the default keeps it whole.
    std::string save(const MovieFixture& movie, std::size_t length = std::string::npos)
    {
        const std::string path = (folder.path() / "movie.mvi").string();
        movie.save(path, length);
        return path;
    }

    k2d::testing::TempFolder folder;
};

// The parameter is the movie version. Each test of this fixture runs once for each of the versions
// 0 to 3 and works out from the number which parts of a frame to expect.
class MovieVersions : public MovieFiles, public ::testing::WithParamInterface<int> {};

TEST_P(MovieVersions, HeaderSetsTheWindowItsCopyAndTheGrid)
{
    const int version = GetParam();
    ResultArrays arrays(kSmall);
    // The grid numbers are set to values the header must overwrite, while DeltaSxx is one it must
    // leave alone.
    arrays.header.GridNumX = 17;
    arrays.header.GridNumY = 23;
    arrays.header.DeltaSxx = 4.5f;

    MovieReader reader;
    ASSERT_TRUE(reader.open(save(MovieFixture(version).sampleFrames(1)), version));
    ASSERT_TRUE(reader.readHeader(arrays.header));
    const KELVOR2DRUNHEADER& h = arrays.header;
    EXPECT_FLOAT_EQ(h.WindowXMin, -1.0f);
    EXPECT_FLOAT_EQ(h.WindowXMax, 3.0f);
    EXPECT_FLOAT_EQ(h.WindowYMin, -2.0f);
    EXPECT_FLOAT_EQ(h.WindowYMax, 4.0f);
    const float copy[4] = {-1.0f, -2.0f, 3.0f, 4.0f}; // xmin, ymin, xmax, ymax
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(h.WindowCopy[i], copy[i]) << i;
    // The file does not supply the grid here: reading the header puts 60 x 60 in place of the 17 x
    // 23 set above, the same default that takeSamplingGrid keeps when it finds no regular grid.
    EXPECT_EQ(h.GridNumX, 60);
    EXPECT_EQ(h.GridNumY, 60);
    EXPECT_EQ(h.CycleLimit, 1000);
    EXPECT_FLOAT_EQ(h.DeltaSxx, 4.5f);
    // The window record takes 24 bytes. From version 1 on, 20 bytes stand before it, so frame 1
    // starts at byte 44, and in version 0 at byte 24.
    EXPECT_EQ(reader.position(), int64_t(version >= 1 ? 20 + 24 : 24)) << "frame 1 starts after the window";
}

TEST_P(MovieVersions, FramesFillWhatTheVersionCarriesAndLeaveTheRest)
{
    const int version = GetParam();
    const MovieFixture movie = MovieFixture(version).sampleFrames(3);
    ResultArrays arrays(kSmall);
    KELVOR2DRUNHEADER& h = arrays.header;
    // The header is filled with marker values before reading, so that a field the version does not
    // carry can be told from one that was read. The last three counts are marked as well, but
    // those must be reset when their block is absent.
    k2d::records::setRunTitle(h, "before");
    h.Sxx = 7;
    h.Syy = 7;
    h.Sxy = 7;
    h.CreepTime = 8;
    h.CreepTimeStep = 8;
    h.MaxCrackVelocity = 8;
    h.Cycle = 9;
    h.CycleCount = 10;
    h.StressCount2 = 5;
    h.JointCount = 7;
    h.ConductivityCount = 7;

    MovieReader reader;
    ASSERT_TRUE(reader.open(save(movie), version));
    ASSERT_TRUE(reader.readHeader(h));
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const float f = float(k);
        ASSERT_TRUE(reader.readFrame(arrays));
        // The position must be exactly the end of the frame, since being off by a single byte
        // would put the following frames out of step.
        EXPECT_EQ(reader.position(), int64_t(movie.frameEnd(k)));
        EXPECT_EQ(h.ElementCount, 2);
        EXPECT_EQ(h.StressCount1, 3);
        EXPECT_EQ(h.StressCount2, 0);
        // A block the version lacks gets the count zero and does not keep the 7 from before;
        // otherwise old records would be taken as part of this frame.
        EXPECT_EQ(h.JointCount, version >= 1 ? 1 : 0);
        EXPECT_EQ(h.ConductivityCount, version >= 3 ? 1 : 0);
        EXPECT_FLOAT_EQ(arrays.geometry[1].x1, f);
        EXPECT_EQ(arrays.geometry[1].state, 1);
        // The fixture derives its values from the frame number, so a frame read twice or skipped
        // is noticed: in frame 2 the second emission lies at x = 21.
        EXPECT_FLOAT_EQ(arrays.emissions[1].x, 10 * f + 1);
        EXPECT_FLOAT_EQ(arrays.stress[2].y, 2.0f);
        EXPECT_FLOAT_EQ(arrays.stress[2].sigma1, -1e6f * f);
        if (version >= 1) {
            EXPECT_FLOAT_EQ(arrays.joints[0].x, f);
        }
        if (version >= 3) {
            EXPECT_FLOAT_EQ(arrays.conductivity[0].cx, f);
        }
        if (version >= 2) {
            EXPECT_EQ(k2d::records::runTitle(h), "frame " + std::to_string(k));
            EXPECT_FLOAT_EQ(h.Sxx, f);
            EXPECT_FLOAT_EQ(h.Syy, 2 * f);
            EXPECT_FLOAT_EQ(h.Sxy, 3 * f);
            EXPECT_FLOAT_EQ(h.CreepTime, 0.5f * f);
            EXPECT_FLOAT_EQ(h.CreepTimeStep, 0.25f);
            EXPECT_FLOAT_EQ(h.MaxCrackVelocity, 1e-3f * f);
            EXPECT_EQ(h.Cycle, k);
            EXPECT_EQ(h.CycleCount, 5);
        } else {
            EXPECT_EQ(k2d::records::runTitle(h), "before");
            // The sums stand for six comparisons: 7 + 7 + 7 = 21, and below it 8 + 8 + 8 = 24, as
            // long as no field was touched.
            EXPECT_FLOAT_EQ(h.Sxx + h.Syy + h.Sxy, 21.0f);
            EXPECT_FLOAT_EQ(h.CreepTime + h.CreepTimeStep + h.MaxCrackVelocity, 24.0f);
            EXPECT_EQ(h.Cycle, 9);
            EXPECT_EQ(h.CycleCount, 10);
        }
    }
    EXPECT_FALSE(reader.readFrame(arrays)) << "past the last frame";

    // Back at the start of frame 2 the same frame comes again.
    ASSERT_TRUE(reader.seek(int64_t(movie.frameEnd(1))));
    // The read before the seek ran into the end of the file, so seeking back also has to make the
    // reader usable again. The end of frame 1 is where frame 2 begins.
    ASSERT_TRUE(reader.readFrame(arrays));
    EXPECT_FLOAT_EQ(arrays.geometry[0].x1, 2.0f);
}

TEST_P(MovieVersions, AFileEndingInsideAFrameReadsItsCompleteFramesOnly)
{
    const int version = GetParam();
    const MovieFixture movie = MovieFixture(version).sampleFrames(3);
    // Tries each length that ends inside frame 3, from its first byte to one short of the whole.
    // The end of frame 2 itself is left out, because a file of that length is complete.
    for (std::size_t cut = movie.frameEnd(2) + 1; cut < movie.frameEnd(3); ++cut) {
        SCOPED_TRACE(cut);
        ResultArrays arrays(kSmall);
        MovieReader reader;
        ASSERT_TRUE(reader.open(save(movie, cut), version));
        ASSERT_TRUE(reader.readHeader(arrays.header));
        ASSERT_TRUE(reader.readFrame(arrays));
        ASSERT_TRUE(reader.readFrame(arrays));
        // The cut must not spoil the two frames before it; only the third read may fail.
        ASSERT_FALSE(reader.readFrame(arrays));
    }
}

// A power cut can leave a movie whose end is zero bytes the disk never filled. Each empty frame is only a
// few dozen zero bytes, so a tail of megabytes must not read as hundreds of thousands of frames: the
// movie ends at its last written frame, and says where the zeros start.
TEST_P(MovieVersions, AZeroFilledTailEndsTheMovieAtItsLastWrittenFrame)
{
    const int version = GetParam();
    const MovieFixture movie = MovieFixture(version).sampleFrames(2);
    const std::string path = save(movie);
    // Growing a file this way fills the new part with zero bytes, here 8 x 1048576 = 8388608 of
    // them.
    std::filesystem::resize_file(path, movie.frameEnd(2) + (8u << 20));
    ResultArrays arrays(kSmall);
    MovieReader reader;
    ASSERT_TRUE(reader.open(path, version));
    ASSERT_TRUE(reader.readHeader(arrays.header));
    int frames = 0;
    // The limit of 10 ends the loop early if zero bytes should ever be accepted as frames.
    while (frames < 10 && reader.readFrame(arrays))
        ++frames;
    EXPECT_EQ(frames, 2);
    // The byte named in the message is the end of frame 2, the place where a third frame would
    // have started.
    EXPECT_EQ(reader.error(), "the movie " + path + " is damaged at byte " + std::to_string(movie.frameEnd(2))
                                  + ": the file goes on in zero bytes where a frame would start (its end was "
                                    "never written)");
}

INSTANTIATE_TEST_SUITE_P(AllVersions, MovieVersions, ::testing::Values(0, 1, 2, 3));

// A pipe or a device named as a movie: the open neither blocks nor reads a device that never ends.
TEST_F(MovieFiles, APipeOrADeviceIsRefusedAtOnce)
{
    const auto pipe = folder.path() / "pipe.mvi";
    // Opening a pipe for reading normally waits until someone opens it for writing. Nobody does so
    // here, so a plain open would hang.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto device = folder.path() / "zero.mvi";
    // The device is reached through a link with a movie's file name, so the check has to look at
    // what the link leads to.
    std::filesystem::create_symlink("/dev/zero", device);
    for (const auto& path : {pipe, device}) {
        SCOPED_TRACE(path.string());
        EXPECT_EQ(k2d::movie::movieTest(path.string()), k2d::movie::MovieKind{});
        k2d::testing::ChildLimits limits;
        limits.timeoutSeconds = 10;
        // The open runs in a child process, so that one that blocks ends in a time-out after 10
        // seconds and does not hang the whole test run. The child reports through its return
        // value: 0 for the right refusal, 1 if the open succeeded and 2 for a wrong message.
        const int status = k2d::testing::runInChild(
            [&] {
                MovieReader reader;
                if (reader.open(path.string(), 0))
                    return 1;
                return reader.error() == "cannot open the movie " + path.string()
                                             + ": it is not a regular file (a pipe or a device)"
                           ? 0
                           : 2;
            },
            limits);
        EXPECT_EQ(status, 0) << (status == k2d::testing::kChildTimedOut ? "the open blocked" : "");
    }
}

TEST_F(MovieFiles, TitleIsCutTo159CharactersAndTrimmed)
{
    struct Case {
        std::string payload;
        std::string title;
    };
    const std::string long200 = std::string(100, 'a') + std::string(100, 'b');
    // The limit is 159 characters, so the first case keeps 100 a's and 59 b's, and a title of
    // exactly 159 stays whole. With 150 x's and 50 spaces, the 9 spaces that fit below the limit
    // must go too, and a title of spaces alone becomes empty.
    const Case cases[] = {
        {long200, std::string(100, 'a') + std::string(59, 'b')},
        {std::string(159, 'c'), std::string(159, 'c')},
        {"   padded title   ", "padded title"},
        {std::string(150, 'x') + std::string(50, ' '), std::string(150, 'x')},
        {std::string(160, ' '), ""},
        {"", ""},
    };
    // Titles are carried from version 2 on, so the older versions have nothing to test here.
    for (const int version : {2, 3}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << version << " '" << c.payload << "'");
            MovieFixtureFrame frame = sampleMovieFrame(1);
            frame.title = c.payload;
            ResultArrays arrays(kSmall);
            MovieReader reader;
            // The second frame is there to show that the whole title was passed over, including
            // the characters that were cut off. Were only 159 of 200 skipped, the records behind
            // it would be read from the wrong place.
            ASSERT_TRUE(reader.open(save(MovieFixture(version).frame(frame).frame(sampleMovieFrame(2))), version));
            ASSERT_TRUE(reader.readHeader(arrays.header));
            ASSERT_TRUE(reader.readFrame(arrays));
            EXPECT_EQ(k2d::records::runTitle(arrays.header), c.title);
            EXPECT_EQ(arrays.header.Cycle, 1) << "the records after the title are in step";
            ASSERT_TRUE(reader.readFrame(arrays));
            EXPECT_EQ(arrays.header.Cycle, 2);
        }
    }
}

TEST_F(MovieFiles, CountsTheArraysCannotHoldAndUnequalEmissionCountsFailTheFrame)
{
    struct Case {
        const char* name;
        MovieFixtureFrame frame;
        bool ok;
    };
    // Starts from a sound frame with two elements and applies one change, so that each case
    // differs from a readable frame in a single respect.
    const auto with = [](auto change) {
        MovieFixtureFrame frame = sampleMovieFrame(1, 2);
        change(frame);
        return frame;
    };
    // The limits come from kSmall: 4 for geometry and emissions, 8 for the other arrays. A frame
    // that fills them exactly must be read, and one record more must be refused. Setting a count
    // member by itself writes a count that disagrees with the records.
    const Case cases[] = {
        {"every array full", with([](MovieFixtureFrame& f) {
             f = sampleMovieFrame(1, 4);
             f.stress.resize(8);
             f.joints.resize(8);
             f.conductivity.resize(8);
         }),
         true},
        {"geometry above capacity", sampleMovieFrame(1, 5), false},
        {"emission count differs", with([](MovieFixtureFrame& f) { f.emissionCount = 1; }), false},
        {"stress above capacity", with([](MovieFixtureFrame& f) { f.stress.resize(9); }), false},
        {"joints above capacity", with([](MovieFixtureFrame& f) { f.joints.resize(9); }), false},
        {"conductivity above capacity", with([](MovieFixtureFrame& f) { f.conductivity.resize(9); }), false},
        {"negative geometry count", with([](MovieFixtureFrame& f) { f.geometryCount = -1; }), false},
        {"negative stress count", with([](MovieFixtureFrame& f) { f.stressCount = -2; }), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResultArrays arrays(kSmall);
        MovieReader reader;
        ASSERT_TRUE(reader.open(save(MovieFixture(3).frame(c.frame)), 3));
        ASSERT_TRUE(reader.readHeader(arrays.header));
        EXPECT_EQ(reader.readFrame(arrays), c.ok);
        // This also holds when the frame is refused: a 5 or a 9 left in the header would send code
        // that loops over the counts past the end of the arrays.
        EXPECT_LE(arrays.header.ElementCount, 4) << "no count beyond the capacity reaches the header";
        EXPECT_LE(arrays.header.StressCount1, 8);
        EXPECT_LE(arrays.header.JointCount, 8);
        EXPECT_LE(arrays.header.ConductivityCount, 8);
    }
}

TEST_F(MovieFiles, AnEmptyLastBlockAtTheEndOfTheFileCompletesTheFrame)
{
    MovieFixtureFrame frame = sampleMovieFrame(1);
    // A version 0 frame ends with its stress block, having neither joints nor conductivity.
    // Without stress records the file stops right after the count, and the reader must not take
    // that for a frame cut short.
    frame.stress.clear();
    ResultArrays arrays(kSmall);
    MovieReader reader;
    ASSERT_TRUE(reader.open(save(MovieFixture(0).frame(frame)), 0));
    ASSERT_TRUE(reader.readHeader(arrays.header));
    ASSERT_TRUE(reader.readFrame(arrays));
    EXPECT_EQ(arrays.header.StressCount1, 0);
    // The file holds just this one frame, so the next read has to find the end.
    EXPECT_FALSE(reader.readFrame(arrays));
}

TEST_F(MovieFiles, MissingFilesAndHeadersAreReported)
{
    MovieReader reader;
    EXPECT_FALSE(reader.open((folder.path() / "none.mvi").string(), 0));
    ResultArrays arrays(kSmall);
    // Reading a frame after a failed open has to return false. The same reader must then still be
    // able to open the next file.
    EXPECT_FALSE(reader.readFrame(arrays));

    // The window record of version 3 covers bytes 20 to 43, so a file of 30 bytes holds only its
    // first 10. The open succeeds all the same; it is readHeader that notices.
    ASSERT_TRUE(reader.open(save(MovieFixture(3), 30), 3));
    EXPECT_FALSE(reader.readHeader(arrays.header)) << "the window record is cut short";
}

TEST(MovieFrameCopy, CopiesWhatTheVersionCarriesAndKeepsTheRest)
{
    for (const int version : {0, 1, 2, 3}) {
        SCOPED_TRACE(version);
        ResultArrays from(kSmall);
        ResultArrays to(kSmall);
        from.header.ElementCount = 3;
        from.header.StressCount1 = 8;
        from.header.JointCount = 2;
        from.header.ConductivityCount = 1;
        // The marked records are the last ones their counts cover, such as stress[7] with a count
        // of 8, so a copy that stops one record early is caught.
        from.geometry[2].x1 = 5;
        from.emissions[2].x = 6;
        from.stress[7].x = 7;
        from.joints[1].x = 8;
        from.conductivity[0].cx = 9;
        from.header.Sxx = 1;
        from.header.Cycle = 2;
        from.header.CreepTime = 3;
        k2d::records::setRunTitle(from.header, "movie");
        from.header.CycleLimit = 77;
        // The target gets values of its own that differ from the source, so that a kept field can
        // be told from a copied one.
        to.header.StressCount2 = 4;
        to.header.Sxx = -1;
        to.header.Cycle = -2;
        to.header.CreepTime = -3;
        to.header.DeltaSxx = 11;
        k2d::records::setRunTitle(to.header, "window");

        k2d::movie::copyMovieFrame(from, to, version);
        EXPECT_EQ(to.header.ElementCount, 3);
        EXPECT_EQ(to.header.StressCount1, 8);
        EXPECT_EQ(to.header.StressCount2, 0);
        // The joint and conductivity counts come from the source whatever the version, even 0. The
        // version decides only about the title, the far-field stress, the cycle and the creep
        // values below.
        EXPECT_EQ(to.header.JointCount, 2);
        EXPECT_EQ(to.header.ConductivityCount, 1);
        EXPECT_FLOAT_EQ(to.geometry[2].x1, 5);
        EXPECT_FLOAT_EQ(to.emissions[2].x, 6);
        EXPECT_FLOAT_EQ(to.stress[7].x, 7);
        EXPECT_FLOAT_EQ(to.joints[1].x, 8);
        EXPECT_FLOAT_EQ(to.conductivity[0].cx, 9);
        // The 77 in the source must not arrive here, since the cycle limit is not part of a frame.
        EXPECT_EQ(to.header.CycleLimit, 1000);
        EXPECT_FLOAT_EQ(to.header.DeltaSxx, 11);
        // Versions 0 and 1 carry no title, stresses, cycle or creep time, so the target must keep
        // its own.
        const bool carried = version >= 2;
        EXPECT_EQ(k2d::records::runTitle(to.header), carried ? "movie" : "window");
        EXPECT_FLOAT_EQ(to.header.Sxx, carried ? 1 : -1);
        EXPECT_EQ(to.header.Cycle, carried ? 2 : -2);
        EXPECT_FLOAT_EQ(to.header.CreepTime, carried ? 3 : -3);
    }
}

} // namespace

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

} // namespace

// Every refusal names the file and what is wrong, so that the window can show it; the normal end of a
// movie is no error.
TEST_F(MovieFiles, DamagedFramesAreRefusedWithTheFileAndWhatIsWrong)
{
    struct Case {
        const char* name;
        // A plain function pointer, which a lambda converts to only if it captures nothing. The
        // lambdas can still use kNaN and kInf because these stand at namespace scope.
        void (*change)(MovieFixtureFrame&);
        const char* message; // part of error(); empty: the frame is read
    };
    // The messages number records from 1, so geometry[1] is reported as number 2 and stress[2] as
    // number 3. Byte 44 is where frame 1 starts, after the 20 + 24 bytes of the header, and not
    // the place of the bad value. A very large material number is accepted; only a negative one is
    // refused.
    const Case cases[] = {
        {"sound frame", [](MovieFixtureFrame&) {}, ""},
        {"absurd material number", [](MovieFixtureFrame& f) { f.geometry[0].material = 2000000000; }, ""},
        {"coordinate not a number", [](MovieFixtureFrame& f) { f.geometry[1].x2 = kNaN; },
         "is damaged at byte 44: an element (number 2) holds a value that is not a finite number"},
        {"negative material", [](MovieFixtureFrame& f) { f.geometry[0].material = -1; }, "or a negative material"},
        {"infinite emission", [](MovieFixtureFrame& f) { f.emissions[0].magnitude = kInf; }, "an emission record (number 1)"},
        {"infinite stress", [](MovieFixtureFrame& f) { f.stress[2].sigma1 = -kInf; }, "a stress record (number 3)"},
        {"joint not a number", [](MovieFixtureFrame& f) { f.joints[0].aperture = kNaN; }, "a joint record"},
        {"conductivity not a number", [](MovieFixtureFrame& f) { f.conductivity[0].cr = kNaN; }, "a conductivity record"},
        {"far-field stress not a number", [](MovieFixtureFrame& f) { f.stresses[1] = kNaN; },
         "stresses or creep values are not finite"},
        {"count above the capacity", [](MovieFixtureFrame& f) { f = sampleMovieFrame(1, 5); },
         "a frame holds 5 records where the display window holds 4 (Other Options)"},
        {"negative count", [](MovieFixtureFrame& f) { f.stressCount = -2; }, "a record count is negative (-2)"},
        {"emission count differs", [](MovieFixtureFrame& f) { f.emissionCount = 1; },
         "the frame has 2 elements but 1 emission records"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovieFixtureFrame frame = sampleMovieFrame(1, 2);
        c.change(frame);
        const std::string path = save(MovieFixture(3).frame(frame));
        ResultArrays arrays(kSmall);
        MovieReader reader;
        ASSERT_TRUE(reader.open(path, 3));
        ASSERT_TRUE(reader.readHeader(arrays.header));
        const bool read = reader.readFrame(arrays);
        // An empty message marks a frame that must be read. The false that follows it at the end
        // of the file comes with an empty error(), which is how a caller tells the end from
        // damage.
        if (*c.message == '\0') {
            EXPECT_TRUE(read) << reader.error();
            EXPECT_FALSE(reader.readFrame(arrays)) << "the end of the file";
            EXPECT_EQ(reader.error(), "") << "the end of a movie is not damage";
            continue;
        }
        EXPECT_FALSE(read);
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the message begins with the file's name.
        EXPECT_EQ(reader.error().rfind("the movie " + path, 0), 0u) << reader.error();
        EXPECT_NE(reader.error().find(c.message), std::string::npos) << reader.error();
    }
}

TEST_F(MovieFiles, WindowsThatAreNotFiniteAndShortFilesAreRefused)
{
    struct Case {
        const char* name;
        std::array<float, 4> window;
        std::size_t length;
        const char* message;
    };
    // A length of 30 leaves the first 20 bytes whole and cuts the window record, while 6 already
    // ends inside the tag. Both window cases are complete files whose values alone are at fault.
    const Case cases[] = {
        {"window not a number", {kNaN, 1, 0, 1}, std::string::npos, "its window is not a range of finite numbers"},
        {"infinite window", {-kInf, kInf, -1, 1}, std::string::npos, "its window is not a range of finite numbers"},
        {"window record cut short", {0, 1, 0, 1}, 30, "too short for a movie: its window record is missing"},
        {"tag cut short", {0, 1, 0, 1}, 6, "too short for a movie"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = save(MovieFixture(2, c.window).sampleFrames(1), c.length);
        ResultArrays arrays(kSmall);
        // The 7 is a marker: a refused header must not leave even its first window value behind.
        arrays.header.WindowXMin = 7;
        MovieReader reader;
        // Opening succeeds even for the file of 6 bytes, because the content is judged only when
        // the header is read.
        ASSERT_TRUE(reader.open(path, 2));
        EXPECT_FALSE(reader.readHeader(arrays.header));
        EXPECT_EQ(arrays.header.WindowXMin, 7.0f) << "the header is left as it was";
        EXPECT_EQ(reader.error().rfind("the movie " + path + ": ", 0), 0u) << reader.error();
        EXPECT_NE(reader.error().find(c.message), std::string::npos) << reader.error();
    }
    MovieReader reader;
    // A missing file is different: it is already refused here, and the message is available
    // without any call to readHeader.
    EXPECT_FALSE(reader.open((folder.path() / "none.mvi").string(), 0));
    EXPECT_NE(reader.error().find("cannot open the movie"), std::string::npos);
}

TEST_F(MovieFiles, AFileEndingInsideAFrameSaysSo)
{
    const MovieFixture movie = MovieFixture(1).sampleFrames(2);
    ResultArrays arrays(kSmall);
    MovieReader reader;
    // Only the last three bytes of frame 2 are missing, so frame 1 is whole and must be read
    // without complaint. The failure after it must leave a message, unlike the normal end of a
    // movie.
    ASSERT_TRUE(reader.open(save(movie, movie.frameEnd(2) - 3), 1));
    ASSERT_TRUE(reader.readHeader(arrays.header));
    ASSERT_TRUE(reader.readFrame(arrays));
    EXPECT_FALSE(reader.readFrame(arrays));
    EXPECT_NE(reader.error().find("the file ends inside a frame"), std::string::npos) << reader.error();
}
