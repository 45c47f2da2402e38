// SPDX-License-Identifier: GPL-3.0-or-later
// The display window's field commands: the field group of the "View" menu, "&Image", "Contours",
// "Clear Image/Contours", "Image Data Range Setup", "Contour Setup", "&Legend", "Color Bar", the
// "Colors" menu and the frame's field buttons (tool bar 6). TDrawForm owns one and routes to it.
#pragma once

#include "display/FieldBuilder.h"
#include "display/FieldDialogRules.h"
#include "plot/ResultPlot.h"

#include <QObject>

#include <array>
#include <functional>
#include <optional>
#include <string>

class QAction;
class QMenu;
class QWidget;

namespace k2d::display {

class DisplayHost;
class RunSession;
class StatusBar;

// The two dialogs (default: the modal dialogs); tests script them.
struct FieldPrompts {
    std::function<std::optional<ImageDataForm>(const ImageDataForm&)> imageData;
    std::function<std::optional<ContourForm>(const ContourForm&)> contour;
};

// The factor-of-safety parameters of the fields shown, for the "&Options" command that sets them.
class FactorOfSafetyFields {
public:
    virtual ~FactorOfSafetyFields() = default;
    virtual const plot::FosParameters& factorOfSafety() const = 0;
    // New parameters: rebuild those fields if one was computed, repaint.
    virtual void factorOfSafetyChanged(const plot::FosParameters& parameters) = 0;
};

// One of the frame's field buttons as the frame shows it.
struct FieldButtonState {
    bool enabled = false;
    bool down = false;
};

class FieldCommands : public QObject, public FactorOfSafetyFields {
    Q_OBJECT
public:
    // Fields are built only while `session`'s results are at rest; the window is reached through `host`.
    FieldCommands(plot::ResultPlot& plot, const RunSession& session, StatusBar& frame, QWidget* window,
                  DisplayHost& host);
    // Abandons a build in progress (its worker is joined) and gives back the busy cursor.
    ~FieldCommands() override;

    // Replaces the two dialogs (hosts that script the answers).
    void setPrompts(std::function<std::optional<ImageDataForm>(const ImageDataForm&)> imageData,
                    std::function<std::optional<ContourForm>(const ContourForm&)> contour)
    {
        m_prompts.imageData = std::move(imageData);
        m_prompts.contour = std::move(contour);
    }
    // Appends the field group, the field commands and the legend and colour bar switches to the menu.
    void addToViewMenu(QMenu* view);
    // The "Colors" menu.
    QMenu* colorsMenu() const { return m_colors; }

    struct Actions {
        std::array<QAction*, 7> fieldSwitches{}; // "&Principal Stress" ... "Hydraulic Conductivity"
        QAction* Image1 = nullptr;
        QAction* Contours1 = nullptr;
        QAction* ClearImageContours1 = nullptr;
        QAction* ImageDataRangeSetup1 = nullptr;
        QAction* ContourSetup1 = nullptr;
        QAction* Legend1 = nullptr;
        QAction* ColorBar1 = nullptr;
    };
    const Actions& actions() const { return m_actions; }

    // Handlers.
    void fieldSwitchClicked(plot::ViewSwitch which, bool on);
    void Conductivity1Click(bool on);
    void Image1Click(bool on);
    void Contours1Click(bool on);
    void ClearImageContours1Click();
    void ImageDataRangeSetup1Click();
    void ContourSetup1Click();
    void Legend1Click(bool on);
    void ColorBar1Click(bool on);
    void GrayScale1Click();
    void HueColor1Click();
    void TriColor11Click();
    void TriColor21Click();
    void SetColormap1Click();
    void ReverseColormap1Click();
    void InverseColormap1Click();
    // A frame field button pressed (plot::FieldIndex of the button): press it, build, repaint.
    void DispDXSpeedButtonClick(int field);
    // FactorOfSafetyFields
    const plot::FosParameters& factorOfSafety() const override;
    void factorOfSafetyChanged(const plot::FosParameters& parameters) override;

    // The grids are discarded (new results, a movie frame, a rotation): views off, settings kept; a
    // build in progress is abandoned.
    void discardFields();
    // A new file: the display ranges go too.
    void resetFields();
    // The window closes: a build in progress is abandoned.
    void cancelBuild();
    // A field build runs on the worker; the window shows the fields it had meanwhile.
    bool building() const { return m_builder.busy(); }
    // Processes events until no build runs or `milliseconds` have passed; true when none runs (tests and
    // scripts that need the fields before going on).
    bool waitForFields(int milliseconds = 60000);

    // The frame's image, contour and field buttons.
    FieldButtonState imageButton() const;
    FieldButtonState contourButton() const;
    FieldButtonState fieldButton(int field) const;

signals:
    // The image, contour or field buttons changed state; the frame mirrors them.
    void buttonsChanged();

private:
    // Starts building the missing fields of the view (restarting a build in progress); false when there
    // is nothing to build or no build may start now.
    bool prepareFields();
    void startBuild(plot::FieldBuildInput input);
    // The hand-over of a finished build, on the UI thread.
    void install(const std::shared_ptr<FieldBuilder::Finished>& finished);
    void buildEnded();
    void syncChecks();
    // An image pipeline problem met while painting: shown once the paint is over, once per field shown.
    void imageProblem(const std::string& text, const std::string& caption);
    // The field the range and contour setups work on; -1 when none (a conductivity view without a
    // component pressed says so).
    int fieldToSetUp() const;

    plot::ResultPlot& m_plot;
    const RunSession& m_session;
    StatusBar& m_frame;
    QWidget* m_window;
    DisplayHost& m_host;
    FieldPrompts m_prompts;
    Actions m_actions;
    QMenu* m_colors = nullptr;
    FieldBuilder m_builder;
    bool m_busyCursor = false;
    bool m_fosBuildRunning = false;   // the current build is a rebuild of the factors of safety
    bool m_fosRebuildPending = false; // one is due once the current build is in
    bool m_imageProblemReported = false; // since the fields were last installed or discarded
};

} // namespace k2d::display
