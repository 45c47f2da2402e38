// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/ModelWnd.h"

#include "bridge/Sabrel.h"
#include "designer/DesignCursors.h"
#include "designer/DesignDialogRunner.h"
#include "designer/DxfImportDlg.h"
#include "designer/JointNetworkDlg.h"
#include "designer/JointPreview.h"
#include "designer/ModelPropertyDlg.h"
#include "designer/ModelsetupDlg.h"
#include "display/DolmWinPrintDlg.h"
#include "display/PlotExport.h"
#include "display/PrintRules.h"
#include "designer/DesignDrawing.h"
#include "designer/DesignIcons.h"
#include "model/DxfExport.h"
#include "model/MemoryNeed.h"
#include "model/ModelFile.h"
#include "records/ResultCapacities.h"
#include "device/qt/PainterDC.h"
#include "platform/qt/Prompts.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>

#include <cmath>
#include <filesystem>

namespace k2d::designer {

namespace {

// Runs the design window, where a model is drawn with the mouse, edited, loaded, saved, imported,
// exported and printed. Mouse, keys and edit commands go to m_rules, which was given Model, View
// and PlotRect, while the file, print and dialog commands work on those members here. Most changes
// end in pictureChanged, which marks the off-screen buffer stale, and the next paint event draws
// it again through PaintDesign. Printing and the metafile copy use the same drawing method, so
// they enlarge View and PlotRect for a moment and put them back afterwards. Unsaved work is found
// by comparing the model's file text with m_savedText, which therefore has to be set again after a
// new, loaded or saved model.
bool g_designWindowOpen = false;
// The open and save dialogs' file types and the print settings, remembered for the life of the program
// and shared by every design window.
int g_openFilterIndex = 1;
int g_saveFilterIndex = 1;
display::PrintSettings g_printSettings;

// A filter is a row of caption and pattern pairs, each part closed by a bar. The filter index
// counts the pairs from 1, so 1 means the first pair in all three strings and a value of 0 or less
// can stand for no choice.
constexpr const char* kSaveFilter = "Model Files(*.dat)|*.dat|All Files (*.*)|*.*|";
constexpr const char* kOpenFilter = "Input Data Files(*.dat)|*.dat|All Files (*.*)|*.*|";
constexpr const char* kDxfFilter = "DXF Drawings(*.dxf)|*.dxf|All Files (*.*)|*.*|";

// A small lettered button face for systems without an icon theme, so the edit tool bar stays narrow.
QIcon editIcon(const QString& caption)
{
    // The first letter of each word is taken, so "Undo" gives "U" and "Bring to Front" gives
    // "BtF". The text shrinks with the number of letters to fit the 24 pixel face: 14 pixels for
    // one letter, 10 for two, 8 for more.
    QString letters;
    for (const QString& word : caption.split(' ', Qt::SkipEmptyParts))
        letters += word.front();
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0, 0, 128));
    QFont font = painter.font();
    font.setPixelSize(letters.size() > 2 ? 8 : letters.size() > 1 ? 10 : 14);
    font.setBold(true);
    painter.setFont(font);
    painter.drawRect(1, 1, 21, 21);
    painter.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, letters);
    return QIcon(pixmap);
}

// Scales a font for a device of another resolution. A negative lfHeight keeps its sign: -12 with
// sy = 6.25 becomes -75. The cast cuts fractions off towards zero, so scaling down and up again
// need not return the old size; callers restore a saved View instead.
void scaleFont(device::LogFont& font, double sx, double sy)
{
    font.lfHeight = static_cast<std::int32_t>(font.lfHeight * sy);
    font.lfWidth = static_cast<std::int32_t>(font.lfWidth * sx);
}

// The print size offered for a model of modelWidth x modelHeight: on the first print, the largest size of
// the model's shape inside the first-print box with "Change both scale" on; later, while it is on, the
// height that keeps the shape at the width last chosen (the model may have changed since). A circle prints
// as a circle unless the user asks for another shape.
void keepPrintAspect(display::PrintSettings& settings, bool firstPrint)
{
    const double w = settings.modelWidth, h = settings.modelHeight;
    // Written as a negated comparison so that a NaN size is turned away as well as zero and
    // negative ones. The settings then stay as they are, and the divisions below cannot divide by
    // zero.
    if (!(w > 0) || !(h > 0))
        return;
    if (firstPrint) {
        settings.changeBoth = true;
        // The side that would stick out of the box decides. In a box of 6 x 4, a 20 x 10 model
        // (ratio 2 against 1.5) keeps the width 6 and gets the height 3, while a 10 x 10 model
        // keeps the height 4 and gets the width 4.
        if (w / h > settings.width / settings.height)
            settings.height = settings.width * h / w;
        else
            settings.width = settings.height * w / h;
    } else if (settings.changeBoth) {
        // The width is the user's choice and stays; the height follows. With a width of 5 and a
        // model of 20 x 10 the height becomes 2.5. With "Change both scale" off neither number is
        // touched.
        settings.height = settings.width * h / w;
    }
}

// A printed rectangle that was cut to the page on one side only gets the model's shape back, centred
// where it was.
device::Rect fitToAspect(device::Rect rect, double modelWidth, double modelHeight)
{
    if (!(modelWidth > 0) || !(modelHeight > 0) || rect.width() <= 0 || rect.height() <= 0)
        return rect;
    const double ratio = modelWidth / modelHeight;
    int w = rect.width(), h = rect.height();
    // One side shrinks and neither grows, so the result stays inside the given rectangle. For a
    // square model, a rectangle 300 wide and 200 high at left 100, top 50 becomes 200 x 200, and
    // halving the spare 100 pixels moves its left edge to 150.
    if (w > h * ratio)
        w = static_cast<int>(h * ratio);
    else
        h = static_cast<int>(w / ratio);
    const int left = rect.left + (rect.width() - w) / 2;
    const int top = rect.top + (rect.height() - h) / 2;
    return device::Rect{left, top, left + w, top + h};
}

// A one-pixel image gives FormResize a device context to lay out the plot rectangle with, without
// touching the buffer that is shown.
QImage measuringImage()
{
    return device::screenImage(1, 1);
}

// Qt gives the position in floating point relative to the widget; it is rounded to whole pixels,
// the unit PlotRect and the buffer use.
Point pointOf(const QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    return Point{p.x(), p.y()};
}

} // namespace

// The order of the calls matters. The menus and the symmetry check marks need the actions and the
// action group made by createActions, and m_savedText is taken last so that the untouched starting
// model does not count as changed.
TModelForm::TModelForm(DesignFrame* frame, QWidget* parent)
    : QWidget(parent), m_frame(frame), m_rules(Model, View, PlotRect, *this)
{
    setObjectName("ModelForm");
    setWindowTitle("Design Window");
    // Qt no longer clears the background before painting, so paintEvent has to cover the whole
    // widget; the buffer, kept at the widget's size, does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, move events would arrive only while a button is held, and the coordinates
    // in the status bar would stand still between drags.
    setMouseTracking(true);
    // The window must be able to take the focus by click or tab, or keyPressEvent and the window's
    // own shortcuts would not be reached.
    setFocusPolicy(Qt::StrongFocus);
    resize(640, 520);
    applyModelToView();
    createActions();
    createMenus();
    g_designWindowOpen = true;
    synchroniseSymmetryControls();
    m_actions.ChangeColor1->setEnabled(false);
    m_savedText = model::modelFileText(Model);
}

// The frame is told last, after its three panels have been emptied. A window without a frame skips
// both steps, so m_frame may be null throughout this class.
TModelForm::~TModelForm()
{
    g_designWindowOpen = false;
    Model.clearObjects();
    if (m_frame) {
        // The pointer position and the count belong to this window; they must not outlive it.
        for (int panel = 1; panel <= 3; ++panel)
            m_frame->setPanelText(panel, std::string());
        m_frame->designWindowDestroyed();
    }
}

bool TModelForm::designWindowOpen() { return g_designWindowOpen; }

// Creates the actions once; menus, tool bars and the popup menu then share the same objects, so
// enabling or checking an action shows in all of them. They are children of the window and are
// deleted with it.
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
    // The list gives the order on screen, while the number is the code stored in Model.Symmetry.
    // The two differ: the x line comes second but has code 2, and the y line comes third with code
    // 1. The code also goes into the action's data, where synchroniseSymmetryControls looks for
    // it.
    const std::pair<QAction*, int> codes[] = {{a.NoneSymmetryAction, 0},
                                              {a.AgainstXAxisSymmetryAction, 2},
                                              {a.AgainstYAxisSymmetryAction, 1},
                                              {a.AgainstPointSymmetryAction, 3},
                                              {a.AgainstXYAxesSymmetryAction, 4}};
    for (const auto& [action, code] : codes) {
        // An action group is exclusive by default, so checking one symmetry unchecks the former
        // one.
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
    // PaintDesign reads this check mark directly; there is no separate flag for the symmetric
    // lines. They are shown from the start.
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
    a.New1 = make("&New ...", false);
    connect(a.New1, &QAction::triggered, this, &TModelForm::New1Click);
    a.Load1 = make("&Open", false);
    connect(a.Load1, &QAction::triggered, this, &TModelForm::Load1Click);
    a.ImportDxf1 = make("Import DXF ...", false);
    connect(a.ImportDxf1, &QAction::triggered, this, &TModelForm::ImportDxf1Click);
    a.ExportDxf1 = make("Export DXF ...", false);
    connect(a.ExportDxf1, &QAction::triggered, this, &TModelForm::ExportDxf1Click);
    a.Print1 = make("&Print ...", false);
    connect(a.Print1, &QAction::triggered, this, &TModelForm::Print1Click);
    a.CopyToClipboardBMP1 = make("Copy To Clipboard (BMP) ", false);
    a.CopyToClipboardBMP1->setShortcut(QKeySequence("Ctrl+B"));
    connect(a.CopyToClipboardBMP1, &QAction::triggered, this, &TModelForm::CopyToClipboardBMP1Click);
    a.CopyToClipboardEMF1 = make("Copy To Clipboard (EMF) ", false);
    a.CopyToClipboardEMF1->setShortcut(QKeySequence("Ctrl+E"));
    connect(a.CopyToClipboardEMF1, &QAction::triggered, this, &TModelForm::CopyToClipboardEMF1Click);
    a.ModelProperties1 = make("&Model Properties", false);
    connect(a.ModelProperties1, &QAction::triggered, this, &TModelForm::ViewPropertiesClick);
    a.ViewProperties1 = make("&View Properties", false);
    connect(a.ViewProperties1, &QAction::triggered, this, &TModelForm::ViewPropertiesClick);
    a.SetParams1 = make("Set &Params", false);
    connect(a.SetParams1, &QAction::triggered, this, &TModelForm::SetParams1Click);
    a.JointNetwork1 = make("Joint Network ...", false);
    a.JointNetwork1->setStatusTip("Generate joint sets in a region of the model and add them as fractures");
    connect(a.JointNetwork1, &QAction::triggered, this, &TModelForm::JointNetwork1Click);

    // Makes an edit command, with its shortcut if there is one. A null command leaves the action
    // unconnected, as for Redo.
    const auto edit = [&](const char* text, const char* shortcut, void (TModelForm::*command)()) {
        QAction* action = make(text, false);
        if (shortcut)
            action->setShortcut(QKeySequence(shortcut));
        // The window's own shortcuts: the display window uses the same keys for its commands.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // A shortcut limited to the widget and its children works only when the action has been
        // added to that widget; being in a menu or tool bar is not enough.
        addAction(action);
        if (command)
            connect(action, &QAction::triggered, this, command);
        return action;
    };
    a.UndoAction = edit("Undo", "Ctrl+Z", &TModelForm::UndoActionExecute);
    a.RedoAction = edit("Redo", "Ctrl+Y", nullptr);
    a.CopyAction = edit("Copy", "Ctrl+C", &TModelForm::CopyActionExecute);
    a.PasteAction = edit("Paste", "Ctrl+V", &TModelForm::PasteActionExecute);
    a.DeleteAction = edit("Delete", "Ctrl+Del", &TModelForm::DeleteActionExecute);
    a.BringToFrontAction = edit("Bring to Front", nullptr, &TModelForm::BringToFrontActionExecute);
    a.SendToBackAction = edit("Send to Back", nullptr, &TModelForm::SendToBackActionExecute);
    a.BringForwardAction = edit("Bring Forward", nullptr, &TModelForm::BringForwardActionExecute);
    a.SendBackwardAction = edit("Send Backward", nullptr, &TModelForm::SendBackwardActionExecute);
    // These two were made with the plain helper above, so they get the window-only context and the
    // addAction call here, to keep Ctrl+B and Ctrl+E from clashing with another window's keys.
    a.CopyToClipboardBMP1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    a.CopyToClipboardEMF1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a.CopyToClipboardBMP1);
    addAction(a.CopyToClipboardEMF1);
    const std::pair<QAction*, const char*> icons[] = {
        {a.UndoAction, "edit-undo"}, {a.RedoAction, "edit-redo"}, {a.CopyAction, "edit-copy"},
        {a.PasteAction, "edit-paste"}, {a.DeleteAction, "edit-delete"}, {a.BringToFrontAction, "go-top"},
        {a.SendToBackAction, "go-bottom"}, {a.BringForwardAction, "go-up"}, {a.SendBackwardAction, "go-down"}};
    // The lettered face is the fallback that fromTheme returns when the icon theme has no icon of
    // that name.
    for (const auto& [action, name] : icons)
        action->setIcon(QIcon::fromTheme(name, editIcon(action->text())));
    // The buttons show icons or letters only: the tool tip names the command (and its key), the status
    // bar says what it does, as the frame's own buttons do.
    const std::pair<QAction*, const char*> hints[] = {
        {a.UndoAction, "Bring back the object deleted last, on top of the others"},
        {a.RedoAction, "Redo (not available in the design window)"},
        {a.CopyAction, "Copy the selected object to the design window's clipboard"},
        {a.PasteAction, "Paste a copy of the copied object, a little lower and to the right"},
        {a.DeleteAction, "Delete the selected object"},
        {a.BringToFrontAction, "Bring the selected object to the front (drawn last)"},
        {a.SendToBackAction, "Send the selected object to the back (drawn first)"},
        {a.BringForwardAction, "Bring the selected object one place forward"},
        {a.SendBackwardAction, "Send the selected object one place backward"},
        {a.Arc1, "Draw an arc hole: drag from a corner, the drag's smaller side is the radius"},
        {a.PieDisc1, "Draw an arc disc: drag from a corner, the drag's smaller side is the radius"},
        {a.Edge1, "Draw an edge: drag from its start to its end, the rock on the right-hand side"},
        {a.Fracture1, "Draw a fracture: drag from its start to its end"},
        {a.NoneSymmetryAction, "No symmetry"},
        {a.AgainstXAxisSymmetryAction, "Symmetry against the line y = SymY (parallel to the x axis)"},
        {a.AgainstYAxisSymmetryAction, "Symmetry against the line x = SymX (parallel to the y axis)"},
        {a.AgainstPointSymmetryAction, "Symmetry against the point (SymX, SymY)"},
        {a.AgainstXYAxesSymmetryAction, "Symmetry against both lines x = SymX and y = SymY"},
        {a.ChangeColor1, "Change the colour of the selected object on screen"}};
    for (const auto& [action, hint] : hints) {
        // The menu text serves as the name once the mnemonic mark and the padding are gone:
        // "&Edge" gives "Edge", and "Undo" with its key gives "Undo (Ctrl+Z)". The key is written
        // in the platform's own style.
        QString name = action->text().remove('&').trimmed();
        if (!action->shortcut().isEmpty())
            name += " (" + action->shortcut().toString(QKeySequence::NativeText) + ")";
        action->setToolTip(action == a.ChangeColor1 ? "Change Plot Color" : name);
        action->setStatusTip(hint);
    }
    RefreshCommands();
}

// Must run after createActions, since it places the finished actions. The menus are children of
// this window.
void TModelForm::createMenus()
{
    const Actions& a = m_actions;
    m_fileMenu = new QMenu("&File", this);
    m_fileMenu->addAction(a.New1);
    m_fileMenu->addAction(a.Load1);
    m_fileMenu->addAction(a.Save1);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(a.ImportDxf1);
    m_fileMenu->addAction(a.ExportDxf1);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(a.Print1);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(a.Close1);
    // Called for the Edit menu and for the popup menu, so a command added here appears in both.
    // Each call builds its own "Order" submenu around the shared actions.
    const auto addEdit = [&a](QMenu* menu) {
        menu->addAction(a.UndoAction);
        menu->addAction(a.RedoAction);
        menu->addSeparator();
        menu->addAction(a.CopyAction);
        menu->addAction(a.PasteAction);
        menu->addAction(a.DeleteAction);
        QMenu* order = menu->addMenu("Order");
        order->addAction(a.BringToFrontAction);
        order->addAction(a.SendToBackAction);
        order->addAction(a.BringForwardAction);
        order->addAction(a.SendBackwardAction);
    };
    m_editMenu = new QMenu("&Edit", this);
    addEdit(m_editMenu);
    m_editMenu->addSeparator();
    m_editMenu->addAction(a.CopyToClipboardBMP1);
    m_editMenu->addAction(a.CopyToClipboardEMF1);
    m_viewMenu = new QMenu("&View", this);
    m_viewMenu->addAction(a.ModelProperties1);
    m_viewMenu->addAction(a.SymmetricLines1);
    const QList<QAction*> symmetry = m_symmetryGroup->actions();
    m_setupMenu = new QMenu("Setup", this);
    m_setupMenu->addAction(a.SetParams1);
    m_setupMenu->addAction(a.ChangeColor1);
    m_setupMenu->addMenu("Symmetry")->addActions(symmetry);
    m_shapesMenu = new QMenu("Shapes", this);
    QMenu* arc = m_shapesMenu->addMenu("Arc");
    arc->addAction(a.Arc1);
    arc->addAction(a.PieDisc1);
    QMenu* line = m_shapesMenu->addMenu("Line");
    line->addAction(a.Edge1);
    line->addAction(a.Fracture1);
    m_toolsMenu = new QMenu("Tools", this);
    m_toolsMenu->addAction(a.JointNetwork1);
    // The popup menu is left out of menus(); it opens from the right mouse press.
    m_popup = new QMenu(this);
    m_popup->setObjectName("PopupMenu1");
    addEdit(m_popup);
    m_popup->addSeparator();
    m_popup->addAction(a.ViewProperties1);
    m_popup->addAction(a.ChangeColor1);
    m_popup->addMenu("Symmetry")->addActions(symmetry);
}

QList<QMenu*> TModelForm::menus() const
{
    return {m_fileMenu, m_editMenu, m_viewMenu, m_setupMenu, m_shapesMenu, m_toolsMenu};
}

QList<QAction*> TModelForm::toolBar5Actions() const
{
    const Actions& a = m_actions;
    return {a.UndoAction,         a.RedoAction,       a.CopyAction,         a.PasteAction,       a.DeleteAction,
            a.BringToFrontAction, a.SendToBackAction, a.BringForwardAction, a.SendBackwardAction};
}

// Gives the drawing tools, the symmetry choices and the colour button, in this order. The two
// separators are members because a list of actions cannot hold a separator without an action
// object for it.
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

// Works out all four check marks from the tool alone, so a tool that is none of these clears them
// all. The drawing actions are not in an action group, which is why each mark is set by hand.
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
    // "None" is the starting choice and remains pressed when the model holds a code that no action
    // carries; the value in the model itself is not changed. setChecked does not emit triggered,
    // so this does not lead back into setSymmetry.
    QAction* pressed = m_actions.NoneSymmetryAction;
    for (QAction* action : m_symmetryGroup->actions())
        if (action->data().toInt() == Model.Symmetry)
            pressed = action;
    pressed->setChecked(true);
}

// The checkable action has already switched its own mark when this runs, so a repaint is all that
// is needed.
void TModelForm::SymmetricLines1Click() { pictureChanged(); }

void TModelForm::ChangeColor1Click()
{
    const std::optional<std::size_t> index = m_rules.SelIndex();
    // The selection is an optional index into Model.Objects, so it is checked against the current
    // size before use. The colour is edited in a local copy, and the object keeps its own unless
    // the prompt is confirmed.
    if (!Model.Objects.empty() && index && *index < Model.Objects.size()) {
        std::uint32_t colour = Model.Objects[*index].Colour;
        if (platform::Prompts::chooseColour(colour, this))
            Model.Objects[*index].Colour = colour;
    }
    pictureChanged();
}

// Returns true only when the file was written. askToSaveChanges relies on this: a cancelled prompt
// or a failed write must stop the step that would throw the model away.
bool TModelForm::Save1Click()
{
    const std::string name = std::filesystem::path(FileName).filename().string();
    platform::PromptRequest request;
    request.kind = platform::PromptKind::SaveFile;
    request.filter = kSaveFilter;
    request.fileName = name;
    request.initialDir = ModelFolder;
    request.filterIndex = g_saveFilterIndex;
    request.flags = platform::OverwritePrompt;
    request.owner = this;
    request.typeChanged = saveTypeChangedName;
    const platform::PromptAnswer answer = platform::Prompts::ask(request);
    if (answer.result != platform::IDOK || answer.fileName.empty())
        return false;
    // An answer without a usable filter index keeps the last one, which then also goes to
    // modelSavePath with the chosen name.
    const int filterIndex = answer.filterIndex > 0 ? answer.filterIndex : g_saveFilterIndex;
    g_saveFilterIndex = filterIndex;
    const std::string path = modelSavePath(answer.fileName, filterIndex);
    FileName = std::filesystem::path(path).filename().string();
    if (!model::writeModel(path, Model)) {
        // Losing a model without a word would be worse than the extra box.
        platform::Prompts::showMessage("The model could not be written to " + path + ".", this);
        return false;
    }
    // Taken only after the write succeeded, so a failed save leaves the model counted as changed
    // and the question comes again on closing.
    m_savedText = model::modelFileText(Model);
    ModelFolder = std::filesystem::path(path).parent_path().string();
    setWindowTitle(QString::fromStdString("Kelvor2D Model Design - " + FileName));
    return true;
}

bool TModelForm::hasUnsavedObjects() const
{
    // Compares the whole file text instead of keeping a changed flag, so a change that is taken
    // back no longer counts, and neither does anything that is not part of that text. A model
    // without objects never counts as unsaved, even when its objects have just been deleted.
    return !Model.Objects.empty() && model::modelFileText(Model) != m_savedText;
}

// True means the caller may go on and replace or close the model: nothing to save, "No", or a
// finished save. Cancel gives false, and the caller must then leave everything as it is.
bool TModelForm::askToSaveChanges()
{
    if (!hasUnsavedObjects())
        return true;
    const int answer = platform::Prompts::messageBox("Do you want to save the model?", "Model Design",
                                                     platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION, this);
    if (answer == platform::IDNO)
        return true;
    // Yes goes on only when the model was written: a cancelled or failed save keeps it on screen.
    return answer == platform::IDYES && Save1Click();
}

void TModelForm::Close1Click()
{
    // Inside the frame the sub-window closes, and with it this window; alone the window closes itself.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

// The selection is reset together with the objects, because it is an index into the list that has
// just been emptied. FileName and ModelFolder stay, so the next save prompt offers them again.
// m_savedText comes after the new title, which would otherwise count as a change.
void TModelForm::New1Click()
{
    if (!askToSaveChanges())
        return;
    Model.clearObjects();
    m_rules.resetSelection();
    Model.Title = "New Model";
    View.Title = Model.Title;
    m_actions.ChangeColor1->setEnabled(false);
    pictureChanged();
    RefreshCommands();
    showObjectCount();
    m_savedText = model::modelFileText(Model);
}

void TModelForm::Load1Click()
{
    if (!askToSaveChanges()) {
        pictureChanged();
        return;
    }
    const std::string name = std::filesystem::path(FileName).filename().string();
    platform::PromptRequest request;
    request.kind = platform::PromptKind::OpenFile;
    request.filter = kOpenFilter;
    request.fileName = name;
    request.initialDir = ModelFolder;
    request.filterIndex = g_openFilterIndex;
    request.flags = platform::FileMustExist;
    request.owner = this;
    const platform::PromptAnswer answer = platform::Prompts::ask(request);
    if (answer.result != platform::IDOK || answer.fileName.empty()) {
        pictureChanged();
        return;
    }
    const std::optional<std::string> chosen = answer.fileName;
    if (answer.filterIndex > 0)
        g_openFilterIndex = answer.filterIndex;
    // Read into a copy: a file that cannot be read must not cost the model on screen.
    model::PropertyParams read = Model;
    // The copy starts with the current model's settings but without its objects, so the file's
    // objects do not join those on screen.
    read.clearObjects();
    const model::ReadResult result = model::readModel(*chosen, read);
    if (!result.ok()) {
        platform::Prompts::showMessage(model::readProblemText(result, *chosen), this);
        pictureChanged();
        return;
    }
    // From here on nothing can be cancelled: the file has been read in full, and the model, its
    // name, folder and saved text change together.
    Model = std::move(read);
    FileName = *chosen;
    ModelFolder = std::filesystem::path(*chosen).parent_path().string();
    m_savedText = model::modelFileText(Model);
    // The old selection pointed into the replaced object list. The Selected marks that came with
    // the objects are cleared as well, so that no object is marked without being the selection.
    m_rules.resetSelection();
    for (model::ModelInfo& object : Model.Objects)
        object.Selected = 0;
    setWindowTitle(QString::fromStdString("Kelvor2D Model Design - " + std::filesystem::path(*chosen).filename().string()));
    // The file carries no axis captions: the view keeps its own.
    const std::string xLabel = View.XLabel, yLabel = View.YLabel;
    // applyModelToView may overwrite the captions, so they are taken before the call and put back
    // after it. The top and right axes receive the same text as the bottom and left ones.
    applyModelToView();
    View.XLabel = View.TopXLabel = xLabel;
    View.YLabel = View.RightYLabel = yLabel;
    synchroniseSymmetryControls();
    m_actions.ChangeColor1->setEnabled(false);
    pictureChanged();
    RefreshCommands();
    showObjectCount();
}

// Cancelling the file prompt, a drawing that cannot be read and cancelling the dialog all return
// before Model is touched. m_savedText is left alone, so the import counts as an unsaved change
// when it alters the file text.
void TModelForm::ImportDxf1Click()
{
    int filterIndex = 1;
    const std::optional<std::string> chosen = platform::Prompts::openFile(
        kDxfFilter, "", filterIndex, platform::FileMustExist, this, "Import DXF");
    if (!chosen)
        return;
    model::DxfReadResult read = model::readDxfFile(*chosen);
    if (!read.ok) {
        platform::Prompts::showMessage("The drawing cannot be imported: " + read.error + ".", this);
        return;
    }
    TDxfImportDlg dialog(std::move(read.drawing), std::filesystem::path(*chosen).filename().string(), this);
    if (runDesignDialog(dialog) != QDialog::Accepted)
        return;
    applyDxfImport(dialog.importResult(), dialog.fitWindow(), Model);
    m_rules.resetSelection();
    // The view follows the model's window only when the dialog was asked to fit it; otherwise the
    // present view stays. The captions are carried over as in Load1Click.
    if (dialog.fitWindow()) {
        const std::string xLabel = View.XLabel, yLabel = View.YLabel;
        applyModelToView();
        View.XLabel = View.TopXLabel = xLabel;
        View.YLabel = View.RightYLabel = yLabel;
    }
    log("Imported " + *chosen + ":");
    for (const std::string& line : dxfSummaryLines(dialog.importResult()))
        log(line);
    m_actions.ChangeColor1->setEnabled(false);
    pictureChanged();
    RefreshCommands();
    showObjectCount();
}

void TModelForm::ExportDxf1Click()
{
    int filterIndex = 1;
    // The suggestion is the model's name with its ending exchanged: "slope.dat" gives "slope.dxf".
    // An export does not touch m_savedText, so it does not stand in for saving the model.
    const std::string name = FileName.empty() ? "model.dxf"
                                              : std::filesystem::path(FileName).stem().string() + ".dxf";
    std::optional<std::string> chosen = platform::Prompts::saveFile(kDxfFilter, name, filterIndex,
                                                                    platform::OverwritePrompt, this, "Export DXF");
    if (!chosen)
        return;
    // A name typed without an ending gets one, so "tunnel" becomes "tunnel.dxf"; a name that
    // already has some ending is used as it is.
    if (std::filesystem::path(*chosen).extension().empty())
        *chosen += ".dxf";
    std::string error;
    if (!model::writeDxfFile(*chosen, model::modelDxfText(Model), error))
        platform::Prompts::showMessage("The drawing could not be written: " + error + ".", this);
}

void TModelForm::Print1Click()
{
    const device::Rect savedRect = PlotRect;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName("Kelvor2D Model Design");
    const QRectF page = printer.pageLayout().fullRectPoints();
    // Noted before takeFirstPrintSettings runs on the same settings, since keepPrintAspect needs
    // to know how they stood before that call.
    const bool firstPrint = !g_printSettings.taken;
    display::takeFirstPrintSettings(g_printSettings, page.width() > page.height(), View.ImageResolution);
    // The distance between the limits is taken without its sign, so swapped limits still give a
    // positive size.
    g_printSettings.modelWidth = std::fabs(double(View.XMax) - View.XMin);
    g_printSettings.modelHeight = std::fabs(double(View.YMax) - View.YMin);
    keepPrintAspect(g_printSettings, firstPrint);
    // The dialog works on a copy. The remembered settings take it over only after the dialog, and
    // for a PDF the file prompt as well, have been confirmed.
    display::PrintSettings edited = g_printSettings;
    {
        display::TDolmWinPrintDlg dialog(edited, printer, this);
        // The tests run from left to right: the numbers are read back only after OK, and the
        // printer is set up only when they could be read. The block also ends the dialog before
        // any printing starts.
        if (runDesignDialog(dialog) != QDialog::Accepted || !dialog.readBack(edited) || !dialog.applyPrinter(printer))
            return;
    }
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        int filterIndex = 1;
        const std::optional<std::string> file = platform::Prompts::saveFile(
            "PDF (*.pdf)|*.pdf|", "model.pdf", filterIndex, platform::OverwritePrompt, this, "Print to PDF");
        if (!file)
            return;
        printer.setOutputFileName(QString::fromStdString(*file));
    }
    g_printSettings = edited;
    View.ImageResolution = edited.resolution;
    // "Print to PDF" makes a figure file, written whole with the figures' metadata.
    if (!display::printToPdfFile(printer, View.Title, [&](QPagedPaintDevice& pdf) { return printOn(pdf, edited); },
                                 this) &&
        !printOn(printer, edited)) {
        platform::Prompts::showMessage("The printer cannot be started.", this);
    }
    PlotRect = savedRect;
    pictureChanged();
}

// Draws the design on one page with View and PlotRect changed for the printer, and puts both back
// before returning. A painter that cannot start returns false before either has been changed.
bool TModelForm::printOn(QPagedPaintDevice& printer, const display::PrintSettings& edited)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const device::Rect savedRect = PlotRect;
    const plot::DATAPARAS savedView = View; // with the new resolution; the scaled fonts do not stay
    const int printerX = printer.logicalDpiX(), printerY = printer.logicalDpiY();
    // The factors turn screen sizes into printer sizes. At 600 dpi against a 96 dpi screen they
    // are 6.25, so a frame width of 2 becomes 12 after the cast. Line widths have no direction, so
    // they use the larger factor.
    const double sx = double(printerX) / display::screenDpiX(this);
    const double sy = double(printerY) / display::screenDpiY(this);
    scaleFont(View.TitleFont, sx, sy);
    scaleFont(View.TickFont, sx, sy);
    View.FrameWidth = static_cast<std::int32_t>(View.FrameWidth * std::max(sx, sy));
    PlotRect = display::printedPlotRect(edited.width, edited.height, printerX, printerY, printer.width(),
                                        printer.height());
    if (edited.changeBoth)
        PlotRect = fitToAspect(PlotRect, edited.modelWidth, edited.modelHeight);
    // Keeps the rectangle that was really printed, since PlotRect goes back to the screen's
    // rectangle below.
    m_lastPrintRect = PlotRect;
    {
        // The device context draws through the painter, so this block ends it before painter.end()
        // is called. The result of end() decides whether the print counts as done.
        device::PainterDC dc(painter);
        // Bands, ticks and pens at the size they have on the screen, not a printer pixel wide.
        PaintDesign(dc, std::max(sx, sy));
    }
    const bool ended = painter.end();
    View = savedView;
    PlotRect = savedRect;
    return ended;
}

void TModelForm::CopyToClipboardEMF1Click()
{
    const device::Rect savedRect = PlotRect;
    const plot::DATAPARAS savedView = View;
    const int f = display::enlargementFactor(display::screenDpiX(this), display::screenDpiY(this));
    // The rectangle grows from its upper left corner, which stays in place: left 50 and width 400
    // with f = 4 give right = 1650. Fonts grow by the same whole factor, and PaintDesign receives
    // it as its scale.
    PlotRect.right = PlotRect.left + PlotRect.width() * f;
    PlotRect.bottom = PlotRect.top + PlotRect.height() * f;
    for (device::LogFont* font : {&View.TitleFont, &View.TickFont}) {
        font->lfHeight *= f;
        font->lfWidth *= f;
    }
    display::metafileToClipboard(this, std::nullopt, [this, f](device::DeviceContext& dc) { PaintDesign(dc, f); });
    // PaintDesign reads the enlarged PlotRect and View while the metafile is drawn, so they can be
    // put back only after that call.
    PlotRect = savedRect;
    View = savedView;
}

// Copies the buffer that the screen shows, drawing it first if it is stale or has the wrong size.
// A joint preview is part of that buffer, while the rubber band is not, since paintEvent draws it
// on a copy. The metafile copy draws the design afresh and holds neither.
void TModelForm::CopyToClipboardBMP1Click()
{
    if (m_dirty || m_buffer.size() != size())
        renderBuffer();
    display::bitmapToClipboard(m_buffer, device::Rect{0, 0, width(), height()});
}

// Serves both "Model Properties" and "View Properties". Without a valid selection it does nothing;
// otherwise the dialog changes the object in Model, and a repaint follows only on OK.
void TModelForm::ViewPropertiesClick()
{
    const std::optional<std::size_t> index = m_rules.SelIndex();
    if (Model.Objects.empty() || !index || *index >= Model.Objects.size())
        return;
    if (TModelPropertyForm::ask(Model, *index, this))
        pictureChanged();
}

void TModelForm::SetParams1Click()
{
    if (!TModelSetupDialog::ask(Model, View, this))
        return;
    // The dialog was given the whole model, so the symmetry code may have changed and the pressed
    // action has to follow it.
    synchroniseSymmetryControls();
    pictureChanged();
}

void TModelForm::JointNetwork1Click()
{
    JointBudget budget;
    // The display window's limit as it reads it (a bad settings value gives the default).
    budget.maxElements = records::ResultCapacities::fromSettings().MaxElements;
    budget.memoryBudgetBytes = model::memoryBudget().bytes;
    // The preview joints are kept apart from Model and drawn over the design by renderBuffer.
    // Trying out settings in the dialog therefore changes the picture but not the objects, their
    // count or the saved text.
    const auto preview = [this](const std::vector<model::Joint>& joints) {
        m_jointPreview = joints;
        pictureChanged();
    };
    model::JointNetworkParams used;
    const std::optional<std::vector<model::ModelInfo>> joints =
        TJointNetworkDialog::ask(Model, budget, preview, this, &used);
    if (!joints)
        return;
    // The designer's undo brings back deleted objects only; the preview was the look before the step.
    int elements = 0;
    // The joints become ordinary objects of the model, added one after another. The total for the
    // log adds up their element counts: three joints of 4 elements give 12.
    for (const model::ModelInfo& joint : *joints) {
        Model.addObject(joint);
        elements += joint.nume;
    }
    OutMessage("Joint network of " + std::to_string(joints->size()) + " joints (" + std::to_string(elements)
               + " elements) added, seed " + std::to_string(used.seed));
    if (!Model.Objects.empty())
        m_actions.ChangeColor1->setEnabled(true);
    pictureChanged();
    RefreshCommands();
    showObjectCount();
}

void TModelForm::UndoActionExecute()
{
    m_rules.undo();
    // RefreshCommands does not cover the colour button, so it is switched on here once the model
    // holds objects again.
    if (!Model.Objects.empty())
        m_actions.ChangeColor1->setEnabled(true);
    RefreshCommands();
    showObjectCount();
}

void TModelForm::CopyActionExecute()
{
    m_rules.copySelected();
    RefreshCommands();
}

void TModelForm::PasteActionExecute()
{
    m_rules.paste();
    RefreshCommands();
    showObjectCount();
}

void TModelForm::DeleteActionExecute()
{
    m_rules.deleteSelected();
    showObjectCount();
    RefreshCommands();
}

void TModelForm::BringToFrontActionExecute() { m_rules.bringToFront(); }
void TModelForm::SendToBackActionExecute() { m_rules.sendToBack(); }
void TModelForm::BringForwardActionExecute() { m_rules.bringForward(); }
void TModelForm::SendBackwardActionExecute() { m_rules.sendBackward(); }

// Takes the enabled states from m_rules in one go. Call it after whatever may change the
// selection, the objects or the copied object, or the menus and tool bars keep showing the old
// state. The colour button is handled separately.
void TModelForm::RefreshCommands()
{
    const EditCommandStates states = m_rules.commandStates();
    const Actions& a = m_actions;
    a.UndoAction->setEnabled(states.undo);
    a.RedoAction->setEnabled(states.redo);
    a.DeleteAction->setEnabled(states.deleteAndCopy);
    a.CopyAction->setEnabled(states.deleteAndCopy);
    a.PasteAction->setEnabled(states.paste);
    for (QAction* action : {a.BringToFrontAction, a.SendToBackAction, a.BringForwardAction, a.SendBackwardAction})
        action->setEnabled(states.order);
}

// The namespace is needed: without it the name would mean this member, which takes no arguments,
// and not the free function.
void TModelForm::applyModelToView() { designer::applyModelToView(Model, View); }

void TModelForm::FormResize()
{
    // The client size goes into View first, because designPlotRect receives View when it works out
    // the rectangle. The image is declared before the device context so that it outlives the
    // context that uses it.
    View.ClientWidth = width();
    View.ClientHeight = height();
    QImage image = measuringImage();
    device::PainterDC dc(image);
    PlotRect = designPlotRect(dc, View, width(), height());
    pictureChanged();
}

// The one drawing method for screen, printer and metafile. It uses PlotRect and View as they
// stand, so a caller with another target must set them beforehand and restore them afterwards.
void TModelForm::PaintDesign(device::DeviceContext& dc, double scale)
{
    paintDesign(dc, Model, View, PlotRect, m_actions.SymmetricLines1->isChecked(), scale);
}

void TModelForm::renderBuffer()
{
    if (m_buffer.size() != size())
        m_buffer = device::screenImage(width(), height());
    // A window without area may have no image to draw on. m_dirty then stays set, and the drawing
    // is tried again at the next paint.
    if (m_buffer.isNull())
        return;
    // The whole image is filled first so that nothing of the former picture remains. The joint
    // preview comes last, to lie on top of the design.
    m_buffer.fill(Qt::white);
    device::PainterDC dc(m_buffer);
    PaintDesign(dc);
    paintJointPreview(dc, m_jointPreview, View, PlotRect);
    m_dirty = false;
}

void TModelForm::paintEvent(QPaintEvent*)
{
    // The size is checked as well as the flag, so a buffer of the wrong size is never shown. While
    // neither has changed, a repaint is just a copy of the image.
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
        // Painting on frame makes QImage give it its own pixels, so m_buffer keeps the picture
        // without the band and no old band has to be wiped out. The block ends the device context
        // before frame is drawn on the window.
        device::PainterDC dc(frame);
        dc.setROP2(device::R2_NOTXORPEN);
        dc.selectObject(device::createPen(device::PS_SOLID, 1, 0));
        dc.selectObject(device::stockObject(device::NULL_BRUSH));
        // A drag may run in any direction, so the corners are put in order: from (200, 150) to
        // (50, 60) gives the rectangle 50, 60, 200, 150. A line keeps its two ends as they were
        // drawn.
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
        // The pointer's pixel is turned into model coordinates for panels 1 and 2; panel 3 shows
        // the number of objects. Without a frame there are no panels, but the move still has to
        // reach m_rules.
        const plot::WorldPoint world = m_rules.mapping().toWorld(p);
        const StatusTexts texts = statusTexts(world.x, world.y, Model.Objects.size());
        m_frame->setPanelText(1, texts.x);
        m_frame->setPanelText(2, texts.y);
        m_frame->setPanelText(3, texts.objects);
    }
    m_rules.mouseMove(p);
}

// The left button goes to m_rules together with the state of Shift. The right button opens the
// popup menu at the pointer, but only while m_rules is active; popup() returns at once and does
// not wait for a choice.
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
    if (event->button() == Qt::LeftButton) {
        m_rules.leftRelease(pointOf(event));
        // A drawn object counts at once, not at the next pointer move.
        showObjectCount();
    }
    // Runs for every button, since the press and release may have changed the selection and with
    // it the commands that are available.
    RefreshCommands();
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
    // Other keys go to the base class, and the return keeps the accept decision below from
    // applying to them.
    default: QWidget::keyPressEvent(event); return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool handled = m_rules.keyPress(key, modifiers.testFlag(Qt::ControlModifier),
                                          modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::AltModifier));
    // Among these keys Delete is the one that can change the number of objects, so the count and
    // the commands are refreshed for it alone.
    if (handled && key == DesignKey::Delete) {
        showObjectCount();
        RefreshCommands();
    }
    // A key that m_rules did not use is left unaccepted, so Qt passes it on to the parent widget.
    event->setAccepted(handled);
}

void TModelForm::closeEvent(QCloseEvent* event)
{
    // Cancel, or a save that was asked for and did not happen (cancelled, or the file could not be
    // written), keeps the window and its model.
    if (!m_closing && !askToSaveChanges()) {
        event->ignore();
        return;
    }
    // Set only once closing is certain. After a cancelled close it is still false, and the next
    // attempt asks again.
    m_closing = true; // the question comes once, however the window is closed
    event->accept();
}

void TModelForm::showEvent(QShowEvent* event)
{
    RefreshCommands();
    QWidget::showEvent(event);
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

// The default pointer is set by removing the window's own cursor, after which Qt shows the one of
// the parent widget.
void TModelForm::setPointer(DesignCursor cursor)
{
    m_cursor = cursor;
    if (cursor == DesignCursor::Default)
        unsetCursor();
    else
        QWidget::setCursor(designCursor(cursor));
}

// Marks the buffer stale and asks for a paint event without drawing anything itself. Qt joins
// several requests into one paint, so calling this more than once in a command costs little.
void TModelForm::pictureChanged()
{
    m_dirty = true;
    update();
}

// Leaves m_dirty alone on purpose: the design below the band has not changed, so following the
// pointer needs only a copy of the buffer and not a new drawing of the whole model.
void TModelForm::rubberBandChanged() { update(); }

void TModelForm::setColourButtonEnabled(bool enabled) { m_actions.ChangeColor1->setEnabled(enabled); }

void TModelForm::log(const std::string& line) { OutMessage(line); }

} // namespace k2d::designer
