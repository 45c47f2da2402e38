#include "designer/UpDown.h"

#include "platform/TextToNumber.h"

#include <QLineEdit>

namespace k2d::designer {

UpDown::UpDown(QLineEdit* buddy, int minimum, int maximum, int position, QWidget* parent)
    : QScrollBar(Qt::Vertical, parent), m_buddy(buddy)
{
    setRange(minimum, maximum);
    setPageStep(1);
    setSingleStep(1);
    setInvertedAppearance(true); // the upper arrow counts up
    setInvertedControls(true);
    setFixedHeight(buddy->sizeHint().height());
    setValue(position);
    buddy->setText(QString::number(value()));
    connect(this, &QScrollBar::valueChanged, this, [this](int v) {
        if (!m_fromEdit)
            m_buddy->setText(QString::number(v));
    });
    connect(buddy, &QLineEdit::editingFinished, this, [this] {
        m_fromEdit = true;
        setValue(this->position());
        m_fromEdit = false;
    });
}

int UpDown::position() const
{
    const std::optional<int> typed = platform::tryStrToInt(m_buddy->text().trimmed().toStdString());
    if (typed && *typed >= minimum() && *typed <= maximum())
        return *typed;
    return value();
}

} // namespace k2d::designer
