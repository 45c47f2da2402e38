// SPDX-License-Identifier: GPL-3.0-or-later
// The movie thread of one playback: reads a movie file frame by frame into its display window, waits the
// frame interval between frames, starts again at frame 1 at the end, and steps frame by frame while the
// frame's Pause button is down. Every change to the window is carried out on the user-interface thread
// while this thread waits for it.
#pragma once

#include "records/ResultArrays.h"
#include "records/ResultCapacities.h"
#include "movie/MovieHost.h"
#include "movie/MovieSpeed.h"
#include "platform/SettingKey.h"

#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace k2d::movie {

class MovieReader;


class TMovieThread : public QThread {
public:
    // Plays `path`, a movie of `version` 0..3, into `host`, which must outlive the thread. `intervalMs`
    // is the time between frames (negative counts as 0); `capacities` are those of the host's arrays.
    // Nothing runs before start().
    TMovieThread(MovieHost& host, std::string path, int version, int intervalMs,
                 records::ResultCapacities capacities, QObject* parent = nullptr);
    // Waits for the thread. Since the thread waits for the user-interface thread, destroy it there only
    // once it has finished.
    ~TMovieThread() override;

    const std::string& path() const { return m_path; }
    int version() const { return m_version; }
    int intervalMs() const { return m_intervalMs.load(); }
    // A new frame interval from the UI thread; the next wait takes it.
    void setIntervalMs(int intervalMs) { m_intervalMs = intervalMs < 0 ? 0 : intervalMs; }

protected:
    void run() override;

private:
    using Clock = std::chrono::steady_clock;

    std::atomic<bool> m_started{false};
    std::atomic<bool> m_bodyDone{false};

    // One pass over the file until the stop request; false when the file or its header cannot be read.
    bool playFile();
    // Reads the next frame into the host; with `wait` first lets the frame interval pass.
    bool readNextFrame(MovieReader& reader, bool wait);
    // Polls the step requests while the frame's Pause button is down.
    void stepMode(MovieReader& reader);
    void stepNext(MovieReader& reader);
    void stepPrevious(MovieReader& reader);
    void restart(MovieReader& reader);
    // Tells the host, once, what is wrong with the file when the reader failed on damage.
    void reportDamage(const MovieReader& reader);
    // Sleeps until `until` or until the stop request, whichever comes first.
    void sleepUntil(Clock::time_point until) const;
    void onUiThread(const std::function<void()>& work) const;
    // Frames read in this pass: the length of the frame offsets less 1.
    int frameNumber() const { return int(m_frameOffsets.size()) - 1; }

    MovieHost& m_host;
    const std::string m_path;
    const int m_version;
    std::atomic<int> m_intervalMs;
    const records::ResultCapacities m_capacities;

    // Frames are read here first and handed to the window on its own thread, so the window never sees
    // a record being written and a broken frame never reaches it.
    std::unique_ptr<records::ResultArrays> m_staged;
    // Entry 0: start of frame 1; entry k: end of frame k.
    std::vector<int64_t> m_frameOffsets;
    // Emission records each frame added to the window's history, after a leading 0.
    std::vector<int32_t> m_emissionCounts;
    Clock::time_point m_lastFrameTime;
    bool m_haveLastFrame = false;
    bool m_damageReported = false;
};

} // namespace k2d::movie
