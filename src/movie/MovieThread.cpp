// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie/MovieThread.h"

#include "movie/MovieGrid.h"
#include "movie/MovieReader.h"
#include "platform/qt/UiThreadCall.h"

#include <algorithm>
#include <filesystem>
#include <thread>
#include <utility>

namespace k2d::movie {

namespace {

// How often step mode looks at the buttons and requests.
constexpr std::chrono::milliseconds kStepPoll{5};
// Longest single sleep, so that a stop request is seen soon.
constexpr std::chrono::milliseconds kSleepSlice{10};
// A file without one readable frame is retried no faster than this, so it does not burn a core.
constexpr std::chrono::milliseconds kEmptyPassPause{50};

std::string frameLine(int frame) { return "Movie Frame = " + std::to_string(frame); }

} // namespace

TMovieThread::TMovieThread(MovieHost& host, std::string path, int version, int intervalMs,
                           records::ResultCapacities capacities, QObject* parent)
    : QThread(parent),
      m_host(host),
      m_path(std::move(path)),
      m_version(version),
      m_intervalMs(std::max(intervalMs, 0)),
      m_capacities(capacities)
{
}

TMovieThread::~TMovieThread()
{
    wait();
    // QThread's own end-of-thread signalling is not visible to race checkers; this load pairs with the
    // store at the end of run(), so everything the body did happens before the object goes away.
    if (m_started.load(std::memory_order_acquire))
        while (!m_bodyDone.load(std::memory_order_acquire))
            yieldCurrentThread();
}

void TMovieThread::onUiThread(const std::function<void()>& work) const { platform::callOnUiThread(work); }

void TMovieThread::sleepUntil(Clock::time_point until) const
{
    while (!m_host.stopRequested()) {
        const Clock::time_point now = Clock::now();
        if (now >= until)
            return;
        std::this_thread::sleep_for(std::min<Clock::duration>(until - now, kSleepSlice));
    }
}

void TMovieThread::run()
{
    m_started.store(true, std::memory_order_release);
    m_staged = std::make_unique<records::ResultArrays>(m_capacities);
    while (!m_host.stopRequested()) {
        if (!playFile())
            break;
    }
    onUiThread([this] { m_host.moviePlaybackEnded(); });
    m_staged.reset();
    m_bodyDone.store(true, std::memory_order_release);
}

bool TMovieThread::playFile()
{
    MovieReader reader;
    if (!reader.open(m_path, m_version) || !reader.readHeader(m_staged->header)) {
        reportDamage(reader);
        return false;
    }

    const std::string fileName = std::filesystem::path(m_path).filename().string();
    onUiThread([&] {
        copyMovieWindow(m_staged->header, m_host.movieArrays().header);
        m_host.moviePlaybackStarted(fileName);
    });

    m_frameOffsets.assign(1, reader.position());
    m_emissionCounts.clear();
    bool framesInPass = false;
    while (!m_host.stopRequested()) {
        if (!readNextFrame(reader, true)) {
            // A movie whose first frame is damaged has nothing to show: the playback ends (reported).
            if (!framesInPass && frameNumber() == 0 && !reader.error().empty())
                return false;
            // A movie of one or two frames would otherwise never be drawn at all.
            if (framesInPass && frameNumber() <= 2)
                onUiThread([&] { m_host.layoutAndRepaintNow(); });
            if (!framesInPass)
                sleepUntil(Clock::now() + std::max<Clock::duration>(std::chrono::milliseconds(m_intervalMs.load()),
                                                                      kEmptyPassPause));
            restart(reader);
            framesInPass = false;
            continue;
        }
        framesInPass = true;
        const int frame = frameNumber();
        onUiThread([&] {
            m_host.setMoviePlotTitle(records::runTitle(m_host.movieArrays().header));
            m_host.movieLog(frameLine(frame));
            m_host.recomputeMovieRanges(frame == 2);
            m_host.followRunToPause();
        });
        stepMode(reader);
    }
    reader.close();
    return true;
}

void TMovieThread::restart(MovieReader& reader)
{
    reader.seek(m_frameOffsets.front());
    m_frameOffsets.resize(1);
    m_emissionCounts.clear();
}

void TMovieThread::reportDamage(const MovieReader& reader)
{
    // Once per playback: a movie damaged half-way is still played up to the damage, over and over.
    if (reader.error().empty() || m_damageReported)
        return;
    m_damageReported = true;
    const std::string message = reader.error();
    onUiThread([&] { m_host.movieFileDamaged(message); });
}

bool TMovieThread::readNextFrame(MovieReader& reader, bool wait)
{
    if (!reader.readFrame(*m_staged)) {
        reportDamage(reader);
        return false;
    }
    m_frameOffsets.push_back(reader.position());
    if (wait && m_haveLastFrame)
        sleepUntil(m_lastFrameTime + std::chrono::milliseconds(m_intervalMs.load()));
    m_lastFrameTime = Clock::now();
    m_haveLastFrame = true;

    const int frame = frameNumber();
    if (frame <= 2)
        m_emissionCounts.assign(1, 0);
    onUiThread([&] {
        records::ResultArrays& arrays = m_host.movieArrays();
        copyMovieFrame(*m_staged, arrays, m_version);
        takeSamplingGrid(arrays);
        if (frame <= 2)
            m_host.clearEmissionHistory();
        const int32_t count = arrays.emissionCount();
        m_host.appendEmissions(arrays.emissions.data(), count);
        m_emissionCounts.push_back(count);
        m_host.movieFrameLoaded();
        // Frames 1 and 2 of a pass are loaded without a repaint of their own.
        if (frame >= 3)
            m_host.layoutAndRepaintNow();
    });
    return true;
}

void TMovieThread::stepMode(MovieReader& reader)
{
    bool stepping = false;
    while (!m_host.stopRequested()) {
        const MovieButtons buttons = m_host.buttons();
        if (stepping && buttons.runDown) {
            // Pressing Run released Pause; the Pause command keeps the menu's check mark in step.
            onUiThread([this] { m_host.forwardToPause(); });
            break;
        }
        if (!buttons.pauseDown)
            break;
        if (!stepping) {
            stepping = true;
            onUiThread([this] {
                m_host.setPreviousFrameEnabled(true);
                m_host.setNextFrameEnabled(true);
            });
        }
        if (buttons.nextRequested)
            stepNext(reader);
        if (buttons.previousRequested && !m_host.stopRequested())
            stepPrevious(reader);
        std::this_thread::sleep_for(kStepPoll);
    }
    if (!m_host.stopRequested()) {
        onUiThread([this] {
            m_host.setPreviousFrameEnabled(false);
            m_host.setNextFrameEnabled(false);
        });
    }
}

void TMovieThread::stepNext(MovieReader& reader)
{
    const bool read = readNextFrame(reader, false);
    if (!read) {
        // A step past the last frame does nothing: the frame on show stays, and the request is dropped,
        // so that it cannot fire later (after a Previous, it would jump forward again).
        reader.seek(m_frameOffsets.back());
    }
    const int frame = frameNumber();
    onUiThread([&] {
        m_host.clearNextRequest();
        if (read) {
            m_host.setNextFrameEnabled(true);
            m_host.recomputeMovieRanges(false);
            m_host.movieLog(frameLine(frame));
        } else {
            m_host.setNextFrameEnabled(false);
        }
        m_host.setPreviousFrameEnabled(true);
    });
}

void TMovieThread::stepPrevious(MovieReader& reader)
{
    const int frame = frameNumber();
    if (frame <= 2) {
        onUiThread([&] {
            m_host.setPreviousFrameEnabled(false);
            m_host.setNextFrameEnabled(true);
            m_host.clearPreviousRequest();
            m_host.movieLog(frameLine(frame));
        });
        return;
    }

    reader.seek(m_frameOffsets[std::size_t(frame - 2)]);
    m_frameOffsets.resize(std::size_t(frame - 1));
    // Frames c and c - 1 leave the history; reading c - 1 again puts its events back.
    std::size_t removed = 0;
    for (int i = 0; i < 2 && m_emissionCounts.size() > 1; ++i) {
        removed += std::size_t(std::max(m_emissionCounts.back(), 0));
        m_emissionCounts.pop_back();
    }
    onUiThread([&] { m_host.removeLastEmissions(removed); });

    if (!readNextFrame(reader, false))
        reader.seek(m_frameOffsets.back());
    const int shown = frameNumber();
    onUiThread([&] {
        m_host.setPreviousFrameEnabled(true);
        m_host.recomputeMovieRanges(false);
        m_host.setNextFrameEnabled(true);
        m_host.clearPreviousRequest();
        m_host.movieLog(frameLine(shown));
    });
}

} // namespace k2d::movie
