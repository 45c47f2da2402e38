// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/WorkWndSetupDialog.h"

#include "platform/DateFormat.h"
#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "platform/NumberFormat.h"
#include "platform/SettingKey.h"
#include "platform/TextToNumber.h"
#include "platform/qt/KeyFilter.h"
#include "platform/qt/Prompts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <ctime>

namespace k2d::display {

namespace {

// Builds a seven-page dialog over a private copy of the plot settings and turns its controls back
// into one set of values. Picked colours and fonts go straight into dialog members, while numbers,
// texts, lists and check boxes stay in their widgets until readValues collects them through member
// pointers or object names. OK and the save button both go through readValues, so one unreadable
// number stops either of them. OK keeps the result for accepted(), and the save button hands it to
// writeSetupDefaults. The constructor restores the last page and position, and the destructor
// stores them again.
const platform::SettingKey<int> kDialogLeft{"WorkWndSetupDlg", "Left", -1};
const platform::SettingKey<int> kDialogTop{"WorkWndSetupDlg", "Top", -1};
const platform::SettingKey<int> kActivePageIndex{"WorkWndSetupDlg", "ActivePageIndex", 0};

// The page shown last, kept while the program runs; -1 until the settings gave it.
int& activePage()
{
    static int page = -1;
    return page;
}

// The number edits are filled through this format, and readValues parses the same text back, so
// both sides must agree on how a number is written.
QString real(double v) { return QString::fromStdString(platform::formatFloat("###0.####", v)); }

// Creates the edit, hangs the chosen key filter on it and adds it to the form, whose parent page
// becomes its owner.
QLineEdit* addEdit(QFormLayout* form, const char* label, const QString& text, const char* name,
                   platform::KeyFilter* (*filter)(QLineEdit*))
{
    auto* edit = new QLineEdit(text);
    // readValues finds most edits by this name alone, so renaming one here means renaming it there
    // as well.
    edit->setObjectName(name);
    filter(edit);
    form->addRow(label, edit);
    return edit;
}

QSpinBox* addSpin(QFormLayout* form, const char* label, int value, int low, int high, const char* name, int step = 1)
{
    auto* spin = new QSpinBox;
    spin->setObjectName(name);
    // The range has to come before the value. A new QSpinBox accepts 0 to 99, so a movie speed of
    // 500 set first would be cut to 99. A stored value outside low..high is pulled to the nearer
    // end: a width of 0 with the range 1..5 shows 1.
    spin->setRange(low, high);
    spin->setSingleStep(step);
    spin->setValue(value);
    form->addRow(label, spin);
    return spin;
}

void showColour(QPushButton* button, device::COLORREF c)
{
    // Red sits in the low byte, green in the next and blue in the third, the reverse of the usual
    // #rrggbb order. 0x00FF8000 gives red 0, green 128, blue 255, which name() writes as #0080ff.
    const QColor colour(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    button->setStyleSheet(QString("background-color: %1; border: 2px inset gray;").arg(colour.name()));
}

} // namespace

// Makes a small swatch that edits *colour in place. The pointer is kept for the button's lifetime,
// so it must refer to a member of the dialog and not to a local or to an element of a container
// that may move.
QPushButton* TWorkWndSetupDialog::colourButton(QWidget* parent, device::COLORREF* colour, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedSize(40, 20);
    showColour(button, *colour);
    connect(button, &QPushButton::clicked, this, [this, button, colour] {
        // The chooser works on a local copy, so a cancelled choice leaves both the stored colour
        // and the swatch as they were.
        device::COLORREF chosen = *colour;
        if (platform::Prompts::chooseColour(chosen, this)) {
            *colour = chosen;
            showColour(button, chosen);
        }
    });
    return button;
}

// Builds the pages from m_values, not from the caller's object, so nothing the user changes
// reaches the caller before accepted() is read. Handlers that react to a change of page or
// material are connected after the starting value is set and therefore do not run during
// construction.
TWorkWndSetupDialog::TWorkWndSetupDialog(const SetupValues& values, QWidget* parent) : QDialog(parent), m_values(values)
{
    setObjectName("WorkWndSetupDlg");
    setWindowTitle("Working Window Setup Dialog");
    // The order of the addTab calls fixes the page numbers. kPlotRangePage, kMovieLegendPage and
    // kOtherOptionsPage, the stored page index and the help anchors all rely on it, so inserting a
    // page means adjusting them too.
    m_pages = new QTabWidget(this);
    m_pages->setObjectName("PageControl");
    const auto floatFilter = &platform::installFloatNumberKeyFilter;
    const auto positiveFilter = &platform::installPositiveFloatNumberKeyFilter;
    const auto integerFilter = &platform::installPositiveIntegerKeyFilter;
    // These references are bound to the member, since the buttons below keep addresses of its
    // fields after the constructor has returned.
    SetupValues& v = m_values;
    plot::DATAPARAS& p = v.paras;
    plot::PlotAttributes& a = v.attributes;
    // "Title Font ...", "Label Font ...", "Legend Font ...": the font dialog on the stored font and colour;
    // the caption shows the chosen colour.
    const auto fontButton = [this](QWidget* parent, const char* caption, const char* name, device::LogFont* font,
                                   device::COLORREF* colour) {
        auto* button = new QPushButton(caption, parent);
        button->setObjectName(name);
        // Captured by value in the click handler as well, so the same code tints the caption now
        // and after each new choice. It reads *colour afresh on each call.
        const auto tint = [button, colour] {
            const device::COLORREF c = *colour;
            button->setStyleSheet(QString("color: rgb(%1, %2, %3);").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF));
        };
        tint();
        connect(button, &QPushButton::clicked, this, [this, font, colour, tint] {
            // Font and colour are chosen together and stored together, so cancelling changes
            // neither.
            device::LogFont chosen = *font;
            device::COLORREF chosenColour = *colour;
            if (platform::Prompts::chooseFont(chosen, chosenColour, this)) {
                *font = chosen;
                *colour = chosenColour;
                tint();
            }
        });
        return button;
    };

    // 0 Plot Range
    {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        const char* dirs[] = {" X (Horizontal) direction ", " Y (Vertical) direction "};
        const char* rows[] = {"Minimum", "Maximum", "Grid Number"};
        // The stored rectangle runs x min, y min, x max, y max, but the page shows one direction
        // at a time. The texts are therefore reordered to x min, x max, x grid, y min, y max, y
        // grid.
        const QString old[6] = {real(v.range[0]), real(v.range[2]), QString::number(v.gridNumX),
                                real(v.range[1]), real(v.range[3]), QString::number(v.gridNumY)};
        for (int d = 0; d < 2; ++d) {
            auto* group = new QGroupBox(dirs[d], page);
            auto* form = new QFormLayout(group);
            for (int r = 0; r < 3; ++r) {
                // Direction and row give one index into both edit arrays: the Y maximum is 1 * 3 +
                // 1 = 4. readValues uses the same numbering, with grid numbers at 2 and 5.
                const int i = d * 3 + r;
                auto* row = new QHBoxLayout;
                m_oldRange[std::size_t(i)] = new QLineEdit(old[i]);
                m_oldRange[std::size_t(i)]->setEnabled(false);
                // Starts with the same text as the disabled edit beside it, so comparing
                // oldRangeTexts with newRangeTexts shows a difference only after the user has
                // typed something else.
                m_newRange[std::size_t(i)] = new QLineEdit(old[i]);
                m_newRange[std::size_t(i)]->setObjectName(QString("NewRange%1").arg(i));
                (r == 2 ? integerFilter : floatFilter)(m_newRange[std::size_t(i)]);
                row->addWidget(m_oldRange[std::size_t(i)]);
                row->addWidget(m_newRange[std::size_t(i)]);
                form->addRow(rows[r], row);
            }
            layout->addWidget(group);
        }
        auto* caption = new QGroupBox(" Plot Caption ", page);
        auto* form = new QFormLayout(caption);
        // The limit of 159 is applied on filling, on typing and again in readValues, in step with
        // setupValuesOf.
        auto* title = new QLineEdit(QString::fromStdString(v.title.substr(0, 159)));
        title->setObjectName("PlotTitleEdit");
        title->setMaxLength(159);
        form->addRow("Title", title);
        // The font is edited directly in the copied plot parameters, which is why readValues has
        // no line for it.
        form->addRow(fontButton(caption, "Title Font ...", "TitleFontButton", &p.TitleFont, &p.TitleColor));
        layout->addWidget(caption);
        m_pages->addTab(page, "Plot Range");
    }
    // 1 Axis Setting
    {
        auto* page = new QWidget;
        auto* layout = new QHBoxLayout(page);
        const char* groups[] = {" X-Axis Plot Options ", " Y-Axis Plot Options "};
        for (int axis = 0; axis < 2; ++axis) {
            auto* group = new QGroupBox(groups[axis], page);
            auto* form = new QFormLayout(group);
            // One loop serves both axes. The object names differ only by their X or Y prefix, and
            // readValues asks for each of them separately.
            const bool x = axis == 0;
            addEdit(form, "First Tic Value:", real(x ? p.XFirstTic : p.YFirstTic), x ? "XFirstTicEdit" : "YFirstTicEdit", floatFilter);
            addEdit(form, "Tic Interval", real(x ? p.XTicInterval : p.YTicInterval), x ? "XTicIntervalEdit" : "YTicIntervalEdit", floatFilter);
            addSpin(form, "Label Precision:", x ? p.XDigits : p.YDigits, 0, 20, x ? "XDigitsUpDown" : "YDigitsUpDown");
            addSpin(form, "Minor Tics:", x ? p.XTics : p.YTics, 0, 100, x ? "XTicsUpDown" : "YTicsUpDown");
            auto* label = new QLineEdit(QString::fromStdString(x ? p.XLabel : p.YLabel));
            label->setObjectName(x ? "XLabelEdit" : "YLabelEdit");
            form->addRow("Label", label);
            layout->addWidget(group);
        }
        auto* show = new QGroupBox(" Show Options", page);
        auto* showLayout = new QVBoxLayout(show);
        const char* sides[] = {"Top  Axis", "Left  Axis", "Bottom  Axis", "Right  Axis"};
        // The order top, left, bottom, right must match the captions above and the indices 0 to 3
        // that readValues uses on m_showAxes.
        const int flags[] = {p.ShowTopAxis, p.ShowLeftAxis, p.ShowBottomAxis, p.ShowRightAxis};
        for (int i = 0; i < 4; ++i) {
            m_showAxes[std::size_t(i)] = new QCheckBox(sides[i], show);
            m_showAxes[std::size_t(i)]->setChecked(flags[i] != 0);
            showLayout->addWidget(m_showAxes[std::size_t(i)]);
        }
        showLayout->addWidget(fontButton(show, "Label Font ...", "LabelFontButton", &p.TickFont, &p.TickTextColor));
        layout->addWidget(show);
        m_pages->addTab(page, "Axis Setting");
    }
    // 2 Plot Attributes
    {
        auto* page = new QWidget;
        auto* form = new QFormLayout(page);
        addSpin(form, "Frame Boarder width", p.FrameWidth, 1, 5, "FrameWidthList");
        form->addRow("Frame Boarder colour", colourButton(page, &p.FrameColor, "FrameColorBox"));
        form->addRow("Background Color:", colourButton(page, &p.BkgColor, "BkgColorBox"));
        m_xGrid = new QComboBox(page);
        m_yGrid = new QComboBox(page);
        for (QComboBox* box : {m_xGrid, m_yGrid})
            for (const char* item : kGridStyleItems)
                box->addItem(item);
        m_xGrid->setObjectName("XGridStyleList");
        m_yGrid->setObjectName("YGridStyleList");
        // A stored style that is not in the list selects the blank last item, and reading that
        // item back keeps the stored style. Opening and confirming the dialog therefore does not
        // change a style it cannot show.
        m_xGrid->setCurrentIndex(gridStyleItem(p.XGridType));
        m_yGrid->setCurrentIndex(gridStyleItem(p.YGridType));
        form->addRow("X - Axis:", m_xGrid);
        form->addRow("Y - Axis:", m_yGrid);
        addSpin(form, "Line Width:", p.GridWidth, 1, 5, "GridWidthList");
        form->addRow("Line Color:", colourButton(page, &p.GridColor, "GridColorBox"));
        // Each line kind: its width, then its colour.
        const auto lineRows = [&](const char* widthLabel, const char* colourLabel, auto& width, auto& colour,
                                  const char* name) {
            // The names are built from a common stem, so "Open" yields OpenWidthList and
            // OpenColorBox. The temporary string lives until the call has finished, and
            // setObjectName makes its own QString from it.
            addSpin(form, widthLabel, width, 1, 5, (std::string(name) + "WidthList").c_str());
            form->addRow(colourLabel, colourButton(page, &colour, (std::string(name) + "ColorBox").c_str()));
        };
        lineRows("Elastic:", "Elastic colour", a.ElasticLineWidth, a.ElasticLineColor, "Elastic");
        lineRows("Open:", "Open colour", a.OpenLineWidth, a.OpenLineColor, "Open");
        lineRows("Slipping:", "Slipping colour", a.SlippingLineWidth, a.SlippingLineColor, "Slipping");
        lineRows("Compressive:", "Compressive colour", a.CompressiveStressLineWidth, a.CompressiveStressLineColor,
                 "Compressive");
        lineRows("Tensile:", "Tensile colour", a.TensileStressLineWidth, a.TensileStressLineColor, "Tensile");
        lineRows(" Displacement Line ", "Displacement colour", a.DisplacementLineWidth, a.DisplacementLineColor,
                 "Displacement");
        // A zero typed here is accepted as a number, but floorScales turns it into 1 when the
        // values are read.
        addEdit(form, "Stress/Dispplacement Line Length Scale: ", real(a.StressDispScale), "StressDispScaleEdit", positiveFilter);
        m_pages->addTab(page, "Plot Attributes");
    }
    // 3 Magnifier
    {
        auto* page = new QWidget;
        auto* form = new QFormLayout(page);
        // Radio buttons under the same parent exclude each other, so keeping a pointer to the
        // elliptical one is enough: when it is not checked, the type is rectangular.
        auto* rectangular = new QRadioButton("Rectangular", page);
        m_elliptical = new QRadioButton("Elliptical", page);
        m_elliptical->setObjectName("EllipticalButton");
        (v.magnifier.GeometryType != 0 ? m_elliptical : rectangular)->setChecked(true);
        auto* type = new QHBoxLayout;
        type->addWidget(rectangular);
        type->addWidget(m_elliptical);
        form->addRow(" Magnifier Geometry Type ", type);
        addSpin(form, "Width: ", v.magnifier.Width, 50, 1000, "MagnifierWidthUpDown", 10);
        addSpin(form, "Height:", v.magnifier.Height, 50, 1000, "MagnifierHeightUpDown", 10);
        addSpin(form, "Border Width:", v.magnifier.BorderWidth, 1, 5, "BorderWidthList");
        form->addRow("Border Color: ", colourButton(page, &v.magnifier.BorderColor, "BorderColorBox"));
        // The scale is a float but is edited in whole steps. A stored 2.5 is shown as 2 and read
        // back as 2.0.
        addSpin(form, "Magnifying Scale:", int(v.magnifier.MagnifyScale), 1, 10, "MagnifyScaleUpDown");
        m_pages->addTab(page, "Magnifier");
    }
    // 4 Movie/Legend
    {
        auto* page = new QWidget;
        auto* form = new QFormLayout(page);
        addSpin(form, "Movie Play Speed (in Miliseconds):", v.movieSpeed, 0, 10000, "MovieSpeedUpDown", 100);
        auto* company = new QLineEdit(QString::fromStdString(v.legend.Company));
        company->setObjectName("CompanyEdit");
        form->addRow("Company Name:", company);
        // The check box takes the label's place in the row, so the switch and the date text it
        // governs stand side by side.
        m_showDate = new QCheckBox("Show Date:", page);
        m_showDate->setChecked(v.legend.ShowDate != 0);
        auto* date = new QLineEdit(QString::fromStdString(v.legend.DateText));
        date->setObjectName("DateEdit");
        form->addRow(m_showDate, date);
        auto* format = new QLineEdit(QString::fromStdString(v.legend.DateFormat));
        format->setObjectName("DateFormatEdit");
        format->setToolTip("d - Day m - Month y - Year  h - hour n - minute  s - second");
        form->addRow("Date Format:", format);
        auto* now = new QPushButton("Get Current Date", page);
        now->setObjectName("GetCurrentDateButton");
        // Both edits are captured as pointers. They belong to the same dialog as the button, so
        // they exist whenever a click can arrive.
        connect(now, &QPushButton::clicked, this, [date, format] {
            const std::time_t t = std::time(nullptr);
            std::tm local{};
            localtime_r(&t, &local);
            // Uses the format as typed at this moment, before it has been confirmed, and only
            // fills the edit. The date text reaches the values when readValues runs.
            date->setText(QString::fromStdString(platform::formatDateTime(format->text().trimmed().toStdString(), local)));
        });
        form->addRow(now);
        form->addRow(fontButton(page, "Legend Font ...", "LegendFontButton", &v.legend.LegendFont, &v.legend.TextColor));
        form->addRow("Legend Background Color:", colourButton(page, &v.legend.Background, "LegendBackgroundBox"));
        m_showCreep = new QCheckBox("Show Creep Information", page);
        m_showCreep->setChecked(v.legend.ShowCreepInfo != 0);
        form->addRow(m_showCreep);
        m_pages->addTab(page, "Movie/Legend");
    }
    // 5 AE Options
    {
        auto* page = new QWidget;
        auto* form = new QFormLayout(page);
        // The scale edits on this page take the positive-number filter and, like the line length
        // scale, end up as 1 if they read as zero.
        addEdit(form, "AE Point Size Scale:", real(a.AEScaler), "AEScaleEdit", positiveFilter);
        form->addRow("Current AE: ", colourButton(page, &a.AECurrentColor, "AECurrentColorBox"));
        form->addRow("Previous AE Color: ", colourButton(page, &a.AEPreviourColor, "AEPreviousColorBox"));
        addEdit(form, "Water Shade Scale:", real(a.WaterShadeScale), "WaterShadeScaleEdit", positiveFilter);
        form->addRow("Water Shade Color: ", colourButton(page, &a.WaterShadeColor, "WaterShadeColorBox"));
        m_pages->addTab(page, "AE Options");
    }
    // 6 Other Options
    {
        auto* page = new QWidget;
        auto* form = new QFormLayout(page);
        addEdit(form, "Max Number of Horizontal Grids: ", QString::number(v.other.maxNX), "MaxNXEdit", integerFilter);
        addEdit(form, "MaxNumber of Vertical Grids: ", QString::number(v.other.maxNY), "MaxNYEdit", integerFilter);
        addEdit(form, "Max Number of Geometry/Fracture Elements: ", QString::number(v.other.maxElements), "MaxElementsEdit", integerFilter);
        addEdit(form, "For Determining Closed Geometry Paths: ", real(v.other.accuracyFactor), "AccuracyEdit", positiveFilter);
        // Material numbers count from 1 while the colour list counts from 0. With five colours the
        // range is 1 to 5; with none it is held at 1 to 1 so that the spin box stays valid.
        m_material = addSpin(form, "Material Order Number:", 1, 1, std::max<int>(1, int(v.colours.size())), "MaterialUpDown");
        // The swatch edits this separate member instead of a list element, because a single button
        // stands for whichever material is on show. White stands in when the list is empty.
        m_shownMaterialColour = v.colours.empty() ? 0xFFFFFF : v.colours[0];
        m_materialColour = colourButton(page, &m_shownMaterialColour, "MaterialColorBox");
        form->addRow("Fill Color:", m_materialColour);
        connect(m_material, &QSpinBox::valueChanged, this, [this](int number) {
            // Must run before m_shownMaterial changes. Going from 2 to 3, it puts the colour on
            // show into element 1; after the assignment below it would overwrite element 2 with
            // the wrong colour.
            storeMaterialColour();
            m_shownMaterial = number;
            m_shownMaterialColour = m_values.colours.size() >= std::size_t(number) ? m_values.colours[std::size_t(number - 1)]
                                                                                    : 0xFFFFFF;
            // The button keeps pointing at m_shownMaterialColour, so only its look has to be
            // refreshed for the new number.
            showColour(m_materialColour, m_shownMaterialColour);
        });
        m_pages->addTab(page, "Other Options");
    }

    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    auto* help = new QPushButton("&Help", this);
    m_defaultButton = new QPushButton("Save As Defaults", this);
    m_defaultButton->setObjectName("DefaultButton");
    // Reaches the override in this class, since accept is virtual, so the values are read and
    // checked before the dialog closes.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] {
        platform::showHelpTopic(platform::HelpTopics::plotSetup, platform::HelpTopics::plotSetupAnchor(m_pages->currentIndex()));
    });
    connect(m_defaultButton, &QPushButton::clicked, this, &TWorkWndSetupDialog::DefaultButtonClick);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_defaultButton);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);

    // The settings are asked only while no page is remembered. Later dialogs in the same run start
    // from the value that pageChanged keeps.
    if (activePage() < 0)
        activePage() = kActivePageIndex.read();
    // An index that does not fit the present pages falls back to the first. With seven pages, 6 is
    // accepted and 7 becomes 0.
    const int pageIndex = activePage() >= 0 && activePage() < m_pages->count() ? activePage() : 0;
    m_pages->setCurrentIndex(pageIndex);
    // Set by hand because pageChanged is not connected yet. Saving is unavailable on the plot
    // range page, and pageChanged applies the same rule later.
    m_defaultButton->setEnabled(pageIndex != kPlotRangePage);
    connect(m_pages, &QTabWidget::currentChanged, this, &TWorkWndSetupDialog::pageChanged);
    const int left = kDialogLeft.read();
    const int top = kDialogTop.read();
    // Both coordinates default to -1, so without a stored position, or with a negative one, the
    // placement is left to Qt.
    if (left >= 0 && top >= 0)
        move(left, top);
}

// Runs after OK and Cancel alike, so position and page are remembered in both cases. The child
// widgets are deleted later, by the QWidget destructor, so m_pages can still be used here.
TWorkWndSetupDialog::~TWorkWndSetupDialog()
{
    kDialogLeft.write(x());
    kDialogTop.write(y());
    kActivePageIndex.write(m_pages->currentIndex());
}

void TWorkWndSetupDialog::pageChanged(int index)
{
    // QTabWidget reports -1 when no page is current. Returning early keeps that value out of
    // activePage(), where it would mean that the settings have not been read.
    if (index < 0) {
        platform::Prompts::showMessage("No active page is selected!", this);
        return;
    }
    activePage() = index;
    m_defaultButton->setEnabled(index != kPlotRangePage);
}

// Puts the swatch colour back into the list under the number it belongs to. With an empty list the
// check fails and nothing is written.
void TWorkWndSetupDialog::storeMaterialColour()
{
    if (m_shownMaterial >= 1 && std::size_t(m_shownMaterial) <= m_values.colours.size())
        m_values.colours[std::size_t(m_shownMaterial - 1)] = m_shownMaterialColour;
}

// Searches the whole widget tree, so controls on hidden pages are found too. An unknown name, or a
// control of another type, gives a null pointer, and readValues uses the result without a check.
QLineEdit* TWorkWndSetupDialog::edit(const char* name) const { return findChild<QLineEdit*>(name); }
QSpinBox* TWorkWndSetupDialog::spin(const char* name) const { return findChild<QSpinBox*>(name); }

// Follows the index order of the page, x min, x max, x grid, y min, y max, y grid, as
// newRangeTexts does, so the two arrays can be compared element by element.
std::array<std::string, 6> TWorkWndSetupDialog::oldRangeTexts() const
{
    std::array<std::string, 6> t;
    for (std::size_t i = 0; i < 6; ++i)
        t[i] = m_oldRange[i]->text().toStdString();
    return t;
}

std::array<std::string, 6> TWorkWndSetupDialog::newRangeTexts() const
{
    std::array<std::string, 6> t;
    for (std::size_t i = 0; i < 6; ++i)
        t[i] = m_newRange[i]->text().toStdString();
    return t;
}

// Starts from m_values, which already holds the picked colours and fonts, and overwrites what the
// widgets hold. The dialog itself is not changed, so this can be called repeatedly while it is
// open.
std::optional<SetupValues> TWorkWndSetupDialog::readValues(std::string* error) const
{
    SetupValues v = m_values;
    // Does the work of storeMaterialColour on the local copy, since a const method cannot write to
    // m_values. Without it, a colour picked for the material still on show would be lost.
    if (m_material) {
        // The colour on show belongs to the number on show.
        if (m_shownMaterial >= 1 && std::size_t(m_shownMaterial) <= v.colours.size())
            v.colours[std::size_t(m_shownMaterial - 1)] = m_shownMaterialColour;
    }
    std::string failed;
    // Keeps the first message and goes on with the fallback, so reading always runs to the end.
    // The fallback never leaves the method in that case, because a recorded failure makes the
    // whole result empty.
    const auto number = [&](QLineEdit* e, double fallback) {
        const auto read = platform::readEditFloat(e->text().toStdString());
        if (!read && failed.empty())
            failed = read.error;
        return read ? read.value : fallback;
    };
    // A blank edit is not an error here but stands for the given default; other text goes through
    // number and may fail.
    const auto emptyOr = [&](const char* name, double fallback) {
        QLineEdit* e = edit(name);
        return e->text().trimmed().isEmpty() ? fallback : number(e, fallback);
    };
    // Plot range
    v.range = {float(number(m_newRange[0], v.range[0])), float(number(m_newRange[3], v.range[1])),
               float(number(m_newRange[1], v.range[2])), float(number(m_newRange[4], v.range[3]))};
    // The text is read as a real, truncated and then limited to 1..200: 12.7 gives 12, 0 gives 1
    // and 500 gives 200.
    v.gridNumX = std::clamp(int(number(m_newRange[2], v.gridNumX)), 1, 200);
    v.gridNumY = std::clamp(int(number(m_newRange[5], v.gridNumY)), 1, 200);
    v.title = edit("PlotTitleEdit")->text().toStdString().substr(0, 159);
    // Axes
    plot::DATAPARAS& p = v.paras;
    // One edit serves two axes: the value for X also goes to the top axis, and the one for Y to
    // the right axis. The same holds for intervals, minor tics and labels below, while the digits
    // have a single field per direction.
    p.XFirstTic = p.TopXFirstTic = float(number(edit("XFirstTicEdit"), p.XFirstTic));
    p.YFirstTic = p.RightYFirstTic = float(number(edit("YFirstTicEdit"), p.YFirstTic));
    p.XTicInterval = p.TopXTicInterval = float(number(edit("XTicIntervalEdit"), p.XTicInterval));
    p.YTicInterval = p.RightYTicInterval = float(number(edit("YTicIntervalEdit"), p.YTicInterval));
    p.XDigits = spin("XDigitsUpDown")->value();
    p.YDigits = spin("YDigitsUpDown")->value();
    p.XTics = p.TopXTics = spin("XTicsUpDown")->value();
    p.YTics = p.RightYTics = spin("YTicsUpDown")->value();
    p.XLabel = p.TopXLabel = edit("XLabelEdit")->text().toStdString();
    p.YLabel = p.RightYLabel = edit("YLabelEdit")->text().toStdString();
    p.ShowTopAxis = m_showAxes[0]->isChecked();
    p.ShowLeftAxis = m_showAxes[1]->isChecked();
    p.ShowBottomAxis = m_showAxes[2]->isChecked();
    p.ShowRightAxis = m_showAxes[3]->isChecked();
    // Attributes
    p.FrameWidth = spin("FrameWidthList")->value();
    // The current style is passed along for the blank item, which has no style of its own.
    p.XGridType = gridStyleOfItem(m_xGrid->currentIndex(), p.XGridType);
    p.YGridType = gridStyleOfItem(m_yGrid->currentIndex(), p.YGridType);
    p.GridWidth = spin("GridWidthList")->value();
    plot::PlotAttributes& a = v.attributes;
    a.ElasticLineWidth = spin("ElasticWidthList")->value();
    a.OpenLineWidth = spin("OpenWidthList")->value();
    a.SlippingLineWidth = spin("SlippingWidthList")->value();
    a.CompressiveStressLineWidth = spin("CompressiveWidthList")->value();
    a.TensileStressLineWidth = spin("TensileWidthList")->value();
    a.DisplacementLineWidth = spin("DisplacementWidthList")->value();
    a.StressDispScale = float(number(edit("StressDispScaleEdit"), a.StressDispScale));
    a.AEScaler = float(number(edit("AEScaleEdit"), a.AEScaler));
    a.WaterShadeScale = float(number(edit("WaterShadeScaleEdit"), a.WaterShadeScale));
    // Has to follow the three scale reads above, or a typed zero would pass through unchanged.
    floorScales(a);
    // Magnifier
    v.magnifier.GeometryType = m_elliptical->isChecked() ? 1 : 0;
    v.magnifier.Width = spin("MagnifierWidthUpDown")->value();
    v.magnifier.Height = spin("MagnifierHeightUpDown")->value();
    v.magnifier.BorderWidth = spin("BorderWidthList")->value();
    v.magnifier.MagnifyScale = float(spin("MagnifyScaleUpDown")->value());
    // Movie and legend
    v.movieSpeed = spin("MovieSpeedUpDown")->value();
    v.legend.Company = edit("CompanyEdit")->text().trimmed().toStdString();
    v.legend.DateText = edit("DateEdit")->text().trimmed().toStdString();
    v.legend.DateFormat = edit("DateFormatEdit")->text().trimmed().toStdString();
    v.legend.ShowDate = m_showDate->isChecked();
    v.legend.ShowCreepInfo = m_showCreep->isChecked();
    // Other options: empty edits take the defaults; counts are read as reals and truncated.
    v.other.maxNX = std::clamp(int(emptyOr("MaxNXEdit", 512)), 1, 100000);
    v.other.maxNY = std::clamp(int(emptyOr("MaxNYEdit", 512)), 1, 100000);
    v.other.maxElements = std::clamp(int(emptyOr("MaxElementsEdit", 16000)), 1, 10000000);
    // The defaults used for blank edits, 512, 512, 16000 and 0.001, equal the initial values of
    // OtherOptionValues and should be changed together with them.
    v.other.accuracyFactor = float(emptyOr("AccuracyEdit", 0.001));
    if (!failed.empty()) {
        // The message is optional: a caller that passes no string still learns of the failure from
        // the empty result.
        if (error)
            *error = failed;
        return std::nullopt;
    }
    return v;
}

// Reads all the pages, not just the one on show, so a bad number on another page also prevents
// saving. The dialog stays open and accepted() is not touched.
void TWorkWndSetupDialog::DefaultButtonClick()
{
    std::string error;
    const std::optional<SetupValues> v = readValues(&error);
    if (!v) {
        platform::Prompts::showMessage(error, this);
        return;
    }
    writeSetupDefaults(*v, m_pages->currentIndex());
}

// On a bad number it returns without calling the base class, so the dialog stays open with the
// typed text intact.
void TWorkWndSetupDialog::accept()
{
    std::string error;
    const std::optional<SetupValues> v = readValues(&error);
    if (!v) {
        platform::Prompts::showMessage(error, this);
        return;
    }
    // Stored before the base call, because that call ends the dialog and its listeners may ask for
    // accepted() at once. Until then accepted() returns default values.
    m_accepted = *v;
    QDialog::accept();
}

} // namespace k2d::display
