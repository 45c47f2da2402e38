#include "platform/qt/CRegGeometry.h"

#include "platform/Settings.h"

#include <utility>

namespace k2d::platform {

namespace {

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

void CRegGeometry::restorePosition() const
{
    if (QWidget* form = target()) {
        const int left = settings::readInteger(m_section, "Left", form->x());
        const int top = settings::readInteger(m_section, "Top", form->y());
        form->move(left, top);
    }
}

void CRegGeometry::restoreSize() const
{
    if (QWidget* form = target()) {
        const int width = settings::readInteger(m_section, "Width", form->width());
        const int height = settings::readInteger(m_section, "Height", form->height());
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
        settings::writeInteger(m_section, "Left", form->x());
        settings::writeInteger(m_section, "Top", form->y());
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
