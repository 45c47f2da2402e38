// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/DesignInteraction.h"

#include <algorithm>
#include <cstdlib>

namespace k2d::designer {

namespace {

// Turns pointer and key events into changes of the model's objects and tells the host what to
// redraw. Hovering arms a reshape; the press then settles whether a drag creates, reshapes or
// moves, and for the last two it stores the object's screen geometry. Pointer moves write the
// object anew from that stored geometry, and the release completes the drag and clears its state.
// Keys change the model coordinates directly, by steps worth a number of pixels. Delete, undo,
// paste and the stacking commands work on the same object list, whose end is the top.
bool isClick(Point press, Point release, int tolerance)
{
    return std::abs(release.x - press.x) <= tolerance && std::abs(release.y - press.y) <= tolerance;
}

bool isLineTool(DesignTool tool) { return tool == DesignTool::Edge || tool == DesignTool::Fracture; }
bool isArcTool(DesignTool tool) { return tool == DesignTool::ArcHole || tool == DesignTool::ArcDisc; }

model::ModelKind kindOf(DesignTool tool)
{
    switch (tool) {
    case DesignTool::ArcHole: return model::ModelKind::ArcHole;
    case DesignTool::ArcDisc: return model::ModelKind::ArcDisc;
    case DesignTool::Edge: return model::ModelKind::Edge;
    // None would land here too, but createdObject returns before it asks for a kind.
    default: return model::ModelKind::Fracture;
    }
}

struct PixelSteps {
    double dx = 0; // model units of n pixels along x
    double dy = 0;
};

PixelSteps pixelSteps(int pixels, const plot::DATAPARAS& view, const Rect& plotRect)
{
    // Both edges belong to the plot, hence the + 1: with a range of 1 between left 0 and right 99,
    // five pixels are 5 * 1 / 100 = 0.05 units.
    return {pixels * (static_cast<double>(view.XMax) - view.XMin) / (plotRect.right - plotRect.left + 1),
            pixels * (static_cast<double>(view.YMax) - view.YMin) / (plotRect.bottom - plotRect.top + 1)};
}

void add(float& value, double delta) { value = static_cast<float>(value + delta); }

} // namespace

void moveObject(model::ModelInfo& object, std::string_view direction, int pixels, const plot::DATAPARAS& view,
                const Rect& plotRect)
{
    const PixelSteps d = pixelSteps(pixels, view, plotRect);
    // Both points get the same step, so the object keeps its size. Model y grows upward, so Up
    // adds.
    if (direction == "Up") {
        add(object.Y1, d.dy);
        add(object.Y2, d.dy);
    } else if (direction == "Down") {
        add(object.Y1, -d.dy);
        add(object.Y2, -d.dy);
    } else if (direction == "Left") {
        add(object.X1, -d.dx);
        add(object.X2, -d.dx);
    } else if (direction == "Right") {
        add(object.X1, d.dx);
        add(object.X2, d.dx);
    }
}

void resizeObject(model::ModelInfo& object, std::string_view direction, int pixels, const plot::DATAPARAS& view,
                  const Rect& plotRect)
{
    const PixelSteps d = pixelSteps(pixels, view, plotRect);
    const bool arc = model::isArcKind(object.Kind);
    // An arc's second corner moves along the diagonal, so the box stays square.
    if (direction == "Up") {
        // For an arc the other axis gets the same step in model units, not in pixels, with the
        // opposite sign: when X2 lies right of X1 and Y2 below Y1, Up shrinks the box on both axes
        // and Down enlarges it.
        add(object.Y2, d.dy);
        if (arc)
            add(object.X2, -d.dy);
    } else if (direction == "Down") {
        add(object.Y2, -d.dy);
        if (arc)
            add(object.X2, d.dy);
    } else if (direction == "Left") {
        add(object.X2, -d.dx);
        if (arc)
            add(object.Y2, d.dx);
    } else if (direction == "Right") {
        add(object.X2, d.dx);
        if (arc)
            add(object.Y2, -d.dx);
    }
}

std::optional<model::ModelInfo> createdObject(DesignTool tool, Point press, Point release,
                                              const DesignMapping& mapping)
{
    if (tool == DesignTool::None)
        return std::nullopt;
    // Up to 3 pixels on both axes is still a click, so a slightly shaky hand does not draw a tiny
    // object.
    const bool click = isClick(press, release, 3);
    model::ModelInfo object = model::makeDrawnObject(kindOf(tool));
    if (isLineTool(tool)) {
        if (click)
            return std::nullopt;
        const plot::WorldPoint start = mapping.toWorld(press);
        const plot::WorldPoint end = mapping.toWorld(release);
        object.X1 = start.x;
        object.Y1 = start.y;
        object.X2 = end.x;
        object.Y2 = end.y;
        return object;
    }
    // The radius is the shorter side of the drag, so the circle fits the rubber rectangle; a drag along
    // one axis only still gives a visible hole of one pixel rather than one of no size.
    const int g = click ? 60 : std::max(1, std::min(std::abs(release.x - press.x), std::abs(release.y - press.y)));
    // Taking the smaller coordinates makes the direction of the drag irrelevant. A click at (100,
    // 100) has g = 60, so the box runs from there to (220, 220).
    const Point topLeft{std::min(press.x, release.x), std::min(press.y, release.y)};
    const plot::WorldPoint first = mapping.toWorld(topLeft);
    const plot::WorldPoint second = mapping.toWorld(Point{topLeft.x + 2 * g, topLeft.y + 2 * g});
    object.X1 = first.x;
    object.Y1 = first.y;
    object.X2 = second.x;
    object.Y2 = second.y;
    object.Ang1 = 90;
    object.Ang2 = 180;
    return object;
}

// The view and plot rectangle are kept by reference and mapping() is built from them at each call,
// so a changed view counts at once.
DesignInteraction::DesignInteraction(model::PropertyParams& model, const plot::DATAPARAS& view,
                                     const Rect& plotRect, DesignHost& host)
    : m_model(model), m_view(view), m_plotRect(plotRect), m_host(host)
{
}

void DesignInteraction::chooseTool(DesignTool tool)
{
    m_tool = tool;
    m_host.toolChanged(m_tool);
}

void DesignInteraction::clearTools()
{
    m_tool = DesignTool::None;
    m_host.toolChanged(m_tool);
}

model::ModelInfo* DesignInteraction::selected()
{
    // The index can outlast a shortened list, so it is checked at each call and callers must
    // expect null. The pointer leads into the vector and goes stale once objects are added or
    // removed.
    if (!m_selIndex || *m_selIndex >= m_model.Objects.size())
        return nullptr;
    return &m_model.Objects[*m_selIndex];
}

void DesignInteraction::select(std::optional<std::size_t> index)
{
    // All flags are cleared first, so at most the object at the index is flagged afterwards. An
    // index past the end leaves nothing selected.
    for (model::ModelInfo& object : m_model.Objects)
        object.Selected = 0;
    m_selIndex.reset();
    if (index && *index < m_model.Objects.size()) {
        m_selIndex = index;
        m_model.Objects[*index].Selected = 1;
    }
}

// Leaves the objects' Selected flags and m_leftDown alone. If the button is still held, the later
// release finds no drag to complete and only tidies up.
void DesignInteraction::resetSelection()
{
    m_selIndex.reset();
    m_active = false;
    m_resizeArmed = false;
    m_grabbed = false;
    m_reshaping = false;
    m_handleCode = kNoHandle;
}

bool DesignInteraction::insidePlot(Point p) const
{
    return p.x >= m_plotRect.left && p.x <= m_plotRect.right && p.y >= m_plotRect.top && p.y <= m_plotRect.bottom;
}

void DesignInteraction::writeBox(model::ModelInfo& object, const Rect& box) const
{
    const plot::WorldPoint first = mapping().toWorld(box.left, box.top);
    const plot::WorldPoint second = mapping().toWorld(box.right, box.bottom);
    object.X1 = first.x;
    object.Y1 = first.y;
    object.X2 = second.x;
    object.Y2 = second.y;
}

void DesignInteraction::writeLine(model::ModelInfo& object, Point start, Point end) const
{
    const plot::WorldPoint first = mapping().toWorld(start);
    const plot::WorldPoint second = mapping().toWorld(end);
    object.X1 = first.x;
    object.Y1 = first.y;
    object.X2 = second.x;
    object.Y2 = second.y;
}

// Starts from the geometry at the press, not from the object's present values, so rounding does
// not pile up over a long drag. For this d must be the whole way from the press, not the last
// step.
void DesignInteraction::writeShifted(model::ModelInfo& object, Point d) const
{
    const auto shift = [&](Point p) { return Point{p.x + d.x, p.y + d.y}; };
    if (m_atPress.arc) {
        const Point a = shift(m_atPress.a);
        const Point b = shift(m_atPress.b);
        writeBox(object, Rect{a.x, a.y, b.x, b.y});
    } else {
        writeLine(object, shift(m_atPress.start), shift(m_atPress.end));
    }
}

void DesignInteraction::mouseMove(Point p)
{
    // While a tool is chosen, objects are neither hovered over nor dragged; a held button only
    // stretches the rubber band.
    if (m_tool != DesignTool::None) {
        if (m_leftDown) {
            m_rubber = RubberBand{isArcTool(m_tool), m_press, p};
            m_host.rubberBandChanged();
        }
        m_last = p;
        return;
    }
    // A drag either reshapes (it began on a handle) or moves (it began on an object); hovering changes
    // nothing while either is under way.
    if (m_leftDown && m_reshaping)
        reshapeDrag(p);
    else if (m_leftDown && m_grabbed)
        moveDrag(p);
    else if (!(m_active && m_leftDown))
        hover(p);
    m_last = p;
}

void DesignInteraction::hover(Point p)
{
    if (m_model.Objects.empty())
        return;
    const DesignMapping map = mapping();
    bool overSomething = false;
    if (firstHit(m_model.Objects, map, p)) {
        m_active = true;
        m_host.setPointer(DesignCursor::SizeAll);
        overSomething = true;
    }
    // Found anew at each hover, because leftPress takes its handle branch on this flag. The handle
    // test follows the object hit, so its pointer shape replaces SizeAll.
    m_resizeArmed = false;
    if (const model::ModelInfo* object = selected()) {
        const int code = handleTest(screenGeometry(*object, map), p);
        if (code != kNoHandle) {
            m_resizeArmed = true;
            overSomething = true;
            if (code == kStartPoint || code == kEndPoint)
                m_host.setPointer(DesignCursor::EndPoint);
            else if (code == kTopLeft || code == kBottomRight)
                m_host.setPointer(DesignCursor::SizeNWSE);
            else
                m_host.setPointer(DesignCursor::SizeNESW);
        }
    }
    if (!overSomething)
        m_host.setPointer(DesignCursor::Default);
}

void DesignInteraction::moveDrag(Point p)
{
    // Two pixels on one axis are enough to start moving. A move of up to 4 pixels is shown but
    // taken back on release.
    if (std::abs(p.x - m_press.x) < 2 && std::abs(p.y - m_press.y) < 2)
        return;
    model::ModelInfo* object = selected();
    if (!object)
        return;
    writeShifted(*object, Point{p.x - m_press.x, p.y - m_press.y});
    m_host.pictureChanged();
}

void DesignInteraction::reshapeDrag(Point p)
{
    model::ModelInfo* object = selected();
    if (!object)
        return;
    // The resting end is taken from the press geometry, so only the dragged end follows the
    // pointer.
    if (!m_atPress.arc) {
        if (m_handleCode == kStartPoint)
            writeLine(*object, p, m_atPress.end);
        else if (m_handleCode == kEndPoint)
            writeLine(*object, m_atPress.start, p);
        else
            return;
        m_host.pictureChanged();
        return;
    }
    // Each step is worked out from the press geometry and the press point, not from the step
    // before.
    const ArcReshape step = reshapeArc(m_atPress, m_handleCode, m_press, p);
    if (!step.changed)
        return;
    if (step.ang1)
        object->Ang1 = static_cast<float>(*step.ang1);
    if (step.ang2)
        object->Ang2 = static_cast<float>(*step.ang2);
    // An angle step leaves the box alone. A box step also stores box and radius, which
    // finishReshape needs for the final box.
    if (!step.ang1 && !step.ang2) {
        m_dragBox = step.box;
        m_radius = step.radius;
        writeBox(*object, m_dragBox);
    }
    m_host.pictureChanged();
}

void DesignInteraction::leftPress(Point p, bool shift)
{
    if (shift)
        return;
    m_leftDown = true;
    m_press = p;
    m_pressWorld = mapping().toWorld(p);
    m_last = p;
    m_grabbed = false;
    m_reshaping = false;
    if (m_tool != DesignTool::None)
        return;
    // This comes after the tool check, so a tool may start drawing outside the plot. Without a
    // tool, a press out there keeps the selection and grabs nothing.
    if (!insidePlot(p))
        return;
    const DesignMapping map = mapping();
    // Handles go before objects: the hit test below could otherwise select another object lying
    // under the handle. The handle is looked up again at the press point, and if there is none no
    // reshape starts.
    if (m_resizeArmed) {
        m_host.setPointer(DesignCursor::Default);
        if (const model::ModelInfo* object = selected()) {
            m_atPress = screenGeometry(*object, map);
            m_dragBox = m_atPress.box();
            m_radius = m_atPress.radius;
            m_handleCode = handleTest(m_atPress, p);
            m_reshaping = m_handleCode != kNoHandle;
        }
        return;
    }
    if (m_model.Objects.empty())
        return;
    select(std::nullopt);
    if (const auto hit = firstHit(m_model.Objects, map, p)) {
        select(hit);
        m_active = true;
        m_grabbed = true;
        m_host.setColourButtonEnabled(true);
        m_atPress = screenGeometry(m_model.Objects[*hit], map);
        m_handleCode = handleTest(m_atPress, p);
        // Copied after select(), so putting the backup back on release keeps the object flagged as
        // selected.
        m_backup = m_model.Objects[*hit];
    } else {
        m_active = false;
        m_host.setColourButtonEnabled(false);
    }
    m_host.pictureChanged();
}

void DesignInteraction::create(Point release)
{
    const bool lineTool = isLineTool(m_tool);
    if (m_rubber) {
        // Emptied before the host is told, so rubberBand() already returns nothing when the host
        // redraws.
        m_rubber.reset();
        m_host.rubberBandChanged();
    }
    const std::optional<model::ModelInfo> object = createdObject(m_tool, m_press, release, mapping());
    if (!object) {
        // Only a line tool's click gets here: no object is made, and the tool is put away as after
        // a real creation.
        if (lineTool)
            clearTools();
        return;
    }
    // Done before the list grows, since growth may invalidate the pointer.
    if (model::ModelInfo* previous = selected())
        previous->Selected = 0;
    m_model.addObject(*object);
    // Relies on addObject having put the new object at the end of the list.
    m_selIndex = m_model.Objects.size() - 1;
    m_host.pictureChanged();
    m_host.setPointer(DesignCursor::Default);
    // A tool makes one object per choice. It is cleared this late because createdObject above
    // still needs it.
    clearTools();
    m_host.setColourButtonEnabled(true);
}

void DesignInteraction::finishReshape()
{
    model::ModelInfo* object = selected();
    if (object && m_reshaping) {
        // The last box and radius go through releasedArcBox once more. After a drag that changed
        // only an angle they still hold the values from the press.
        if (m_atPress.arc)
            writeBox(*object, releasedArcBox(m_dragBox, m_radius));
        // Line ends were written with the last pointer move.
    }
    m_resizeArmed = false;
    m_reshaping = false;
    m_host.pictureChanged();
}

void DesignInteraction::leftRelease(Point p)
{
    if (!m_leftDown)
        return; // the press was ignored (Shift held) or happened elsewhere
    // The order matters: an active tool comes first, then a running reshape, then a press that was
    // armed but started none, and last a move.
    if (m_tool != DesignTool::None) {
        create(p);
    } else if (m_reshaping) {
        // The release point may differ from the last pointer move, so it is applied before the
        // reshape is closed.
        reshapeDrag(p);
        finishReshape();
    } else if (m_resizeArmed) {
        m_resizeArmed = false;
    } else if (m_active && m_grabbed && !m_model.Objects.empty()) {
        m_active = false;
        m_resizeArmed = false;
        if (model::ModelInfo* object = selected()) {
            // A release within 4 pixels of the press restores the exact values, without a trip
            // through whole pixels and without the small shift a drag may have shown.
            if (isClick(m_press, p, 4))
                *object = m_backup;
            else
                writeShifted(*object, Point{p.x - m_press.x, p.y - m_press.y});
        }
        m_host.pictureChanged();
    }
    m_grabbed = false;
    m_leftDown = false;
    m_host.setPointer(DesignCursor::Default);
}

bool DesignInteraction::keyPress(DesignKey key, bool ctrl, bool shift, bool alt)
{
    if (m_model.Objects.empty())
        return false;
    if (key == DesignKey::Delete) {
        deleteSelected();
        return true;
    }
    const char* direction = key == DesignKey::Up     ? "Up"
                            : key == DesignKey::Down ? "Down"
                            : key == DesignKey::Left ? "Left"
                                                     : "Right";
    // Ctrl wins over the other keys: Ctrl moves by 5 pixels and no modifier by 1, while Shift
    // resizes by 1 and Alt by 5. Shift with Alt resizes by 1.
    const bool move = ctrl || !(shift || alt);
    const int pixels = ctrl ? 5 : shift ? 1 : alt ? 5 : 1;
    model::ModelInfo* object = selected();
    if (move) {
        // An arrow key without a selection still counts as handled.
        if (!object)
            return true;
        moveObject(*object, direction, pixels, m_view, m_plotRect);
        m_host.log("Object #" + std::to_string(*m_selIndex + 1) + " has been moved!");
        m_host.pictureChanged();
        return true;
    }
    if (object) {
        resizeObject(*object, direction, pixels, m_view, m_plotRect);
        m_host.log("Object #" + std::to_string(*m_selIndex + 1) + " has been resized!");
    }
    m_host.pictureChanged();
    return true;
}

void DesignInteraction::deleteSelected()
{
    if (m_model.Objects.empty() || !m_selIndex)
        return;
    std::vector<model::ModelInfo> kept;
    // Goes by the flags, not the index, so all flagged objects leave together. They are appended
    // in list order, so undo brings the topmost back first.
    for (const model::ModelInfo& object : m_model.Objects)
        (object.Selected ? m_deleted : kept).push_back(object);
    m_model.Objects = std::move(kept);
    if (m_model.Objects.empty())
        m_host.setColourButtonEnabled(false);
    m_host.setPointer(DesignCursor::Default);
    // The old index would now name a neighbour or lie past the end.
    resetSelection();
    m_host.pictureChanged();
}

std::optional<std::size_t> DesignInteraction::editTarget(std::size_t minimum) const
{
    if (m_model.Objects.size() < minimum || !m_selIndex || *m_selIndex >= m_model.Objects.size())
        return std::nullopt;
    return m_selIndex;
}

EditCommandStates DesignInteraction::commandStates() const
{
    EditCommandStates states;
    states.undo = !m_deleted.empty();
    states.deleteAndCopy = editTarget(1).has_value();
    states.paste = m_clipboard.Selected != 0;
    states.order = editTarget(2).has_value();
    return states;
}

void DesignInteraction::undo()
{
    if (m_deleted.empty())
        return;
    for (model::ModelInfo& object : m_model.Objects)
        object.Selected = 0;
    m_model.Objects.push_back(m_deleted.back());
    m_deleted.pop_back();
    m_host.pictureChanged();
}

void DesignInteraction::copySelected()
{
    if (const std::optional<std::size_t> index = editTarget(1)) {
        m_clipboard = m_model.Objects[*index];
        // Set outright because paste() and commandStates() read this flag as the sign of a filled
        // clipboard.
        m_clipboard.Selected = 1;
    }
}

void DesignInteraction::paste()
{
    if (!m_clipboard.Selected)
        return;
    if (model::ModelInfo* current = selected())
        current->Selected = 0;
    model::ModelInfo object = m_clipboard;
    // A full x range of 0 to 3 gives a step of 0.1. The y shift uses the same step, not one from
    // the y range.
    const double d = (static_cast<double>(m_view.FullXMax) - m_view.FullXMin) / 30;
    add(object.X1, d);
    add(object.X2, d);
    add(object.Y1, -d);
    add(object.Y2, -d);
    // With a view from 0 to 10, an object from 9.5 to 11.5 has its centre at 10.5 and wraps to 0
    // to 2. The width keeps its sign, so a line drawn from right to left keeps its direction.
    if ((static_cast<double>(object.X1) + object.X2) / 2 > m_view.XMax) {
        const float width = object.X2 - object.X1;
        object.X1 = m_view.XMin;
        object.X2 = m_view.XMin + width;
    }
    if ((static_cast<double>(object.Y1) + object.Y2) / 2 < m_view.YMin) {
        const float height = object.Y2 - object.Y1;
        object.Y1 = m_view.YMax;
        object.Y2 = m_view.YMax + height;
    }
    object.Selected = 1;
    m_model.Objects.push_back(object);
    m_selIndex = m_model.Objects.size() - 1;
    m_clipboard = object;
    m_host.setColourButtonEnabled(true);
    m_host.pictureChanged();
}

// Callers must have checked the selection, as the index is used unchecked. The target counts in
// the list after the removal: moving B to 3 in A B C D leaves A C D, then gives A C D B.
void DesignInteraction::moveSelected(std::size_t to)
{
    const std::size_t from = *m_selIndex;
    model::ModelInfo object = m_model.Objects[from];
    m_model.Objects.erase(m_model.Objects.begin() + static_cast<std::ptrdiff_t>(from));
    m_model.Objects.insert(m_model.Objects.begin() + static_cast<std::ptrdiff_t>(to), object);
    m_selIndex = to;
    m_host.pictureChanged();
}

void DesignInteraction::bringToFront()
{
    if (editTarget(2))
        moveSelected(m_model.Objects.size() - 1);
}

void DesignInteraction::sendToBack()
{
    if (editTarget(2))
        moveSelected(0);
}

void DesignInteraction::bringForward()
{
    const std::optional<std::size_t> index = editTarget(2);
    // The topmost object has nowhere to go, so only a repaint is asked for.
    if (index && *index + 1 < m_model.Objects.size())
        moveSelected(*index + 1);
    else if (index)
        m_host.pictureChanged();
}

void DesignInteraction::sendBackward()
{
    const std::optional<std::size_t> index = editTarget(2);
    // The test for 0 also keeps the unsigned index from wrapping round.
    if (index && *index > 0)
        moveSelected(*index - 1);
    else if (index)
        m_host.pictureChanged();
}

} // namespace k2d::designer
