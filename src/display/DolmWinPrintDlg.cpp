// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/DolmWinPrintDlg.h"

#include "display/PlotExport.h"
#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "platform/TextToNumber.h"
#include "platform/qt/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

namespace k2d::display {

// Lets the user pick a printer or PDF output, an image resolution and the plot's printed size, and
// passes the result back through the caller's settings and printer. The four size edits depend on
// each other: a change is read into a PrintDialogFields, adjusted by the shared rules against the
// model's size, and shown again. Ok first checks the values on a copy and keeps the dialog open if
// they fail. ask then reads them into the caller's settings, sets up the printer and, for PDF,
// asks for the file.
TDolmWinPrintDlg::TDolmWinPrintDlg(const PrintSettings& settings, QPrinter& printer, QWidget* owner)
    : QDialog(owner), m_settings(settings), m_printer(printer)
{
    setWindowTitle("DolmWin Print Dialog");
    setWindowFlag(Qt::WindowStaysOnTopHint);

    auto* printerGroup = new QGroupBox("Printer", this);
    m_printers = new QComboBox(printerGroup);
    auto* setup = new QPushButton("Setup", printerGroup);
    // Keeps Setup from becoming the default button when it has the focus, so Enter stays with Ok.
    setup->setAutoDefault(false);
    auto* printerRow = new QHBoxLayout(printerGroup);
    printerRow->addWidget(m_printers, 1);
    printerRow->addWidget(setup);

    m_resolution = new QSpinBox(this);
    m_resolution->setSingleStep(10);
    m_resolution->setMaximum(1000);
    // The range must be set before the value, because a spin box starts with a maximum of 99 and
    // would cut 300 down to it. A stored resolution below the screen's own is raised to that.
    m_resolution->setMinimum(screenDpiX(owner));
    m_resolution->setValue(settings.resolution);
    m_resolution->installEventFilter(this);
    auto* resolutionRow = new QFormLayout;
    resolutionRow->addRow("Image Printing Resolution (dpi):", m_resolution);

    auto* plotGroup = new QGroupBox("Plot", this);
    m_width = new QLineEdit(plotGroup);
    m_height = new QLineEdit(plotGroup);
    m_wScale = new QLineEdit(plotGroup);
    m_hScale = new QLineEdit(plotGroup);
    m_changeBoth = new QCheckBox("Change both scale", plotGroup);
    auto* plotForm = new QFormLayout(plotGroup);
    plotForm->addRow("Width (cm):", m_width);
    plotForm->addRow("Height (cm):", m_height);
    plotForm->addRow("W-Scale:", m_wScale);
    plotForm->addRow("H-Scale:", m_hScale);
    plotForm->addRow(m_changeBoth);

    auto* ok = new QPushButton("&Ok", this);
    auto* cancel = new QPushButton("&Cancel", this);
    auto* help = new QPushButton("&Help", this);
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printerGroup);
    layout->addLayout(resolutionRow);
    layout->addWidget(plotGroup);
    layout->addLayout(buttons);

    fillPrinters();
    show(openingFields(settings));

    // A choice is applied to the printer at once, so that Setup opens on the printer selected.
    connect(m_printers, &QComboBox::currentIndexChanged, this, [this] { applyPrinter(m_printer); });
    connect(setup, &QPushButton::clicked, this, &TDolmWinPrintDlg::SetupClick);
    // Unlike textChanged, textEdited is sent only for the user's typing, so the setText calls in
    // show do not start another edit.
    connect(m_width, &QLineEdit::textEdited, this, [this] { edited(PrintEdit::Width); });
    connect(m_height, &QLineEdit::textEdited, this, [this] { edited(PrintEdit::Height); });
    connect(m_wScale, &QLineEdit::textEdited, this, [this] { edited(PrintEdit::WScale); });
    connect(m_hScale, &QLineEdit::textEdited, this, [this] { edited(PrintEdit::HScale); });
    connect(m_changeBoth, &QCheckBox::toggled, this, [this] {
        // The rules adjust a copy of what the edits hold, and show writes it back without sending
        // toggled again.
        PrintDialogFields f = fields();
        applyChangeBoth(f, m_settings.modelWidth, m_settings.modelHeight);
        show(f);
    });
    connect(ok, &QPushButton::clicked, this, [this] {
        // The probe only tests the entries: readBack shows the message on failure, and the
        // settings are filled later, in ask.
        PrintSettings probe = m_settings;
        if (readBack(probe))
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { platform::showHelpTopic(platform::HelpTopics::printing); });
}

void TDolmWinPrintDlg::fillPrinters()
{
    // Clearing and refilling the list moves the current index; without the block each move would
    // run applyPrinter with an entry nobody chose.
    const QSignalBlocker block(m_printers);
    m_printers->clear();
    m_printers->addItems(QPrinterInfo::availablePrinterNames());
    m_printers->addItem(kPrintToPdf);
    // A printer without a name is treated as PDF output.
    const bool pdf = m_printer.outputFormat() == QPrinter::PdfFormat || m_printer.printerName().isEmpty();
    // The PDF entry is added last, so its index is count minus one: with two printers listed it is
    // 2. findText gives -1 for a printer that is no longer listed, and the next line then falls
    // back to PDF.
    const int current = pdf ? m_printers->count() - 1 : m_printers->findText(m_printer.printerName());
    m_printers->setCurrentIndex(current < 0 ? m_printers->count() - 1 : current);
}

void TDolmWinPrintDlg::SetupClick()
{
    QPageSetupDialog setup(&m_printer, this);
    setup.exec();
    // The page setup dialog works on the same printer object, so the list is rebuilt to match its
    // state afterwards.
    fillPrinters();
}

bool TDolmWinPrintDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the resolution edit does not close the dialog.
    if (watched == m_resolution && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

PrintDialogFields TDolmWinPrintDlg::fields() const
{
    return PrintDialogFields{m_width->text().toStdString(), m_height->text().toStdString(),
                             m_wScale->text().toStdString(), m_hScale->text().toStdString(),
                             m_changeBoth->isChecked()};
}

void TDolmWinPrintDlg::show(const PrintDialogFields& f)
{
    // setChecked would otherwise send toggled, whose handler calls show again. The edits need no
    // block, since only textEdited is connected.
    const QSignalBlocker blockCheck(m_changeBoth);
    m_width->setText(QString::fromStdString(f.width));
    m_height->setText(QString::fromStdString(f.height));
    m_wScale->setText(QString::fromStdString(f.wScale));
    m_hScale->setText(QString::fromStdString(f.hScale));
    m_changeBoth->setChecked(f.changeBoth);
}

void TDolmWinPrintDlg::edited(PrintEdit edit)
{
    PrintDialogFields f = fields();
    // The rules change f in place and return a text if the entry cannot be used. In that case
    // nothing is shown back, so the edits keep what was typed.
    const std::string error = applyEdit(f, edit, m_settings.modelWidth, m_settings.modelHeight);
    if (!error.empty()) {
        platform::Prompts::showMessage(error, this);
        return;
    }
    // Only the other edits change; the one being typed in keeps its text and cursor.
    QLineEdit* typing = edit == PrintEdit::Width    ? m_width
                        : edit == PrintEdit::Height ? m_height
                        : edit == PrintEdit::WScale ? m_wScale
                                                    : m_hScale;
    // show rewrites all four edits and setText moves the cursor to the end, so text and cursor are
    // taken before it and put back after it.
    const QString kept = typing->text();
    const int cursor = typing->cursorPosition();
    show(f);
    typing->setText(kept);
    typing->setCursorPosition(cursor);
}

int TDolmWinPrintDlg::resolution() const { return m_resolution->value(); }

QString TDolmWinPrintDlg::printerName() const { return m_printers->currentText(); }

bool TDolmWinPrintDlg::readBack(PrintSettings& settings) const
{
    const auto width = platform::strToFloat(m_width->text().toStdString());
    const auto height = platform::strToFloat(m_height->text().toStdString());
    // Width is tested before height, and only the first failure is reported.
    for (const auto* value : {&width, &height})
        if (!*value) {
            // The message box needs a non-const parent, while this method is const because it
            // changes nothing in the dialog.
            platform::Prompts::showMessage(value->error, const_cast<TDolmWinPrintDlg*>(this));
            return false;
        }
    // Text such as "0" or "-3" parses as a number and is caught only here.
    if (width.value <= 0 || height.value <= 0) {
        platform::Prompts::showMessage("The printed width and height must be above 0 cm.",
                                       const_cast<TDolmWinPrintDlg*>(this));
        return false;
    }
    // The settings are written once every check has passed, so a false return leaves them as they
    // were.
    settings.width = width.value;
    settings.height = height.value;
    settings.changeBoth = m_changeBoth->isChecked();
    settings.resolution = m_resolution->value();
    return true;
}

bool TDolmWinPrintDlg::applyPrinter(QPrinter& printer) const
{
    if (printerName() == kPrintToPdf) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        return true;
    }
    // The order matters: switching QPrinter to the native format selects the default printer,
    // which would replace a name set before it.
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(printerName());
    return true;
}

bool TDolmWinPrintDlg::ask(PrintSettings& settings, QPrinter& printer, QWidget* owner)
{
    TDolmWinPrintDlg dialog(settings, printer, owner);
    // Centres the dialog on its screen: on a 1920 by 1080 screen at the origin, a 400 by 300
    // dialog moves to (959 - 199, 539 - 149), which is (760, 390).
    if (const QScreen* screen = dialog.screen())
        dialog.move(screen->geometry().center() - dialog.rect().center());
    // After Cancel the second test is skipped, so readBack does not touch the caller's settings.
    if (dialog.exec() != QDialog::Accepted || !dialog.readBack(settings))
        return false;
    dialog.applyPrinter(printer);
    // The printer is asked rather than the list, so this must follow applyPrinter, which sets the
    // format.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        int filterIndex = 1;
        const std::optional<std::string> file = platform::Prompts::saveFile(
            "PDF (*.pdf)|*.pdf|", "plot.pdf", filterIndex, platform::OverwritePrompt, owner, "Print to PDF");
        // Choosing no file also returns false, but by now the settings already hold the values
        // read from the dialog.
        if (!file)
            return false;
        printer.setOutputFileName(QString::fromStdString(*file));
    }
    return true;
}

} // namespace k2d::display
