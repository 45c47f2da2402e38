// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/ColormapWindow.h"

#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "platform/KeyFilters.h"
#include "platform/qt/KeyFilter.h"
#include "platform/qt/Prompts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

namespace k2d::display {

// Edits a 256-entry colour map in a floating tool window and hands each result to the plot
// parameters it is bound to. bind copies the three channel tables into the window; the check
// boxes, end colours, level count and mouse then change those copies through the fields functions,
// and publish writes them back and calls the owner's callback. This preview strip draws straight
// from the window's tables and turns left-button drags into control points, which rebuild the map.
// One window serves every caller, so bind has to name the current parameters before edits can
// reach a plot.
class ColormapPreview : public QWidget {
public:
    explicit ColormapPreview(TColormapWindow& window) : QWidget(&window), m_window(window)
    {
        setObjectName("ColormapPreview");
        // 256 pixels wide so that each map entry gets its own column. The size also sets the scale
        // of the control point, since mouse positions are passed on in widget pixels.
        setFixedSize(256, 60);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // One row is enough: drawImage stretches it over the full height of the strip.
        QImage image(256, 1, QImage::Format_RGB32);
        for (int i = 0; i < 256; ++i)
            image.setPixel(i, 0, qRgb(m_window.m_red[std::size_t(i)], m_window.m_green[std::size_t(i)], m_window.m_blue[std::size_t(i)]));
        QPainter painter(this);
        painter.drawImage(rect(), image);
        // Sunken frame: black left and top, highlight right and bottom.
        painter.setPen(Qt::black);
        painter.drawLine(0, 0, width() - 1, 0);
        painter.drawLine(0, 0, 0, height() - 1);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
        painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        m_dragging = true;
        m_window.setControlPoint(int(e->position().x()), int(e->position().y()));
    }
    // Qt keeps sending moves to the pressed widget when the pointer leaves it, so x and y can be
    // negative or exceed 256 x 60; they are passed on unclamped.
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (m_dragging) {
            m_window.setControlPoint(int(e->position().x()), int(e->position().y()));
            // Paints at once, while the update() in publish only queues a paint, so the strip
            // keeps up with the drag.
            repaint();
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (!m_dragging)
            return;
        m_dragging = false;
        m_window.setControlPoint(int(e->position().x()), int(e->position().y()));
    }

private:
    TColormapWindow& m_window;
    bool m_dragging = false;
};

namespace {
TColormapWindow* theWindow = nullptr;

void paintBox(QToolButton* box, fields::Rgb c)
{
    box->setStyleSheet(QString("background-color: rgb(%1, %2, %3); border: 1px solid black;").arg(c.red).arg(c.green).arg(c.blue));
}
} // namespace

TColormapWindow& TColormapWindow::instance()
{
    if (!theWindow)
        theWindow = new TColormapWindow; // lives for the rest of the program, as a tool window
    return *theWindow;
}

// Lets a caller ask about the window without creating it, which instance() would do.
bool TColormapWindow::exists() { return theWindow != nullptr; }

// Puts a window of the given size `margin` pixels inside the owner's top right corner.
// QRect::right() is left + width - 1, hence the + 1: an owner at 100 with width 800, a margin of
// 10 and a window 270 wide give x = 900 - 10 - 270 = 620.
QPoint placeInsideTopRight(const QRect& owner, const QSize& size, const QRect& workArea, int margin)
{
    int x = owner.right() + 1 - margin - size.width();
    int y = owner.top() + margin;
    // An owner narrower than the window would push x past its left edge; the left edges are
    // aligned instead.
    x = std::max(x, owner.left());
    if (!workArea.isEmpty()) {
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow. A window wider than the work area thus starts at its left edge.
        x = std::clamp(x, workArea.left(), std::max(workArea.left(), workArea.right() + 1 - size.width()));
        y = std::clamp(y, workArea.top(), std::max(workArea.top(), workArea.bottom() + 1 - size.height()));
    }
    // The owner's top has the last word over the work area: with the top at 900 and a clamped y of
    // 800, the result is 900.
    return {x, std::max(y, owner.top())};
}

void TColormapWindow::showFor(QWidget* owner)
{
    // Placement happens once per owner, so a window the user has moved stays there when it is
    // shown again for the same owner.
    if (owner && m_placedFor != owner) {
        adjustSize();
        const QSize frame = frameGeometry().size().expandedTo(size());
        const QRect ownerRect(owner->mapToGlobal(QPoint(0, 0)), owner->size());
        const QScreen* screen = owner->screen();
        const QRect work = screen ? screen->availableGeometry() : QRect();
        // The frame's decoration lies above the client: place the frame, not the client.
        const QPoint frameTopLeft = placeInsideTopRight(ownerRect, frame, work);
        move(frameTopLeft);
        m_placedFor = owner;
    }
    show();
    raise();
}

TColormapWindow::TColormapWindow() : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName("TColormapWindow");
    setWindowTitle("Colormap");
    // An open colour map must not keep the program running once the last main window is closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_preview = new ColormapPreview(*this);
    m_controlX = m_preview->width() / 2;
    m_controlY = m_preview->height() / 2;
    m_colour = new QCheckBox("Color", this);
    m_gray = new QCheckBox("Gray", this);
    m_inverse = new QCheckBox("Inverse", this);
    m_reverse = new QCheckBox("Reverse", this);
    m_reset = new QCheckBox("Reset", this);
    m_biColour = new QCheckBox("Bi-Color", this);
    m_minBox = new QToolButton(this);
    m_maxBox = new QToolButton(this);
    m_minButton = new QPushButton("Min Color", this);
    m_maxButton = new QPushButton("Max Color", this);
    m_levels = new QLineEdit("256", this);
    new platform::KeyFilter(platform::PositiveIntegerKeyPress, m_levels);
    auto* levelsCaption = new QLabel("Color Levels:", this);
    auto* apply = new QPushButton("&Apply", this);
    auto* close = new QPushButton("&Close", this);
    auto* help = new QPushButton("&Help", this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_preview, 0, 0, 1, 4);
    grid->addWidget(m_colour, 1, 0);
    grid->addWidget(m_gray, 1, 1);
    grid->addWidget(m_inverse, 1, 2);
    grid->addWidget(m_reverse, 1, 3);
    grid->addWidget(m_reset, 2, 0);
    grid->addWidget(m_biColour, 2, 1);
    grid->addWidget(m_minButton, 3, 0);
    grid->addWidget(m_minBox, 3, 1);
    grid->addWidget(m_maxButton, 3, 2);
    grid->addWidget(m_maxBox, 3, 3);
    grid->addWidget(levelsCaption, 4, 0);
    grid->addWidget(m_levels, 4, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(apply);
    row->addWidget(close);
    row->addWidget(help);
    grid->addLayout(row, 5, 0, 1, 4);
    setBiColour(false);

    // clicked comes from user clicks and not from setChecked, so the handlers can set the boxes
    // themselves without calling each other in a loop.
    connect(m_colour, &QCheckBox::clicked, this, &TColormapWindow::setColour);
    connect(m_gray, &QCheckBox::clicked, this, &TColormapWindow::setGray);
    connect(m_inverse, &QCheckBox::clicked, this, [this] { InverseClick(); });
    connect(m_reverse, &QCheckBox::clicked, this, [this] { ReverseClick(); });
    // ResetClick clears the box again, so it works like a push button.
    connect(m_reset, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            ResetClick();
    });
    connect(m_biColour, &QCheckBox::clicked, this, &TColormapWindow::setBiColour);
    auto pickMin = [this] {
        // Starts from the map's current first entry, which may differ from m_minColour after other
        // edits. A false result from the prompt leaves the map alone.
        device::COLORREF c = device::rgb(m_red[0], m_green[0], m_blue[0]);
        if (platform::Prompts::chooseColour(c, this))
            setMinColour(c);
    };
    auto pickMax = [this] {
        device::COLORREF c = device::rgb(m_red[255], m_green[255], m_blue[255]);
        if (platform::Prompts::chooseColour(c, this))
            setMaxColour(c);
    };
    connect(m_minButton, &QPushButton::clicked, this, pickMin);
    connect(m_minBox, &QToolButton::clicked, this, pickMin);
    connect(m_maxButton, &QPushButton::clicked, this, pickMax);
    connect(m_maxBox, &QToolButton::clicked, this, pickMax);
    // textEdited reports typing only; the setText calls in setColourLevels and setBiColour do not
    // come back here.
    connect(m_levels, &QLineEdit::textEdited, this, [this](const QString& t) { setColourLevels(t.toStdString()); });
    // Calls just the callback: the tables were already written to the parameters by the edits
    // themselves.
    connect(apply, &QPushButton::clicked, this, [this] {
        if (m_changed)
            m_changed();
    });
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    connect(help, &QPushButton::clicked, this, [] { platform::showHelpTopic(platform::HelpTopics::colourMap, {}); });
}

// Switches the window to another set of parameters, replacing the previous binding. The pointer is
// kept but not owned, so `paras` must stay alive until the next bind or the owner's destruction;
// with a null owner nothing clears it.
void TColormapWindow::bind(plot::DATAPARAS& paras, std::function<void()> changed, QWidget* owner)
{
    if (m_owner && m_owner != owner)
        disconnect(m_owner, nullptr, this, nullptr);
    m_paras = &paras;
    m_changed = std::move(changed);
    m_owner = owner;
    if (owner)
        connect(owner, &QObject::destroyed, this, [this] {
            // Dropping both the pointer and the callback turns later edits into preview-only
            // changes, as publish tests m_paras first.
            m_paras = nullptr;
            m_changed = {};
            hide();
        });
    m_red = paras.Red;
    m_green = paras.Green;
    m_blue = paras.Blue;
    bool coloured = false;
    // A map is gray only if all three channels agree in all 256 entries; a single (10, 10, 11)
    // makes it coloured.
    for (int i = 0; i < 256; ++i)
        coloured = coloured || m_red[std::size_t(i)] != m_green[std::size_t(i)] || m_green[std::size_t(i)] != m_blue[std::size_t(i)];
    m_updating = true;
    m_colour->setChecked(coloured);
    m_gray->setChecked(!coloured);
    m_updating = false;
    m_minColour = minColour();
    m_maxColour = maxColour();
    refreshBoxes();
    m_preview->update();
}

// Ends each edit. Without bound parameters just the preview is refreshed. The count is written
// with the tables because all 256 entries are replaced, and the callback comes last so that it
// sees the new map.
void TColormapWindow::publish()
{
    if (m_paras) {
        m_paras->ColorCount = 256;
        m_paras->Red = m_red;
        m_paras->Green = m_green;
        m_paras->Blue = m_blue;
        if (m_changed)
            m_changed();
    }
    m_preview->update();
}

void TColormapWindow::refreshBoxes()
{
    paintBox(m_minBox, minColour());
    paintBox(m_maxBox, maxColour());
}

// Color and Gray act as one switch: setting either sets the other to its opposite, and unchecking
// Color selects the gray scale.
void TColormapWindow::setColour(bool on)
{
    m_colour->setChecked(on);
    m_gray->setChecked(!on);
    auto t = tables();
    if (on)
        fields::hueColour(t);
    else
        fields::grayScale(t);
    refreshBoxes();
    publish();
}

void TColormapWindow::setGray(bool on) { setColour(!on); }

// Applies the inversion to the current map on each click, whether the box was checked or cleared.
// The box state matters later, when applyControlPoint passes it on.
void TColormapWindow::InverseClick()
{
    auto t = tables();
    fields::inverseColourMap(t);
    refreshBoxes();
    publish();
}

void TColormapWindow::ReverseClick()
{
    auto t = tables();
    fields::reverseColourMap(t);
    refreshBoxes();
    publish();
}

void TColormapWindow::ResetClick()
{
    m_controlX = m_preview->width() / 2;
    m_controlY = m_preview->height() / 2;
    // The boxes are cleared before the map is rebuilt because applyControlPoint reads m_inverse.
    // The Bi-Color, Color and Gray choices stay, so the reset happens within the current mode.
    m_reset->setChecked(false);
    m_inverse->setChecked(false);
    m_reverse->setChecked(false);
    applyControlPoint();
}

void TColormapWindow::setBiColour(bool on)
{
    m_biColour->setChecked(on);
    m_colour->setEnabled(!on);
    m_gray->setEnabled(!on);
    for (QWidget* w : std::initializer_list<QWidget*>{m_minBox, m_maxBox, m_minButton, m_maxButton, m_levels})
        w->setVisible(on);
    if (on) {
        m_levels->setText("256");
        // The end colours are taken from the current map before interpolation, so the new ramp
        // runs between the colours already shown at its ends.
        m_minColour = minColour();
        m_maxColour = maxColour();
        auto t = tables();
        fields::interpolateEnds(t, 256);
        publish();
    } else if (m_paras) {
        // Leaving the mode rebuilds the colour or gray map according to the box, which kept its
        // state while disabled. Unbound, only the controls change.
        setColour(m_colour->isChecked());
    }
}

// Takes the level count as typed. An empty field is left alone so that the user can clear it and
// type anew; text that is no number or overflows counts as 256, and the rest is held to 1..256, so
// "0" becomes 1 and "300" becomes 256.
void TColormapWindow::setColourLevels(const std::string& text)
{
    if (text.empty())
        return;
    long n = 256;
    try {
        n = std::stol(text);
    } catch (...) {
        n = 256;
    }
    n = std::clamp(n, 1L, 256L);
    m_levels->setText(QString::number(n));
    auto t = tables();
    fields::colourLevels(t, int(n), m_minColour, m_maxColour);
    refreshBoxes();
    publish();
}

void TColormapWindow::setMinColour(device::COLORREF colour)
{
    // Stored before setColourLevels runs, since that call rebuilds the map from m_minColour and
    // m_maxColour and does the publishing.
    m_minColour = {device::redOf(colour), device::greenOf(colour), device::blueOf(colour)};
    auto t = tables();
    fields::setEntry(t, 0, m_minColour);
    setColourLevels(m_levels->text().toStdString());
}

void TColormapWindow::setMaxColour(device::COLORREF colour)
{
    m_maxColour = {device::redOf(colour), device::greenOf(colour), device::blueOf(colour)};
    auto t = tables();
    fields::setEntry(t, 255, m_maxColour);
    setColourLevels(m_levels->text().toStdString());
}

void TColormapWindow::setControlPoint(int x, int y)
{
    m_controlX = x;
    m_controlY = y;
    applyControlPoint();
}

void TColormapWindow::applyControlPoint()
{
    // Bi-Color is tested first because the Color box can still be checked, though disabled, in
    // that mode.
    const fields::ControlMode mode = m_biColour->isChecked() ? fields::ControlMode::BiColour
                                     : m_colour->isChecked() ? fields::ControlMode::Colour
                                                             : fields::ControlMode::Gray;
    auto t = tables();
    fields::controlPointMap(t, m_controlX, m_controlY, m_inverse->isChecked(), mode, m_minColour, m_maxColour);
    refreshBoxes();
    publish();
}

} // namespace k2d::display
