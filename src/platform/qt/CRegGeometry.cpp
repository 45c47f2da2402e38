// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/CRegGeometry.h"

#include "platform/Settings.h"

#include <utility>

namespace k2d::platform {

namespace {

// The largest window side the X protocol can describe.
constexpr int kMaxRestoredSize = 32767;

QWidget* topLevelForm(QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && widget->isWindow() ? widget : nullptr;
}

} // namespace

CRegGeometry::CRegGeometry(QObject* form, std::string fileName, std::string section)
    : m_form(topLevelForm(form))
    , m_fileName(std::move(fileName))
    , m_section(std::move(section))
{
}

QWidget* CRegGeometry::target() const
{
    return m_section.empty() ? nullptr : m_form.data();
}

// Positions are those of the client area on both ways: a window's frame is known only once the window
// manager has decorated it, so saving the frame's corner and restoring it as the client's would move the
// window by its title bar at every start.
void CRegGeometry::restorePosition() const
{
    if (QWidget* form = target()) {
        const QRect now = form->geometry();
        const int left = settings::readInteger(m_section, "Left", now.x());
        const int top = settings::readInteger(m_section, "Top", now.y());
        form->setGeometry(QRect(QPoint(left, top), now.size()));
    }
}

void CRegGeometry::restoreSize() const
{
    if (QWidget* form = target()) {
        const int width = settings::readInteger(m_section, "Width", form->width());
        const int height = settings::readInteger(m_section, "Height", form->height());
        // A size no window system takes (a hand-edited or damaged file) would leave an invisible or
        // unusable window: the form keeps its own size then.
        if (width < 1 || height < 1 || width > kMaxRestoredSize || height > kMaxRestoredSize)
            return;
        form->resize(width, height);
    }
}

void CRegGeometry::restoreGeometry() const
{
    restorePosition();
    restoreSize();
}

void CRegGeometry::savePosition() const
{
    if (QWidget* form = target()) {
        settings::writeInteger(m_section, "Left", form->geometry().x());
        settings::writeInteger(m_section, "Top", form->geometry().y());
    }
}

void CRegGeometry::saveSize() const
{
    if (QWidget* form = target()) {
        settings::writeInteger(m_section, "Width", form->width());
        settings::writeInteger(m_section, "Height", form->height());
    }
}

void CRegGeometry::saveGeometry() const
{
    savePosition();
    saveSize();
}

} // namespace k2d::platform
