#include "designer/ModelWnd.h"

#include "bridge/Sabrel.h"
#include "designer/DesignCursors.h"
#include "designer/DesignDrawing.h"
#include "designer/DesignIcons.h"
#include "model/ModelFile.h"
#include "platform/qt/PainterDC.h"
#include "platform/qt/Prompts.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <filesystem>

namespace k2d::designer {

namespace {

bool g_designWindowOpen = false;
// The save dialog's file type, remembered for the life of the program.
int g_saveFilterIndex = 1;

constexpr const char* kSaveFilter = "Model Files(*.dat)|*.dat|All Files (*.*)|*.*|";

QImage measuringImage()
{
    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780); // 96 dpi, as the buffer
    image.setDotsPerMeterY(3780);
    return image;
}

Point pointOf(const QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    return Point{p.x(), p.y()};
}

} // namespace

TModelForm::TModelForm(DesignFrame* frame, QWidget* parent)
    : QWidget(parent), m_frame(frame), m_rules(Model, View, PlotRect, *this)
{
    setObjectName("ModelForm");
    setWindowTitle("Design Window");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    resize(640, 520);
    applyModelToView();
    createActions();
    createMenus();
    g_designWindowOpen = true;
    synchroniseSymmetryControls();
    m_actions.ChangeColor1->setEnabled(false);
}

TModelForm::~TModelForm()
{
    g_designWindowOpen = false;
    Model.clearObjects();
    if (m_frame)
        m_frame->designWindowDestroyed();
}

bool TModelForm::designWindowOpen() { return g_designWindowOpen; }

void TModelForm::createActions()
{
    Actions& a = m_actions;
    auto make = [this](const QString& text, bool checkable) {
        auto* action = new QAction(text, this);
        action->setCheckable(checkable);
        return action;
    };
    a.Arc1 = make("Arc - Hole", true);
    a.PieDisc1 = make("Arc - &Disc", true);
    a.Edge1 = make("&Edge", true);
    a.Fracture1 = make("&Fracture", true);
    connect(a.Arc1, &QAction::triggered, this, &TModelForm::Arc1Click);
    connect(a.PieDisc1, &QAction::triggered, this, &TModelForm::PieDisc1Click);
    connect(a.Edge1, &QAction::triggered, this, &TModelForm::Edge1Click);
    connect(a.Fracture1, &QAction::triggered, this, &TModelForm::Fracture1Click);
    a.Arc1->setIcon(toolIcon(DesignTool::ArcHole));
    a.PieDisc1->setIcon(toolIcon(DesignTool::ArcDisc));
    a.Edge1->setIcon(toolIcon(DesignTool::Edge));
    a.Fracture1->setIcon(toolIcon(DesignTool::Fracture));

    a.NoneSymmetryAction = make("None ", true);
    a.AgainstXAxisSymmetryAction = make("Against X-Line", true);
    a.AgainstYAxisSymmetryAction = make("Against Y-Line", true);
    a.AgainstPointSymmetryAction = make("Against a Point", true);
    a.AgainstXYAxesSymmetryAction = make("Against XY-Lines", true);
    m_symmetryGroup = new QActionGroup(this);
    const std::pair<QAction*, int> codes[] = {{a.NoneSymmetryAction, 0},
                                              {a.AgainstXAxisSymmetryAction, 2},
                                              {a.AgainstYAxisSymmetryAction, 1},
                                              {a.AgainstPointSymmetryAction, 3},
                                              {a.AgainstXYAxesSymmetryAction, 4}};
    for (const auto& [action, code] : codes) {
        m_symmetryGroup->addAction(action);
        action->setData(code);
        action->setIcon(symmetryIcon(code));
        connect(action, &QAction::triggered, this, [this, code = code] { setSymmetry(code); });
    }

    m_toolSeparator = new QAction(this);
    m_toolSeparator->setSeparator(true);
    m_symmetrySeparator = new QAction(this);
    m_symmetrySeparator->setSeparator(true);

    a.SymmetricLines1 = make("Symmetric Lines", true);
    a.SymmetricLines1->setChecked(true);
    connect(a.SymmetricLines1, &QAction::triggered, this, &TModelForm::SymmetricLines1Click);
    a.ChangeColor1 = make("Change Color", false);
    a.ChangeColor1->setToolTip("Change Plot Color");
    a.ChangeColor1->setIcon(colourIcon());
    connect(a.ChangeColor1, &QAction::triggered, this, &TModelForm::ChangeColor1Click);
    a.Save1 = make("&Save As ...", false);
    connect(a.Save1, &QAction::triggered, this, [this] { Save1Click(); });
    a.Close1 = make("&Close", false);
    connect(a.Close1, &QAction::triggered, this, &TModelForm::Close1Click);
}

void TModelForm::createMenus()
{
    const Actions& a = m_actions;
    m_fileMenu = new QMenu("&File", this);
    m_fileMenu->addAction(a.Save1);
    m_fileMenu->addAction(a.Close1);
    m_viewMenu = new QMenu("&View", this);
    m_viewMenu->addAction(a.SymmetricLines1);
    const QList<QAction*> symmetry = m_symmetryGroup->actions();
    m_setupMenu = new QMenu("Setup", this);
    m_setupMenu->addAction(a.ChangeColor1);
    m_setupMenu->addMenu("Symmetry")->addActions(symmetry);
    m_shapesMenu = new QMenu("Shapes", this);
    QMenu* arc = m_shapesMenu->addMenu("Arc");
    arc->addAction(a.Arc1);
    arc->addAction(a.PieDisc1);
    QMenu* line = m_shapesMenu->addMenu("Line");
    line->addAction(a.Edge1);
    line->addAction(a.Fracture1);
    m_popup = new QMenu(this);
    m_popup->setObjectName("PopupMenu1");
    m_popup->addAction(a.ChangeColor1);
    m_popup->addMenu("Symmetry")->addActions(symmetry);
}

QList<QMenu*> TModelForm::menus() const { return {m_fileMenu, m_viewMenu, m_setupMenu, m_shapesMenu}; }

QList<QAction*> TModelForm::toolBar4Actions() const
{
    QList<QAction*> list{m_actions.Arc1, m_actions.PieDisc1, m_actions.Edge1, m_actions.Fracture1, m_toolSeparator};
    list += m_symmetryGroup->actions();
    list += m_symmetrySeparator;
    list += m_actions.ChangeColor1;
    return list;
}

void TModelForm::Arc1Click() { m_rules.chooseTool(DesignTool::ArcHole); }
void TModelForm::PieDisc1Click() { m_rules.chooseTool(DesignTool::ArcDisc); }
void TModelForm::Edge1Click() { m_rules.chooseTool(DesignTool::Edge); }
void TModelForm::Fracture1Click() { m_rules.chooseTool(DesignTool::Fracture); }

void TModelForm::toolChanged(DesignTool tool)
{
    m_actions.Arc1->setChecked(tool == DesignTool::ArcHole);
    m_actions.PieDisc1->setChecked(tool == DesignTool::ArcDisc);
    m_actions.Edge1->setChecked(tool == DesignTool::Edge);
    m_actions.Fracture1->setChecked(tool == DesignTool::Fracture);
}

void TModelForm::setSymmetry(int code)
{
    Model.Symmetry = static_cast<std::uint8_t>(code);
    synchroniseSymmetryControls();
    pictureChanged();
}

void TModelForm::synchroniseSymmetryControls()
{
    QAction* pressed = m_actions.NoneSymmetryAction;
    for (QAction* action : m_symmetryGroup->actions())
        if (action->data().toInt() == Model.Symmetry)
            pressed = action;
    pressed->setChecked(true);
}

void TModelForm::SymmetricLines1Click() { pictureChanged(); }

void TModelForm::ChangeColor1Click()
{
    const std::optional<std::size_t> index = m_rules.SelIndex();
    if (!Model.Objects.empty() && index && *index < Model.Objects.size()) {
        std::uint32_t colour = Model.Objects[*index].Colour;
        if (platform::Prompts::chooseColour(colour, this))
            Model.Objects[*index].Colour = colour;
    }
    pictureChanged();
}

bool TModelForm::Save1Click()
{
    const std::string name = std::filesystem::path(FileName).filename().string();
    int filterIndex = g_saveFilterIndex;
    const std::optional<std::string> chosen =
        platform::Prompts::saveFile(kSaveFilter, name, filterIndex, platform::OverwritePrompt, this);
    if (!chosen)
        return false;
    g_saveFilterIndex = filterIndex;
    // Model files are the one type of the list: any other name keeps its own extension.
    std::filesystem::path path(*chosen);
    if (!path.has_extension())
        path += ".dat";
    FileName = path.filename().string();
    if (!model::writeModel(path.string(), Model)) {
        // Losing a model without a word would be worse than the extra box.
        platform::Prompts::showMessage("The model could not be written to " + path.string() + ".", this);
        return false;
    }
    return true;
}

void TModelForm::Close1Click()
{
    // Inside the frame the sub-window closes, and with it this window; alone the window closes itself.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void TModelForm::applyModelToView() { designer::applyModelToView(Model, View); }

void TModelForm::FormResize()
{
    View.ClientWidth = width();
    View.ClientHeight = height();
    QImage image = measuringImage();
    platform::PainterDC dc(image);
    PlotRect = designPlotRect(dc, View, width(), height());
    pictureChanged();
}

void TModelForm::PaintDesign(platform::DeviceContext& dc)
{
    paintDesign(dc, Model, View, PlotRect, m_actions.SymmetricLines1->isChecked());
}

void TModelForm::renderBuffer()
{
    if (m_buffer.size() != size())
        m_buffer = QImage(size(), QImage::Format_RGB32);
    if (m_buffer.isNull())
        return;
    m_buffer.setDotsPerMeterX(3780);
    m_buffer.setDotsPerMeterY(3780);
    m_buffer.fill(Qt::white);
    platform::PainterDC dc(m_buffer);
    PaintDesign(dc);
    m_dirty = false;
}

void TModelForm::paintEvent(QPaintEvent*)
{
    if (m_dirty || m_buffer.size() != size())
        renderBuffer();
    if (m_buffer.isNull())
        return;
    QPainter painter(this);
    const std::optional<RubberBand>& rubber = m_rules.rubberBand();
    if (!rubber) {
        painter.drawImage(0, 0, m_buffer);
        return;
    }
    // The rubber band inverts what lies under it, as a not-xor pen does on the window.
    QImage frame = m_buffer;
    {
        platform::PainterDC dc(frame);
        dc.setROP2(platform::R2_NOTXORPEN);
        dc.selectObject(platform::createPen(platform::PS_SOLID, 1, 0));
        dc.selectObject(platform::stockObject(platform::NULL_BRUSH));
        if (rubber->rectangle)
            dc.rectangle(std::min(rubber->from.x, rubber->to.x), std::min(rubber->from.y, rubber->to.y),
                         std::max(rubber->from.x, rubber->to.x), std::max(rubber->from.y, rubber->to.y));
        else {
            dc.moveTo(rubber->from.x, rubber->from.y);
            dc.lineTo(rubber->to.x, rubber->to.y);
        }
    }
    painter.drawImage(0, 0, frame);
}

void TModelForm::resizeEvent(QResizeEvent*) { FormResize(); }

void TModelForm::mouseMoveEvent(QMouseEvent* event)
{
    const Point p = pointOf(event);
    if (m_frame) {
        const plot::WorldPoint world = m_rules.mapping().toWorld(p);
        const StatusTexts texts = statusTexts(world.x, world.y, Model.Objects.size());
        m_frame->setPanelText(1, texts.x);
        m_frame->setPanelText(2, texts.y);
        m_frame->setPanelText(3, texts.objects);
    }
    m_rules.mouseMove(p);
}

void TModelForm::mousePressEvent(QMouseEvent* event)
{
    const Point p = pointOf(event);
    if (event->button() == Qt::LeftButton) {
        m_rules.leftPress(p, event->modifiers().testFlag(Qt::ShiftModifier));
    } else if (event->button() == Qt::RightButton && m_rules.Active()) {
        m_popup->popup(mapToGlobal(event->position().toPoint()));
    }
}

void TModelForm::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_rules.leftRelease(pointOf(event));
}

void TModelForm::keyPressEvent(QKeyEvent* event)
{
    DesignKey key;
    switch (event->key()) {
    case Qt::Key_Delete: key = DesignKey::Delete; break;
    case Qt::Key_Up: key = DesignKey::Up; break;
    case Qt::Key_Down: key = DesignKey::Down; break;
    case Qt::Key_Left: key = DesignKey::Left; break;
    case Qt::Key_Right: key = DesignKey::Right; break;
    default: QWidget::keyPressEvent(event); return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool handled = m_rules.keyPress(key, modifiers.testFlag(Qt::ControlModifier),
                                          modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::AltModifier));
    if (handled && key == DesignKey::Delete)
        showObjectCount();
    event->setAccepted(handled);
}

void TModelForm::closeEvent(QCloseEvent* event)
{
    if (!Model.Objects.empty() && !m_closeAsked) {
        m_closeAsked = true; // the question comes once, however the window is closed
        if (platform::Prompts::messageBox("Do you want to save the model?", "Model Design",
                                          platform::MB_YESNO | platform::MB_ICONQUESTION, this) == platform::IDYES)
            Save1Click();
    }
    event->accept();
}

void TModelForm::contextMenuEvent(QContextMenuEvent* event)
{
    // The window's own menu opens on the right press; the frame's must not open as well.
    event->accept();
}

void TModelForm::showObjectCount()
{
    if (m_frame)
        m_frame->setPanelText(3, objectCountText(Model.Objects.size()));
}

void TModelForm::setPointer(DesignCursor cursor)
{
    m_cursor = cursor;
    if (cursor == DesignCursor::Default)
        unsetCursor();
    else
        QWidget::setCursor(designCursor(cursor));
}

void TModelForm::pictureChanged()
{
    m_dirty = true;
    update();
}

void TModelForm::rubberBandChanged() { update(); }

void TModelForm::setColourButtonEnabled(bool enabled) { m_actions.ChangeColor1->setEnabled(enabled); }

void TModelForm::log(const std::string& line) { OutMessage(line); }

} // namespace k2d::designer
