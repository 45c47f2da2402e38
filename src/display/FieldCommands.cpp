// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/FieldCommands.h"

#include "bridge/Sabrel.h"
#include "display/ColormapWindow.h"
#include "display/ContourDialog.h"
#include "display/DisplayHost.h"
#include "display/StatusBar.h"
#include "display/ImageDataDialog.h"
#include "display/session/RunSession.h"
#include "fields/ColourMaps.h"
#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "platform/qt/Prompts.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QEventLoop>
#include <QMenu>
#include <QSignalBlocker>
#include <QTimer>
#include <QWidget>

// Every command that changes what is shown lays out before it repaints: it can show, hide or renumber the
// colour bar, whose room the layout keeps, and the legend box, sized at layout.
namespace k2d::display {

using plot::ViewSwitch;

namespace {

// The order is the menu order and also the index into Actions::fieldSwitches: addToViewMenu stores
// the action of entry k in slot k, and syncChecks reads it back the same way. A new switch needs
// this array and that one enlarged together, or the loops run past the end of the smaller.
constexpr std::array<ViewSwitch, 7> kFieldSwitches = {ViewSwitch::PrincipalStress,    ViewSwitch::MaxShearStress,
                                                      ViewSwitch::Displacement,       ViewSwitch::ShearDisplacement,
                                                      ViewSwitch::NormalDisplacement, ViewSwitch::Aperture,
                                                      ViewSwitch::HydraulicConductivity};

} // namespace

// The object becomes a child of the window, and keeps the plot, session, status bar and host by
// reference, so all of them must outlive it. No build starts here; the connections and report
// callbacks are in place before one can.
FieldCommands::FieldCommands(plot::ResultPlot& plot, const RunSession& session, StatusBar& frame, QWidget* window,
                             DisplayHost& host)
    : QObject(window), m_plot(plot), m_session(session), m_frame(frame), m_window(window), m_host(host)
{
    // The builder re-emits progress on the UI thread, and only for its current job, so the panel
    // can be written directly.
    connect(&m_builder, &FieldBuilder::progress, this, [this](const QString& text) { m_frame.setPanelText(0, text.toStdString()); });
    connect(&m_builder, &FieldBuilder::built, this, &FieldCommands::install);
    // Contour drawing counts its levels in the status bar, unless a build's progress has it. The image
    // pipeline's problems are met while painting; they are shown after it, never from it.
    fields::FieldReport painting;
    painting.status = [this](const std::string& text) {
        if (!m_builder.busy())
            m_frame.setPanelText(0, text);
    };
    m_plot.setFieldHost(std::move(painting),
                        [this](const std::string& text, const std::string& caption) { imageProblem(text, caption); });
    // The default prompts are the modal dialogs; setPrompts swaps both out. An empty optional from
    // either means there is nothing to apply.
    m_prompts.imageData = [this](const ImageDataForm& f) { return TImageDataDialog::ask(f, m_window); };
    m_prompts.contour = [this](const ContourForm& f) {
        return TcontourDlg::ask(f, m_window, [] { platform::showHelpTopic(platform::HelpTopics::contourSetup); });
    };

    m_colors = new QMenu("Colors", window);
    auto add = [this](const char* caption, const char* name, void (FieldCommands::*handler)()) {
        QAction* a = m_colors->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, handler);
    };
    add("Gray Scale", "GrayScale1", &FieldCommands::GrayScale1Click);
    add("Hue Color", "HueColor1", &FieldCommands::HueColor1Click);
    add("Tri-Color 1", "TriColor11", &FieldCommands::TriColor11Click);
    add("Tri-Color 2", "TriColor21", &FieldCommands::TriColor21Click);
    m_colors->addSeparator();
    add("Set Colormap", "SetColormap1", &FieldCommands::SetColormap1Click);
    add("Reverse Colormap", "ReverseColormap1", &FieldCommands::ReverseColormap1Click);
    add("Inverse Colormap", "InverseColormap1", &FieldCommands::InverseColormap1Click);
}

// cancel() only flags the worker. The join comes afterwards, when m_builder is destroyed as a
// member, so destruction lasts until the build reaches its next cancellation check. The override
// cursor belongs to the whole application and would stay behind if it were not given back here.
FieldCommands::~FieldCommands()
{
    m_builder.cancel();
    if (m_busyCursor)
        QApplication::restoreOverrideCursor();
}

void FieldCommands::addToViewMenu(QMenu* view)
{
    for (std::size_t k = 0; k < kFieldSwitches.size(); ++k) {
        const plot::ViewSwitchInfo& info = plot::viewSwitchInfo(kFieldSwitches[k]);
        QAction* a = view->addAction(QString::fromUtf8(info.caption));
        a->setObjectName(QString::fromUtf8(info.handler));
        a->setCheckable(true);
        a->setChecked(m_plot.view()[info.which]);
        // Both a null and an empty shortcut string mean that the entry has none.
        if (info.shortcut && *info.shortcut)
            a->setShortcut(QKeySequence(QString::fromUtf8(info.shortcut)));
        const ViewSwitch which = info.which;
        // triggered comes from user action and not from setChecked, so syncChecks can correct the
        // check marks without running these handlers again.
        connect(a, &QAction::triggered, this, [this, which](bool on) {
            if (which == ViewSwitch::HydraulicConductivity)
                Conductivity1Click(on);
            else
                fieldSwitchClicked(which, on);
        });
        m_actions.fieldSwitches[k] = a;
    }
    view->addSeparator();
    auto toggle = [&](const char* caption, const char* name, bool on, void (FieldCommands::*handler)(bool)) {
        QAction* a = view->addAction(caption);
        a->setObjectName(name);
        a->setCheckable(true);
        a->setChecked(on);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    // Both start unchecked here; the syncChecks at the end of the method gives them their real
    // state, once all the actions exist.
    m_actions.Image1 = toggle("&Image", "Image1", false, &FieldCommands::Image1Click);
    m_actions.Contours1 = toggle("Contours", "Contours1", false, &FieldCommands::Contours1Click);
    m_actions.ClearImageContours1 = view->addAction("Clear Image/Contours");
    m_actions.ClearImageContours1->setObjectName("ClearImageContours1");
    connect(m_actions.ClearImageContours1, &QAction::triggered, this, &FieldCommands::ClearImageContours1Click);
    m_actions.ImageDataRangeSetup1 = view->addAction("Image Data Range Setup");
    m_actions.ImageDataRangeSetup1->setObjectName("ImageDataRangeSetup1");
    connect(m_actions.ImageDataRangeSetup1, &QAction::triggered, this, &FieldCommands::ImageDataRangeSetup1Click);
    m_actions.ContourSetup1 = view->addAction("Contour Setup");
    m_actions.ContourSetup1->setObjectName("ContourSetup1");
    connect(m_actions.ContourSetup1, &QAction::triggered, this, &FieldCommands::ContourSetup1Click);
    view->addSeparator();
    m_actions.Legend1 = toggle("&Legend", "Legend1", m_plot.showLegend(), &FieldCommands::Legend1Click);
    m_actions.ColorBar1 = toggle("Color Bar", "ColorBar1", m_plot.showColourBar(), &FieldCommands::ColorBar1Click);
    syncChecks();
}

// The checks run from cheap to costly: no image or contours wanted, results still changing,
// nothing missing. Each refusal leaves a running build alone; only a real input reaches
// startBuild, which replaces the current build. The caller does not wait: the fields arrive later
// through install, which repaints by itself.
bool FieldCommands::prepareFields()
{
    if (!m_plot.fieldDriver().view().any())
        return false;
    if (!m_session.resultsAtRest())
        return false;
    // Nothing missing: a build in progress goes on, what it makes is still of the results on show.
    std::optional<plot::FieldBuildInput> input = m_plot.fieldBuildInput();
    if (!input)
        return false;
    startBuild(std::move(*input));
    return true;
}

// The busy test has to come before m_builder.start, which makes the new job current, and
// m_fosBuildRunning must be read before it is overwritten. For example, a factor-of-safety rebuild
// is running and the user picks another view: pending becomes true, running becomes false, the
// view's build starts, and install launches the rebuild when that build is in.
void FieldCommands::startBuild(plot::FieldBuildInput input)
{
    // A rebuild of the factors of safety that this build replaces is done again after it.
    if (m_builder.busy() && m_fosBuildRunning)
        m_fosRebuildPending = true;
    m_fosBuildRunning = input.kind == plot::FieldBuildInput::Kind::FactorsOfSafety;
    m_builder.start(std::move(input));
    m_plot.fieldDriver().setBuilding(true);
    // Override cursors stack, so one set for every restart would need as many restores. The flag
    // keeps it at one however many builds replace each other.
    if (!m_busyCursor) {
        // The arrow with the hourglass: busy, but the window still takes the user's commands.
        QApplication::setOverrideCursor(Qt::BusyCursor);
        m_busyCursor = true;
    }
}

// Undoes what startBuild showed. If another build is already current, the cursor, the building
// mark and the progress text belong to that one and stay.
void FieldCommands::buildEnded()
{
    if (m_builder.busy())
        return;
    // The panel is cleared only if a build was marked as running, so that cancelling when nothing
    // runs does not wipe text that something else put there.
    if (m_plot.fieldDriver().building())
        m_frame.setPanelText(0, std::string()); // the progress of a build that is no more
    m_plot.fieldDriver().setBuilding(false);
    if (m_busyCursor) {
        QApplication::restoreOverrideCursor();
        m_busyCursor = false;
    }
}

// buildEnded comes first because the rebuild started further down sets the building mark and the
// cursor again; in the other order they would be taken away from the new build. The builder has
// already dropped its current job when it emits built, so busy() is false on entry.
void FieldCommands::install(const std::shared_ptr<FieldBuilder::Finished>& finished)
{
    buildEnded();
    // The build's commentary and problems, in the order it met them, now that it is over.
    for (const FieldBuilder::Line& line : finished->lines) {
        if (line.error)
            SetErrorMsg(line.text, false);
        else
            OutMessage(line.text);
    }
    // The result is moved out of the shared hand-over object, so nothing may read finished->result
    // after this.
    m_plot.installFields(std::move(finished->result));
    // Newly installed fields may have a problem of their own, so one more message is allowed.
    m_imageProblemReported = false;
    m_fosBuildRunning = false;
    if (m_fosRebuildPending) {
        // New factor-of-safety parameters came while the build ran on the old ones.
        m_fosRebuildPending = false;
        // With no input there are no factors to rebuild, and the request is simply dropped.
        if (std::optional<plot::FieldBuildInput> input = m_plot.factorsOfSafetyBuildInput())
            startBuild(std::move(*input));
    }
    syncChecks();
    m_host.layoutAndRepaint();
}

// The pending flag is cleared too, or a rebuild asked for before the cancellation would follow
// some later, unrelated build. The builder is cancelled before buildEnded, which does nothing
// while a build is current.
void FieldCommands::cancelBuild()
{
    m_fosRebuildPending = false;
    m_fosBuildRunning = false;
    m_builder.cancel();
    buildEnded();
}

// The end of a build arrives as a queued signal, so events must be processed for busy() to turn
// false. If install starts a pending factor-of-safety rebuild, busy() is true again and the wait
// covers that build as well. With 0 milliseconds the loop is not entered and the answer is just
// the present state. User commands are also handled during the wait.
bool FieldCommands::waitForFields(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    // Sleeps between events rather than spinning: the worker keeps the core it runs on to itself. The
    // ticks only make sure the deadline is seen.
    QTimer tick;
    // WaitForMoreEvents blocks until something happens, and a silent worker sends nothing. With a
    // limit of 50 ms, the tick at about 60 ms wakes the loop and the clock test ends it.
    tick.start(20);
    while (m_builder.busy() && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return !m_builder.busy();
}

void FieldCommands::imageProblem(const std::string& text, const std::string& caption)
{
    if (m_imageProblemReported)
        return;
    // Set before the box is queued, so that further paints ahead of its appearance do not queue
    // more boxes. The lambda copies both strings, since the references are no longer good when it
    // runs.
    m_imageProblemReported = true;
    // The image pipeline's OK boxes have no owner window.
    QMetaObject::invokeMethod(
        this, [text, caption] { platform::Prompts::messageBox(text, caption, platform::MB_OK, nullptr); },
        Qt::QueuedConnection);
}

// Copies the plot's state into the menu, never the other way round. It is usable before
// addToViewMenu: null actions are skipped and buttonsChanged is still emitted, so the frame
// follows either way.
void FieldCommands::syncChecks()
{
    for (std::size_t k = 0; k < kFieldSwitches.size(); ++k)
        if (QAction* a = m_actions.fieldSwitches[k]) {
            const QSignalBlocker block(a);
            a->setChecked(m_plot.view()[kFieldSwitches[k]]);
        }
    const plot::FieldView& v = m_plot.fieldDriver().view();
    // Testing Image1 alone is enough, because addToViewMenu sets both actions before it first
    // calls this method.
    if (m_actions.Image1) {
        const QSignalBlocker a(m_actions.Image1), b(m_actions.Contours1);
        m_actions.Image1->setChecked(v.image);
        m_actions.Contours1->setChecked(v.contours);
    }
    emit buttonsChanged();
}

// Switching on paints the new view at once with what is available, then asks for the missing
// fields. Switching off only clears the flag: neither the fields nor a running build are touched.
// syncChecks then brings all seven check marks into line with the switches, since the click itself
// changed only one.
void FieldCommands::fieldSwitchClicked(ViewSwitch which, bool on)
{
    if (on) {
        plot::checkExclusively(m_plot.view(), which);
        m_plot.updateFromResults(true);
        m_host.layoutAndRepaint();
        prepareFields();
    } else {
        m_plot.view()[which] = false;
    }
    syncChecks();
    m_host.layoutAndRepaint();
}

void FieldCommands::Conductivity1Click(bool on)
{
    if (on && m_session.arrays().conductivityCount() == 0) {
        // The click has already checked the menu entry; clearing the switch lets the syncChecks
        // below uncheck it again.
        m_host.showMessage("There are no conductivity data!");
        m_plot.view().hydraulicConductivity = false;
    } else if (on) {
        plot::FieldView& v = m_plot.fieldDriver().view();
        // With no image or contours on, prepareFields would refuse to build, so the image is
        // switched on. fieldSwitchClicked does not do this for the other switches.
        if (!v.any())
            v.image = true;
        plot::checkExclusively(m_plot.view(), ViewSwitch::HydraulicConductivity);
        m_plot.updateFromResults(true);
        m_host.layoutAndRepaint();
        prepareFields();
    } else {
        m_plot.view().hydraulicConductivity = false;
    }
    syncChecks();
    m_host.layoutAndRepaint();
}

// Switching off only hides the image: the fields are kept and a running build goes on.
// Contours1Click follows the same pattern.
void FieldCommands::Image1Click(bool on)
{
    m_plot.fieldDriver().view().image = on;
    syncChecks();
    if (on)
        prepareFields();
    m_host.layoutAndRepaint();
}

void FieldCommands::Contours1Click(bool on)
{
    m_plot.fieldDriver().view().contours = on;
    syncChecks();
    if (on)
        prepareFields();
    m_host.layoutAndRepaint();
}

// Cancelling must precede clearing. Once cancelled, a job is no longer the builder's current one,
// so even an end signal already in the queue cannot install old fields over the cleared plot. The
// caller does the repainting.
void FieldCommands::discardFields()
{
    cancelBuild();
    m_imageProblemReported = false;
    m_plot.clearFields();
    syncChecks();
}

void FieldCommands::resetFields()
{
    cancelBuild();
    m_imageProblemReported = false;
    m_plot.resetFields();
    syncChecks();
}

void FieldCommands::ClearImageContours1Click()
{
    discardFields();
    m_host.layoutAndRepaint();
}

// Callers must treat any negative answer as "nothing to set up". The conductivity view is checked
// first because it needs at least one of its four component buttons pressed before it has a field
// to offer.
int FieldCommands::fieldToSetUp() const
{
    const plot::FieldButtons& b = m_plot.fieldDriver().buttons();
    if (m_plot.view().hydraulicConductivity && !(b.cx || b.cy || b.cr || b.cs)) {
        m_host.showMessage(kNoConductivityComponent);
        return -1;
    }
    return m_plot.shownField();
}

void FieldCommands::ImageDataRangeSetup1Click()
{
    if (!m_plot.fieldDriver().view().image)
        return;
    const int index = fieldToSetUp();
    if (index < 0)
        return;
    plot::DISPDATA& field = m_plot.fieldDriver().field(index);
    const std::optional<ImageDataForm> form = m_prompts.imageData(imageDataFormOf(field));
    if (form) {
        // The form is a copy, so the field stays as it was until this point. The scale is
        // recomputed only if a value really changed; a refused form shows its error and the dialog
        // does not come back.
        const FormResult result = applyImageDataForm(*form, field);
        if (!result.ok)
            m_host.showMessage(result.error);
        else if (result.changed)
            m_plot.fieldDriver().scale(index);
    }
    m_host.layoutAndRepaint();
}

void FieldCommands::ContourSetup1Click()
{
    if (!m_plot.fieldDriver().view().contours)
        return;
    const int index = fieldToSetUp();
    if (index < 0)
        return;
    plot::DISPDATA& field = m_plot.fieldDriver().field(index);
    const std::optional<ContourForm> form = m_prompts.contour(contourFormOf(field));
    if (!form)
        return;
    // Unlike the image setup, a cancelled or refused form returns without a repaint. The label
    // format is therefore written to its key only after the whole form was accepted.
    const FormResult result = applyContourForm(*form, field);
    if (!result.ok) {
        m_host.showMessage(result.error);
        return;
    }
    plot::kLabelFormatKey.write(field.contour.LabelFormat);
    m_host.layoutAndRepaint();
}

void FieldCommands::Legend1Click(bool on)
{
    m_plot.showLegend() = on;
    m_host.layoutAndRepaint();
}

void FieldCommands::ColorBar1Click(bool on)
{
    m_plot.showColourBar() = on;
    m_host.layoutAndRepaint();
}

namespace {
// Sets ColorCount to the full map size before f runs, so a caller that needs the previous count
// must read it beforehand. The table object is discarded afterwards; f's work reaches the plot
// only through the arrays it was built on.
template <typename F>
void onTables(plot::ResultPlot& plot, F f)
{
    plot::DATAPARAS& p = plot.frame().paras();
    p.ColorCount = plot::kColourMapSize;
    fields::ColourTables t{p.Red, p.Green, p.Blue};
    f(t);
}
} // namespace

void FieldCommands::GrayScale1Click()
{
    onTables(m_plot, [](fields::ColourTables& t) { fields::grayScale(t); });
    m_host.layoutAndRepaint();
}

void FieldCommands::HueColor1Click()
{
    onTables(m_plot, [](fields::ColourTables& t) { fields::hueColour(t); });
    m_host.layoutAndRepaint();
}

void FieldCommands::TriColor11Click()
{
    onTables(m_plot, [](fields::ColourTables& t) { fields::triColour1(t); });
    m_host.layoutAndRepaint();
}

void FieldCommands::TriColor21Click()
{
    onTables(m_plot, [](fields::ColourTables& t) { fields::triColour2(t); });
    m_host.layoutAndRepaint();
}

void FieldCommands::ReverseColormap1Click()
{
    // Read before onTables overwrites it. If the count was 64, the lambda gets 64; reading it
    // inside the lambda would give kColourMapSize instead.
    const int n = m_plot.frame().paras().ColorCount;
    onTables(m_plot, [n](fields::ColourTables& t) { fields::reverseColourMap(t, n); });
    m_host.layoutAndRepaint();
}

void FieldCommands::InverseColormap1Click()
{
    onTables(m_plot, [](fields::ColourTables& t) { fields::inverseColourMap(t); });
    m_host.layoutAndRepaint();
}

void FieldCommands::SetColormap1Click()
{
    TColormapWindow& window = TColormapWindow::instance();
    // Binding comes before showing, on each call, so that the colour map window works on this
    // plot's tables and repaints this window. The callback holds this object and must not be
    // called after it is gone.
    window.bind(m_plot.frame().paras(), [this] { m_host.layoutAndRepaint(); }, m_window);
    window.showFor(m_window);
}

void FieldCommands::DispDXSpeedButtonClick(int field)
{
    // The press comes first, so that prepareFields sees the new choice. No menu check mark depends
    // on these buttons, so buttonsChanged is emitted directly instead of through syncChecks.
    m_plot.fieldDriver().buttons().press(field);
    prepareFields();
    emit buttonsChanged();
    m_host.layoutAndRepaint();
}

const plot::FosParameters& FieldCommands::factorOfSafety() const { return m_plot.fieldDriver().fos(); }

// The parameters are stored whatever the state, even when no build may start. During a build only
// the pending flag is set, so several changes in a row end in a single rebuild with the last
// values, started by install. This differs from prepareFields, which replaces the running build.
void FieldCommands::factorOfSafetyChanged(const plot::FosParameters& parameters)
{
    m_plot.fieldDriver().fos() = parameters;
    if (!m_session.resultsAtRest()) {
        m_host.layoutAndRepaint();
        return;
    }
    if (m_builder.busy()) {
        // The build in progress goes on (it may be another view's); the factors follow once it is in.
        m_fosRebuildPending = true;
    } else if (std::optional<plot::FieldBuildInput> input = m_plot.factorsOfSafetyBuildInput()) {
        startBuild(std::move(*input));
    }
    m_host.layoutAndRepaint();
}

FieldButtonState FieldCommands::imageButton() const { return {true, m_plot.fieldDriver().view().image}; }
FieldButtonState FieldCommands::contourButton() const { return {true, m_plot.fieldDriver().view().contours}; }

// A button is enabled only when image or contours are on and its own quantity is the one in view.
// The pressed state is reported regardless: with principal stress chosen but image and contours
// off, a pressed major stress button gives {false, true}.
FieldButtonState FieldCommands::fieldButton(int field) const
{
    const plot::ViewSwitches& v = m_plot.view();
    const plot::FieldButtons& b = m_plot.fieldDriver().buttons();
    const bool on = m_plot.fieldDriver().view().any();
    using namespace plot;
    // Only three of the seven view switches have buttons: principal stress has five, displacement
    // three and conductivity four. Any other index gives a disabled button that is up.
    switch (field) {
    case kMajorStress: return {on && v.principalStress, b.major};
    case kMinorStress: return {on && v.principalStress, b.minor};
    case kShearFos: return {on && v.principalStress, b.shearFos};
    case kTensileFos: return {on && v.principalStress, b.tensileFos};
    case kTotalFos: return {on && v.principalStress, b.totalFos};
    case kTotalDisplacement: return {on && v.displacement, b.total};
    case kDisplacementX: return {on && v.displacement, b.dx};
    case kDisplacementY: return {on && v.displacement, b.dy};
    case kConductivityX: return {on && v.hydraulicConductivity, b.cx};
    case kConductivityY: return {on && v.hydraulicConductivity, b.cy};
    case kConductivityR: return {on && v.hydraulicConductivity, b.cr};
    case kConductivityS: return {on && v.hydraulicConductivity, b.cs};
    default: return {};
    }
}

} // namespace k2d::display
