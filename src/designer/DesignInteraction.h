// SPDX-License-Identifier: GPL-3.0-or-later
// The design window's mouse and keyboard rules: tools, selection, hover, moving and reshaping objects,
// creation on release, keyboard moves and resizes. Plain C++: the window routes its events here and
// carries out what the host interface asks for. Pixels are client pixels, model units metres.
#pragma once

#include "designer/DesignGeometry.h"
#include "model/PropertyParams.h"
#include "plot/DATAPARAS.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace k2d::designer {

// The four drawing tools; at most one is active.
enum class DesignTool { None, ArcHole, ArcDisc, Edge, Fracture };

// The pointer shapes of the design window.
enum class DesignCursor {
    Default,
    SizeAll,    // over an object
    SizeNWSE,   // over corner handle 0 or 2
    SizeNESW,   // over corner handle 1 or 3
    EndPoint    // custom cursor 3, over a start or end handle
};

// What the rules ask of the window.
class DesignHost {
public:
    virtual ~DesignHost() = default;
    virtual void setPointer(DesignCursor cursor) = 0;
    // The model or the selection changed: repaint the picture.
    virtual void pictureChanged() = 0;
    // The rubber band (rubberBand()) changed: draw it anew over the picture.
    virtual void rubberBandChanged() = 0;
    // The frame's colour button.
    virtual void setColourButtonEnabled(bool enabled) = 0;
    // A line for the message window.
    virtual void log(const std::string& line) = 0;
    // The active tool changed (menu check marks and frame buttons follow it).
    virtual void toolChanged(DesignTool tool) = 0;
};

// The feedback drawn with not-xor while a tool drags: a rectangle (arc tools) or a line (line tools).
struct RubberBand {
    bool rectangle = false;
    Point from;
    Point to;
    bool operator==(const RubberBand&) const = default;
};

// Which edit commands may run now (the menu items and the frame's edit buttons follow it).
struct EditCommandStates {
    bool undo = false;
    bool redo = false; // nothing redoes yet
    bool deleteAndCopy = false;
    bool paste = false;
    bool order = false; // the four stacking-order commands
    bool operator==(const EditCommandStates&) const = default;
};

// Keys the window previews.
enum class DesignKey { Delete, Up, Down, Left, Right };

// Moves an object by n pixels in the direction "Up", "Down", "Left" or "Right" (model units of the view's
// current ranges over the plot width + 1 and height + 1 pixels). Other names change nothing.
void moveObject(model::ModelInfo& object, std::string_view direction, int pixels, const plot::DATAPARAS& view,
                const Rect& plotRect);
// Resizes an object by n pixels: only the second corner or end point changes; arcs stay square.
void resizeObject(model::ModelInfo& object, std::string_view direction, int pixels, const plot::DATAPARAS& view,
                  const Rect& plotRect);

// The object a tool creates from a press and a release (pixels), or none for a line tool's click.
std::optional<model::ModelInfo> createdObject(DesignTool tool, Point press, Point release,
                                              const DesignMapping& mapping);

class DesignInteraction {
public:
    // The model, view and plot rectangle belong to the window and outlive this object.
    DesignInteraction(model::PropertyParams& model, const plot::DATAPARAS& view, const Rect& plotRect,
                      DesignHost& host);

    // --- tools
    void chooseTool(DesignTool tool);
    void clearTools();
    DesignTool tool() const { return m_tool; }

    // --- mouse (client pixels)
    void mouseMove(Point p);
    void leftPress(Point p, bool shift);
    void leftRelease(Point p);

    // --- keyboard; true when the key was handled
    bool keyPress(DesignKey key, bool ctrl, bool shift, bool alt);

    // Delete: every selected object goes to the deleted list; no selection is left.
    void deleteSelected();

    // Undo: the newest deleted object comes back on top of the others, keeping its flags; every other
    // object lets go of its selection flag.
    void undo();
    // Copy: the clipboard holds a copy of the selected object.
    void copySelected();
    // Paste: the clipboard object a thirtieth of the full x range right and down, wrapped to the left
    // (top) edge when its centre passed the right (bottom) edge, appended and selected; the clipboard
    // moves along so that the next paste lands a step further.
    void paste();
    // Stacking order of the selected object (with at least two objects).
    void bringToFront();
    void sendToBack();
    void bringForward();
    void sendBackward();
    EditCommandStates commandStates() const;
    // The one-object clipboard; its Selected flag tells whether it holds an object.
    const model::ModelInfo& Clipboard() const { return m_clipboard; }

    // --- state
    std::optional<std::size_t> SelIndex() const { return m_selIndex; }
    // Makes an object the selected one (or none), with its Selected flag.
    void select(std::optional<std::size_t> index);
    // Forgets the selection and the grab (after the objects were replaced).
    void resetSelection();
    bool Active() const { return m_active; }
    bool ResizeArmed() const { return m_resizeArmed; }
    int HandleCode() const { return m_handleCode; }
    bool leftDown() const { return m_leftDown; }
    const std::optional<RubberBand>& rubberBand() const { return m_rubber; }
    const std::vector<model::ModelInfo>& Deleted() const { return m_deleted; }
    // The last pointer position, pixels.
    Point lastPoint() const { return m_last; }

    DesignMapping mapping() const { return DesignMapping{m_view, m_plotRect}; }

private:
    model::ModelInfo* selected();
    bool insidePlot(Point p) const;
    void hover(Point p);
    void moveDrag(Point p);
    void reshapeDrag(Point p);
    void writeBox(model::ModelInfo& object, const Rect& box) const;
    void writeLine(model::ModelInfo& object, Point start, Point end) const;
    void writeShifted(model::ModelInfo& object, Point d) const;
    void finishReshape();
    void create(Point release);

    model::PropertyParams& m_model;
    const plot::DATAPARAS& m_view;
    const Rect& m_plotRect;
    DesignHost& m_host;

    DesignTool m_tool = DesignTool::None;
    std::optional<std::size_t> m_selIndex;
    bool m_active = false;
    bool m_resizeArmed = false;
    int m_handleCode = kNoHandle;
    bool m_leftDown = false;
    // The press selected an object, so a drag moves it.
    bool m_grabbed = false;
    // A press on a handle started a reshape.
    bool m_reshaping = false;

    Point m_press;
    plot::WorldPoint m_pressWorld;
    Point m_last;
    ObjectScreen m_atPress; // the selected object's geometry at the press
    Rect m_dragBox;          // the box while an arc is reshaped
    int m_radius = 0;        // the current radius while an arc is reshaped
    model::ModelInfo m_backup;
    std::optional<RubberBand> m_rubber;
    std::vector<model::ModelInfo> m_deleted;
    model::ModelInfo m_clipboard = model::makeFreshObject();
    // With a selection and at least `minimum` objects: the selected position.
    std::optional<std::size_t> editTarget(std::size_t minimum) const;
    void moveSelected(std::size_t to);
};

} // namespace k2d::designer
