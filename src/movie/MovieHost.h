// SPDX-License-Identifier: GPL-3.0-or-later
// What the movie thread needs of the display window that plays a movie. The two queries are called on
// the movie thread and must only read snapshots (atomics the window keeps up to date on its own
// thread); every other function is called on the user-interface thread while the movie thread waits.
#pragma once

#include "records/KelvorRecords.h"
#include "records/ResultArrays.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace k2d::movie {

// The frame's buttons and the two frame requests as the window last saw them.
struct MovieButtons {
    bool pauseDown = false;         // the frame's Pause button is down: step mode
    bool runDown = false;           // the frame's Run button is down
    bool previousRequested = false; // "Go to Previous Frame" is checked
    bool nextRequested = false;     // "Go to Next Frame" is checked
};

class MovieHost {
public:
    virtual ~MovieHost() = default;

    // Any thread.
    virtual bool stopRequested() const = 0;
    virtual MovieButtons buttons() const = 0;

    // User-interface thread only, from here on.
    // The window's header and arrays, which a movie frame is copied into.
    virtual records::ResultArrays& movieArrays() = 0;
    // The file is open: plot title = `fileName`, movie mode on, menus and frame buttons for playing.
    virtual void moviePlaybackStarted(const std::string& fileName) = 0;
    // The thread is about to end: movie mode and the stop request off, buttons and menus for idle.
    virtual void moviePlaybackEnded() = 0;

    virtual void clearEmissionHistory() = 0;
    virtual void appendEmissions(const KELVOR2D_AE* records, int32_t count) = 0;
    // Drops the last `count` entries of the emission history.
    virtual void removeLastEmissions(std::size_t count) = 0;
    // A frame was loaded: legend date is now, field grids discarded (settings kept).
    virtual void movieFrameLoaded() = 0;
    // Lays out and repaints the window, returning once painting is done.
    virtual void layoutAndRepaintNow() = 0;

    virtual void setMoviePlotTitle(const std::string& title) = 0;
    virtual void movieLog(const std::string& line) = 0;
    // The file cannot be played (header) or is damaged at a frame: `message` names the file and what is
    // wrong. Called once per playback; a window shows it to the user (a message box) and stays usable.
    // By default it goes to the log as an error line.
    virtual void movieFileDamaged(const std::string& message) { movieLog("Error: " + message); }
    virtual void recomputeMovieRanges(bool copyToModelWindow) = 0;
    // Enables the frame's Run button exactly when its Pause button is down.
    virtual void followRunToPause() = 0;
    virtual void setPreviousFrameEnabled(bool enabled) = 0;
    virtual void setNextFrameEnabled(bool enabled) = 0;
    // The Run button was pressed in step mode: the Pause command as in movie mode.
    virtual void forwardToPause() = 0;
    virtual void clearPreviousRequest() = 0;
    virtual void clearNextRequest() = 0;
};

} // namespace k2d::movie
