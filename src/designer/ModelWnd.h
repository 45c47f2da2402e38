// SPDX-License-Identifier: GPL-3.0-or-later
// The design window: one model drawn and edited with the mouse and the keyboard over a framed plot of
// the model window. A child of the frame window's workspace; at most one exists at a time. The rules
// live in DesignInteraction and the picture in paintDesign; this class routes events to them.
#pragma once

#include "designer/DesignFrame.h"
#include "designer/DesignInteraction.h"
#include "model/JointNetwork.h"
#include "model/PropertyParams.h"
#include "device/Gdi.h"
#include "plot/DATAPARAS.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;
class QPagedPaintDevice;

namespace k2d::platform {
class DeviceContext;
}

namespace k2d::display {
struct PrintSettings;
}

namespace k2d::designer {

class TModelForm : public QWidget, private DesignHost {
    Q_OBJECT
public:
    // `frame` (may be null) must outlive the window.
    explicit TModelForm(DesignFrame* frame = nullptr, QWidget* parent = nullptr);
    ~TModelForm() override;

    // True while a design window exists.
    static bool designWindowOpen();

    // The model being edited, the plot parameters kept in step with it, and the plot rectangle (pixels).
    model::PropertyParams Model;
    plot::DATAPARAS View;
    device::Rect PlotRect;
    // Model file last opened (full path) or saved (name only).
    std::string FileName;
    // Folder of the model file last opened or saved (where the file dialogs open); empty before either.
    std::string ModelFolder;

    DesignInteraction& interaction() { return m_rules; }
    const DesignInteraction& interaction() const { return m_rules; }

    struct Actions {
        QAction* Arc1 = nullptr;     // "Shapes" > "Arc" > "Arc - Hole"
        QAction* PieDisc1 = nullptr; // "Shapes" > "Arc" > "Arc - &Disc"
        QAction* Edge1 = nullptr;    // "Shapes" > "Line" > "&Edge"
        QAction* Fracture1 = nullptr;
        QAction* NoneSymmetryAction = nullptr;          // code 0
        QAction* AgainstXAxisSymmetryAction = nullptr;  // code 2: about y = SymY
        QAction* AgainstYAxisSymmetryAction = nullptr;  // code 1: about x = SymX
        QAction* AgainstPointSymmetryAction = nullptr;  // code 3
        QAction* AgainstXYAxesSymmetryAction = nullptr; // code 4
        QAction* SymmetricLines1 = nullptr; // "&View" > "Symmetric Lines"
        QAction* ChangeColor1 = nullptr;    // "Setup" > "Change Color"; the frame's colour button
        QAction* New1 = nullptr;            // "&File" > "&New ..."
        QAction* Load1 = nullptr;           // "&File" > "&Open"
        QAction* Save1 = nullptr;           // "&File" > "&Save As ..."
        QAction* ImportDxf1 = nullptr;      // "&File" > "Import DXF ..."
        QAction* ExportDxf1 = nullptr;      // "&File" > "Export DXF ..."
        QAction* Print1 = nullptr;          // "&File" > "&Print ..."
        QAction* Close1 = nullptr;          // "&File" > "&Close"
        QAction* UndoAction = nullptr;      // "&Edit" and the frame's edit tool bar
        QAction* RedoAction = nullptr;
        QAction* CopyAction = nullptr;
        QAction* PasteAction = nullptr;
        QAction* DeleteAction = nullptr;
        QAction* BringToFrontAction = nullptr;
        QAction* SendToBackAction = nullptr;
        QAction* BringForwardAction = nullptr;
        QAction* SendBackwardAction = nullptr;
        QAction* CopyToClipboardBMP1 = nullptr;
        QAction* CopyToClipboardEMF1 = nullptr;
        QAction* ModelProperties1 = nullptr; // "&View" > "&Model Properties"
        QAction* ViewProperties1 = nullptr;  // context menu "&View Properties"
        QAction* SetParams1 = nullptr;       // "Setup" > "Set &Params"
        QAction* JointNetwork1 = nullptr;    // "Tools" > "Joint Network ..."
    };
    const Actions& actions() const { return m_actions; }
    // The window's menus, for the frame's menu bar while the window is active.
    QList<QMenu*> menus() const;
    // The context menu.
    QMenu* PopupMenu1() const { return m_popup; }
    // The buttons of the frame's drawing tool bar: the four tools, the five symmetry buttons, the colour
    // button, with separators between the groups (the same actions as the window's menus, so their
    // states are one).
    QList<QAction*> toolBar4Actions() const;
    // The buttons of the frame's edit tool bar (tool bar 5): undo, redo, copy, paste, delete and the four
    // order commands.
    QList<QAction*> toolBar5Actions() const;

    // Tools (the frame's tool buttons trigger the same actions).
    void Arc1Click();
    void PieDisc1Click();
    void Edge1Click();
    void Fracture1Click();
    // Symmetry: stores the code, presses its button, repaints.
    void setSymmetry(int code);
    // Presses the button of Model.Symmetry (any other code: "None ").
    void synchroniseSymmetryControls();
    void SymmetricLines1Click();
    // With a selection: the colour dialog, then the object's colour. Repaints in every case.
    void ChangeColor1Click();
    // The save dialog, then the model file; false when cancelled or not written (which is said). The
    // caption then names the file.
    bool Save1Click();
    // Closes the window (asking to save unsaved objects; Cancel, or a save that does not happen, keeps
    // the window open).
    void Close1Click();
    // New: no objects, title "New Model"; everything else stays. Unsaved objects are asked about first.
    void New1Click();
    // Open: the open dialog, then the model file. Unsaved objects are asked about first. A file that
    // cannot be read is reported and the model on screen stays as it was.
    void Load1Click();
    // Import DXF: the open dialog, the drawing scanned, the import dialog, then the objects appended and
    // the summary in the message window. A drawing that cannot be read or imported is reported and the
    // model stays as it was.
    void ImportDxf1Click();
    // Export DXF: the save dialog, then the model's objects as a drawing (written whole or not at all).
    void ExportDxf1Click();
    // Objects that the last Open or Save As did not leave as they are (what a save would change).
    bool hasUnsavedObjects() const;
    // "Do you want to save the model?" with Yes, No and Cancel when there are unsaved objects; true
    // when the command may go on (No, or Yes and the model saved).
    bool askToSaveChanges();
    // Print: the shared print dialog, then the picture on the printer.
    void Print1Click();
    void CopyToClipboardEMF1Click();
    void CopyToClipboardBMP1Click();
    // The object property dialog on the selected object.
    void ViewPropertiesClick();
    // The model setup dialog.
    void SetParams1Click();
    // The joint network dialog; its joints join the model as fracture objects.
    void JointNetwork1Click();
    // The joints the joint network dialog shows before they are added (drawn over the picture).
    const std::vector<model::Joint>& jointPreview() const { return m_jointPreview; }
    // Edit commands.
    void UndoActionExecute();
    void CopyActionExecute();
    void PasteActionExecute();
    void DeleteActionExecute();
    void BringToFrontActionExecute();
    void SendToBackActionExecute();
    void BringForwardActionExecute();
    void SendBackwardActionExecute();
    // Enables the edit commands (and so the frame's edit buttons) for the current state.
    void RefreshCommands();

    // Applies the model's extents, grid counts and texts to View.
    void applyModelToView();
    // Lays out PlotRect for the client size and repaints.
    void FormResize();
    // Draws the whole picture into dc with the current PlotRect; `scale` = device pixels per screen pixel.
    void PaintDesign(device::DeviceContext& dc, double scale = 1);
    // The picture of the last paint (without the rubber band).
    const QImage& image() const { return m_buffer; }
    // The plot rectangle of the last print (printer pixels).
    const device::Rect& lastPrintRect() const { return m_lastPrintRect; }
    // The cursor last set by the rules.
    DesignCursor designCursorShape() const { return m_cursor; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Paints the design on a printer's or a PDF's page as the settings place it and puts the window's
    // picture back; false when the device cannot be painted on.
    bool printOn(QPagedPaintDevice& printer, const display::PrintSettings& edited);
    // DesignHost
    void setPointer(DesignCursor cursor) override;
    void pictureChanged() override;
    void rubberBandChanged() override;
    void setColourButtonEnabled(bool enabled) override;
    void log(const std::string& line) override;
    void toolChanged(DesignTool tool) override;

    void createActions();
    void createMenus();
    void renderBuffer();
    void showObjectCount();

    DesignFrame* m_frame = nullptr;
    DesignInteraction m_rules;
    Actions m_actions;
    QActionGroup* m_symmetryGroup = nullptr;
    QAction* m_toolSeparator = nullptr;
    QAction* m_symmetrySeparator = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_editMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_setupMenu = nullptr;
    QMenu* m_shapesMenu = nullptr;
    QMenu* m_toolsMenu = nullptr;
    QMenu* m_popup = nullptr;
    QImage m_buffer;
    bool m_dirty = true;
    DesignCursor m_cursor = DesignCursor::Default;
    bool m_closing = false; // the close question was answered and the window is going
    // The model file text of the last Open, Save As or New: objects that differ from it are unsaved.
    std::string m_savedText;
    device::Rect m_lastPrintRect;
    std::vector<model::Joint> m_jointPreview;
};

} // namespace k2d::designer
