// SPDX-License-Identifier: GPL-3.0-or-later
// The frame's tool bar 6: the image and contour buttons and the field buttons ("Dto", "Dx", "Dy",
// major and minor principal stress, "FS", "FSs", "FSt", "Cx", "Cy", "Cr" and the tangential
// conductivity), routed to the display window's field commands and mirroring their state.
#pragma once

#include "platform/SettingKey.h"

#include <QObject>
#include <QPointer>

#include <array>

class QAction;
class QMainWindow;
class QToolBar;

namespace k2d::display {
class TDrawForm;
}

namespace k2d::app {

inline const platform::SettingKey<bool> kViewDispDX{"WorkingWnd", "ViewDispDX", true};
inline const platform::SettingKey<int> kViewStressImage{"WorkingWnd", "ViewStressImage", 1};

class FieldToolBar : public QObject {
    Q_OBJECT
public:
    // Adds the tool bar to the frame (hidden until a display window is active) and restores the
    // displacement and stress buttons from the settings.
    explicit FieldToolBar(QMainWindow& frame);

    QToolBar* toolBar() const { return m_toolBar; }
    // Routes the buttons to this display window (null: none) and takes over the restored buttons.
    void bind(display::TDrawForm* form);
    // Saves "ViewDispDX" and "ViewStressImage".
    void saveSettings() const;

    QAction* imageButton() const { return m_image; }
    QAction* contourButton() const { return m_contours; }
    // The button of a field (plot::FieldIndex); null for the maximum shear stress, which has none.
    QAction* fieldButton(int field) const;

private:
    void refresh();

    QToolBar* m_toolBar = nullptr;
    QAction* m_image = nullptr;
    QAction* m_contours = nullptr;
    std::array<QAction*, 13> m_fields{};
    QPointer<display::TDrawForm> m_form;
    bool m_dx = true;
    int m_stress = 1;
};

} // namespace k2d::app
