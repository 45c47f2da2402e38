// The up-down control beside a number edit: a small vertical arrow pair whose position the edit shows.
// Typing into the edit moves the position only to a number inside the range; anything else leaves the
// last valid position.
#pragma once

#include <QScrollBar>

class QLineEdit;

namespace k2d::designer {

class UpDown : public QScrollBar {
    Q_OBJECT
public:
    UpDown(QLineEdit* buddy, int minimum, int maximum, int position, QWidget* parent);
    int position() const { return value(); }
    void setPosition(int position) { setValue(position); }

private:
    QLineEdit* m_buddy;
    bool m_fromEdit = false;
};

} // namespace k2d::designer
