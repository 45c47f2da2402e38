// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/UpDown.h"

#include "platform/TextToNumber.h"

#include <QLineEdit>

#include <algorithm>

namespace k2d::designer {

// Ties a vertical scroll bar to a number edit. Arrow steps write the position into the edit, and
// leaving the edit moves the bar, with m_fromEdit set so the typed text is not rewritten. The
// range must be set before setPosition, which clamps to it.
UpDown::UpDown(QLineEdit* buddy, int minimum, int maximum, int position, QWidget* parent)
    : QScrollBar(Qt::Vertical, parent), m_buddy(buddy)
{
    setRange(minimum, maximum);
    setPageStep(1);
    setSingleStep(1);
    setFixedHeight(buddy->sizeHint().height());
    setPosition(position);
    buddy->setText(QString::number(stepPosition()));
    connect(this, &QScrollBar::valueChanged, this, [this](int v) {
        if (!m_fromEdit)
            m_buddy->setText(QString::number(toPosition(v)));
    });
    connect(buddy, &QLineEdit::editingFinished, this, [this] {
        m_fromEdit = true;
        setPosition(this->position());
        m_fromEdit = false;
    });
}

// toPosition is its own inverse: in a range 1 to 10, position 3 gives bar value 8, and 8 gives 3.
void UpDown::setPosition(int position) { setValue(toPosition(std::clamp(position, minimum(), maximum()))); }

int UpDown::position() const
{
    const std::optional<int> typed = platform::tryStrToInt(m_buddy->text().trimmed().toStdString());
    if (typed && *typed >= minimum() && *typed <= maximum())
        return *typed;
    return stepPosition();
}

} // namespace k2d::designer
