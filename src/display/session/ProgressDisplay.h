// SPDX-License-Identifier: GPL-3.0-or-later
// The frame's progress dialog as a run drives it. The frame implements it; every call comes from the UI
// thread.
#pragma once

namespace k2d::display {

class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;

    // The progress dialog: created on first show, shown and kept on top of all windows.
    virtual void showProgressDialog() = 0;
    // Closes the dialog if it exists.
    virtual void closeProgressDialog() = 0;
    virtual bool progressDialogExists() const = 0;
    virtual bool progressDialogVisible() const = 0;
    // Bar 1 is "Simulating", bar 2 "Plotting"; position 0..100. Ignored when the dialog does not exist.
    virtual void setProgressBar(int bar, int position) = 0;
};

} // namespace k2d::display
