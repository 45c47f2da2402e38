// SPDX-License-Identifier: GPL-3.0-or-later
// The up-down control beside a number edit: a small vertical arrow pair whose position the edit shows.
// The upper arrow, the Up key and the wheel turned up count up (the larger numbers lie at the top). A
// number typed into the edit becomes the position when it lies inside the range (checked when the edit
// is left and when the position is read); anything else leaves the last valid position.
#pragma once

#include <QScrollBar>

class QLineEdit;

namespace k2d::designer {

class UpDown : public QScrollBar {
    Q_OBJECT
public:
    UpDown(QLineEdit* buddy, int minimum, int maximum, int position, QWidget* parent);
    // The typed number when it is in range, else the last valid position.
    int position() const;
    void setPosition(int position);
    // The last valid position (what the arrows step from).
    int stepPosition() const { return toPosition(value()); }
    QLineEdit* buddy() const { return m_buddy; }

private:
    // A vertical scroll bar counts down towards its upper arrow; the position runs the other way.
    int toPosition(int barValue) const { return minimum() + maximum() - barValue; }

    QLineEdit* m_buddy;
    bool m_fromEdit = false;
};

} // namespace k2d::designer
