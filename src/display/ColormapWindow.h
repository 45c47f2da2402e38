// SPDX-License-Identifier: GPL-3.0-or-later
// The colour-map window: shapes the colour map of the display window it is bound to with a control
// point in its preview, gray, colour and bi-colour mappings, inverse, reverse and colour levels.
// One window exists at most; it stays on top and writes straight into the bound window's tables.
#pragma once

#include "fields/ColourMaps.h"
#include "plot/DATAPARAS.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace k2d::display {

class ColormapPreview;

// Top left (global pixels) for a window of `size` inside the top right corner of `owner` (its global
// rectangle), `margin` pixels in; kept inside `workArea` and never above the owner's top.
QPoint placeInsideTopRight(const QRect& owner, const QSize& size, const QRect& workArea, int margin = 8);

class TColormapWindow : public QWidget {
    Q_OBJECT
public:
    // The one window, created on first use.
    static TColormapWindow& instance();
    static bool exists();

    // Binds the window to a display window's plot parameters; `changed` repaints that window. The
    // binding ends (and the window hides) when `owner` is destroyed.
    void bind(plot::DATAPARAS& paras, std::function<void()> changed, QWidget* owner);
    bool isBound() const { return m_paras != nullptr; }
    // Shows and raises the window; the first time for an owner it is placed inside the owner's top right
    // corner, clear of the frame's menus and tool bars (a window without a place opens at the screen's
    // top left, over the menu bar, and catches its clicks).
    void showFor(QWidget* owner);

    // Commands, as their controls run them.
    void setColour(bool on);
    void setGray(bool on);
    void InverseClick();
    void ReverseClick();
    void ResetClick();
    void setBiColour(bool on);
    void setColourLevels(const std::string& text);
    void setMinColour(device::COLORREF colour);
    void setMaxColour(device::COLORREF colour);
    // The control point (preview pixels) as a press, drag or release sets it.
    void setControlPoint(int x, int y);

    const fields::ColourTable& red() const { return m_red; }
    const fields::ColourTable& green() const { return m_green; }
    const fields::ColourTable& blue() const { return m_blue; }
    QCheckBox* colourBox() const { return m_colour; }
    QCheckBox* grayBox() const { return m_gray; }
    QCheckBox* biColourBox() const { return m_biColour; }
    QLineEdit* levelsEdit() const { return m_levels; }

private:
    TColormapWindow();
    fields::ColourTables tables() { return {m_red, m_green, m_blue}; }
    void applyControlPoint();
    void publish();
    void refreshBoxes();
    fields::Rgb minColour() const { return fields::entryOf(const_cast<TColormapWindow*>(this)->tables(), 0); }
    fields::Rgb maxColour() const { return fields::entryOf(const_cast<TColormapWindow*>(this)->tables(), 255); }

    fields::ColourTable m_red{}, m_green{}, m_blue{};
    fields::Rgb m_minColour{0, 0, 0}, m_maxColour{255, 255, 255};
    int m_controlX = 128, m_controlY = 128;
    plot::DATAPARAS* m_paras = nullptr;
    std::function<void()> m_changed;
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_placedFor; // the owner the window was last placed beside
    bool m_updating = false;

    ColormapPreview* m_preview = nullptr;
    QCheckBox* m_colour = nullptr;
    QCheckBox* m_gray = nullptr;
    QCheckBox* m_inverse = nullptr;
    QCheckBox* m_reverse = nullptr;
    QCheckBox* m_reset = nullptr;
    QCheckBox* m_biColour = nullptr;
    QToolButton* m_minBox = nullptr;
    QToolButton* m_maxBox = nullptr;
    QPushButton* m_minButton = nullptr;
    QPushButton* m_maxButton = nullptr;
    QLineEdit* m_levels = nullptr;

    friend class ColormapPreview;
};

} // namespace k2d::display
