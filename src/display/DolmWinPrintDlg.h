// SPDX-License-Identifier: GPL-3.0-or-later
// The print dialog shared by the display and design windows: the printer (with "Print to PDF"), the
// image printing resolution, and the printed size with its map scales. The rules are in PrintRules.
#pragma once

#include "display/PrintRules.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPrinter;
class QSpinBox;

namespace k2d::display {

class TDolmWinPrintDlg : public QDialog {
    Q_OBJECT
public:
    // The entry of the printer list that writes a PDF file.
    static constexpr const char* kPrintToPdf = "Print to PDF";

    TDolmWinPrintDlg(const PrintSettings& settings, QPrinter& printer, QWidget* owner = nullptr);

    // Shows the dialog; on "&Ok" the settings take its values, the printer is the chosen one (for
    // "Print to PDF" the file is asked for) and the answer is true.
    static bool ask(PrintSettings& settings, QPrinter& printer, QWidget* owner);

    // The values shown (tests fill the controls and read them back without exec()).
    PrintDialogFields fields() const;
    int resolution() const;
    QString printerName() const;
    QComboBox* printerList() const { return m_printers; }
    QLineEdit* widthEdit() const { return m_width; }
    QLineEdit* heightEdit() const { return m_height; }
    QLineEdit* wScaleEdit() const { return m_wScale; }
    QLineEdit* hScaleEdit() const { return m_hScale; }
    QCheckBox* changeBothBox() const { return m_changeBoth; }
    QSpinBox* resolutionBox() const { return m_resolution; }
    // The settings with the dialog's values; false (and the conversion error shown) when an edit is
    // not a number.
    bool readBack(PrintSettings& settings) const;
    // Makes `printer` the chosen printer; false when "Print to PDF" has no file.
    bool applyPrinter(QPrinter& printer) const;

private:
    void fillPrinters();
    void edited(PrintEdit edit);
    void show(const PrintDialogFields& f);
    void SetupClick();
    bool eventFilter(QObject* watched, QEvent* event) override;

    PrintSettings m_settings;
    QPrinter& m_printer;
    QComboBox* m_printers = nullptr;
    QSpinBox* m_resolution = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    QLineEdit* m_wScale = nullptr;
    QLineEdit* m_hScale = nullptr;
    QCheckBox* m_changeBoth = nullptr;
};

} // namespace k2d::display
