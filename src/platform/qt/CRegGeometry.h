// SPDX-License-Identifier: GPL-3.0-or-later
// Saves and restores the position and size of a top-level form in the settings file.
#pragma once

#include <QPointer>
#include <QWidget>

#include <string>


namespace k2d::platform {

// Keys "Left" and "Top" (frame position, pixels) and "Width" and "Height" (client size, pixels)
// in one section of the settings file. Only top-level widgets qualify: for any other object, or
// an empty section, every operation does nothing. Restoring takes the form's current values as
// the defaults, so without a settings file the form stays where it is.
class CRegGeometry {
public:
    // fileName is kept for callers that pass one; every operation uses the program's settings file.
    CRegGeometry(QObject* form, std::string fileName, std::string section);

    const std::string& fileName() const { return m_fileName; }
    const std::string& section() const { return m_section; }

    void restorePosition() const;
    void restoreSize() const;
    // Position, then size.
    void restoreGeometry() const;
    void savePosition() const;
    void saveSize() const;
    // Position, then size.
    void saveGeometry() const;

private:
    // The form when it qualifies and the section is usable, else null.
    QWidget* target() const;

    QPointer<QWidget> m_form;
    std::string m_fileName;
    std::string m_section;
};

} // namespace k2d::platform
