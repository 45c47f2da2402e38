// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtPromptResponder.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QFileInfo>
#include <QFont>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace k2d::platform {

namespace {

// Answers prompt requests with Qt's widget dialogs. respond picks a run function by request kind;
// it builds the dialog on the stack, runs it and translates the outcome into a PromptAnswer, with
// cancelAnswer covering every dismissal. Message boxes and file dialogs run through runDialog,
// which honours modeless requests, while the colour and font dialogs are modal. Without a
// QApplication the request is written to stderr and answered as cancelled. The two filter
// functions at the end convert between the caller's "|" separated list with 1-based indices and
// Qt's name filters.
QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Runs the dialog to its end: modal as exec() makes it, or beside the other windows for a
// modeless request. Returns the dialog's result code.
int runDialog(QDialog& dialog, bool modeless)
{
    if (!modeless)
        return dialog.exec();
    // Modality has to be set before show(), since a change on a visible window takes effect only
    // after it is hidden and shown again.
    dialog.setWindowModality(Qt::NonModal);
    QEventLoop loop;
    // Connected before the dialog is shown, so that no way of finishing it can leave the loop
    // waiting.
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    loop.exec(QEventLoop::DialogExec);
    // Leaving the loop for another reason (the application quits) answers like the close box.
    if (dialog.isVisible()) {
        dialog.reject();
        return QDialog::Rejected;
    }
    return dialog.result();
}

PromptAnswer runMessageBox(const PromptRequest& request)
{
    QMessageBox box(request.owner);
    box.setWindowTitle(fromUtf8(request.caption));
    // Plain text keeps characters such as "<" and "&" literal; by default Qt guesses and may
    // render a message as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(fromUtf8(request.text));
    // The icon is a number within the mask, not a set of bits: MB_ICONWARNING (0x30) contains the
    // bits of both MB_ICONERROR (0x10) and MB_ICONQUESTION (0x20), so the masked value is compared
    // as a whole.
    switch (request.flags & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    // The first button is the default one; Escape answers like the close box.
    switch (request.flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MB_YESNOCANCEL:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        break;
    // Plain MB_OK, the simple message and any other type value get a single OK button, matching
    // the default case of cancelAnswer.
    default:
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        break;
    }
    // Done before the box is shown, because changing window flags hides a visible widget.
    if (request.flags & MB_TOPMOST)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);

    runDialog(box, request.modeless);
    // The pressed button is read from the box rather than from the dialog's result code. With no
    // button recorded, cancelAnswer decides: IDNO for a Yes/No box, for instance.
    switch (box.clickedButton() ? box.standardButton(box.clickedButton()) : QMessageBox::NoButton) {
    case QMessageBox::Ok: return PromptAnswer::button(IDOK);
    case QMessageBox::Cancel: return PromptAnswer::button(IDCANCEL);
    case QMessageBox::Yes: return PromptAnswer::button(IDYES);
    case QMessageBox::No: return PromptAnswer::button(IDNO);
    default: return cancelAnswer(request);
    }
}

// A complaint about the user's choice blocks only the dialog it is about, so a modeless file
// dialog does not turn the whole program modal.
void warnInDialog(QDialog& dialog, const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, &dialog);
    box.setWindowModality(Qt::WindowModal);
    box.exec();
}

PromptAnswer runFileDialog(const PromptRequest& request)
{
    const bool open = request.kind == PromptKind::OpenFile;
    QString caption = fromUtf8(request.caption);
    if (caption.isEmpty())
        caption = open ? QStringLiteral("Open") : QStringLiteral("Save As");

    // Qt's own dialog, not the desktop's: it honours every option and the type-change hook alike.
    QFileDialog dialog(request.owner, caption);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The type list shows descriptions only, which already name their patterns.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // ExistingFile makes Qt refuse names that do not exist; AnyFile accepts a new name, which
    // saving needs.
    dialog.setFileMode(open && (request.flags & FileMustExist) ? QFileDialog::ExistingFile
                                                               : QFileDialog::AnyFile);
    // Qt's own overwrite question is application-modal; a modeless dialog asks its own below.
    const bool askOverwrite = !open && (request.flags & OverwritePrompt) && request.modeless;
    // Qt's question is switched off in two cases: the caller did not ask for one, or the request
    // is modeless and the loop below asks. A modal save with OverwritePrompt keeps Qt's.
    if (!open && (!(request.flags & OverwritePrompt) || askOverwrite))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.defaultExt.empty())
        dialog.setDefaultSuffix(fromUtf8(request.defaultExt));

    const QStringList filters = nameFiltersFromPlatformFilter(request.filter);
    // Gives the 1-based index, or 0 for a type that is not in the list.
    auto indexOf = [&](const QString& type) { return filterIndexOf(filters, type); };
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // An index outside the list selects the first type: with three filters, 0 and 4 both
        // become 1.
        const int index = request.filterIndex >= 1 && request.filterIndex <= filters.size()
                              ? request.filterIndex : 1;
        dialog.selectNameFilter(filters.at(index - 1));
    }

    const QString name = fromUtf8(request.fileName);
    const QFileInfo nameInfo(name);
    // QFileInfo reports "." as the path of a bare name, so "plot.dat" takes the other branch and
    // starts in initialDir, while "figures/plot.dat" starts in its own folder if that exists. When
    // the folder is missing, just the name part is kept.
    if (!name.isEmpty() && nameInfo.path() != QStringLiteral(".") && nameInfo.dir().exists()) {
        // The folder goes first, so that the bare name selected next is taken within it.
        dialog.setDirectory(nameInfo.absolutePath());
        dialog.selectFile(nameInfo.fileName());
    } else {
        if (!request.initialDir.empty())
            dialog.setDirectory(fromUtf8(request.initialDir));
        if (!name.isEmpty())
            dialog.selectFile(nameInfo.fileName());
    }

    if (request.typeChanged) {
        // The lambda holds references to the request and to locals of this function. That works
        // because the dialog is a local too, so the connection ends before they do.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
            // The name box as typed: a folder typed before the name ("figures/plot") stays in front of
            // the retyped name; only the name itself gets the type's extension.
            if (auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                const QString text = box->text();
                // For "figures/plot" the slash is at 7, giving "figures/" and "plot". Without a
                // slash the index is -1, so the folder is empty and the name is the whole text.
                const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
                const QString folder = text.left(slash + 1), name = text.mid(slash + 1);
                // An empty optional from the hook leaves the name box as the user typed it.
                if (auto renamed = request.typeChanged(indexOf(filter), name.toStdString()))
                    box->setText(folder + fromUtf8(*renamed));
                return;
            }
            const QStringList chosen = dialog.selectedFiles();
            // With the name box empty the dialog reports its folder; that is no name to retype.
            const QFileInfo typed(chosen.isEmpty() ? QString() : chosen.first());
            const std::string current =
                chosen.isEmpty() || typed.isDir() ? std::string() : typed.fileName().toStdString();
            // This fallback runs when the dialog has no line edit of that name; it goes through
            // the public selection instead, with the folder put back in front of the new name.
            if (auto renamed = request.typeChanged(indexOf(filter), current))
                dialog.selectFile(typed.absolutePath() + QLatin1Char('/') + fromUtf8(*renamed));
        });
    }

    // Each pass shows the same dialog again, so after a complaint the user finds the earlier
    // folder and name still there. A rejected dialog or an empty selection leaves the loop and
    // counts as a cancel.
    while (runDialog(dialog, request.modeless) == QDialog::Accepted) {
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty())
            break;
        const QFileInfo info(chosen.first());
        // The folder is tested before the file, so a path with both missing is reported by its
        // folder.
        if ((request.flags & PathMustExist) && !info.absoluteDir().exists()) {
            warnInDialog(dialog, caption, QStringLiteral("The folder %1 does not exist.").arg(info.absolutePath()));
            continue;
        }
        // Tested for both kinds of file dialog, whereas the file mode above takes this flag into
        // account for opening only.
        if ((request.flags & FileMustExist) && !info.exists()) {
            warnInDialog(dialog, caption,
                         QStringLiteral("The file %1 does not exist.").arg(info.absoluteFilePath()));
            continue;
        }
        if (askOverwrite && info.exists()) {
            QMessageBox box(QMessageBox::Warning, caption,
                            QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(info.fileName()),
                            QMessageBox::Yes | QMessageBox::No, &dialog);
            // No is the default, so pressing Enter by reflex does not agree to replace the file.
            box.setDefaultButton(QMessageBox::No);
            box.setWindowModality(Qt::WindowModal);
            // Closing the question without a choice counts as No and returns to the file dialog.
            if (box.exec() != QMessageBox::Yes)
                continue;
        }
        const int index = indexOf(dialog.selectedNameFilter());
        // A selected type that is not in the list, or a request without filters, gives index 0;
        // the request's index is then handed back.
        return PromptAnswer::file(info.absoluteFilePath().toStdString(), index > 0 ? index : request.filterIndex);
    }
    return cancelAnswer(request);
}

QColor toQColor(uint32_t colour)
{
    // Red sits in the lowest byte: 0x000080FF becomes red 255, green 128, blue 0. The top byte is
    // ignored.
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

uint32_t fromQColor(const QColor& colour)
{
    // The inverse of toQColor; alpha is dropped and the top byte is 0.
    return static_cast<uint32_t>(colour.red()) | (static_cast<uint32_t>(colour.green()) << 8) |
           (static_cast<uint32_t>(colour.blue()) << 16);
}

PromptAnswer runColourDialog(const PromptRequest& request)
{
    const QColor chosen = QColorDialog::getColor(toQColor(request.colour), request.owner, fromUtf8(request.caption));
    // getColor reports a cancel as an invalid colour.
    if (!chosen.isValid())
        return cancelAnswer(request);
    return PromptAnswer::chosenColour(fromQColor(chosen));
}

PromptAnswer runFontDialog(const PromptRequest& request)
{
    const device::LogFont& initial = request.font;
    QFont font(QString::fromStdString(device::faceNameOf(initial)));
    // The sign is dropped, so -16 and 16 both show as 16 pixels. Zero is skipped because
    // setPixelSize needs a positive size; the font then keeps Qt's default.
    if (initial.lfHeight != 0)
        font.setPixelSize(std::abs(initial.lfHeight));
    // Weights of 0 or below become normal, and larger ones are capped at 1000, the top of Qt's
    // weight range.
    const int weight = initial.lfWeight <= 0 ? device::FW_NORMAL : std::min(initial.lfWeight, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(initial.lfItalic != 0);

    // Qt's font panel has no colour, so it sits in a dialog of ours beside a colour button.
    QDialog dialog(request.owner);
    const QString caption = fromUtf8(request.caption);
    dialog.setWindowTitle(caption.isEmpty() ? QStringLiteral("Font") : caption);
    auto* layout = new QVBoxLayout(&dialog);
    auto* fontPanel = new QFontDialog(font, &dialog);
    // The panel's own buttons are hidden because the outer dialog's OK and Cancel must cover font
    // and colour together. A native dialog could not be embedded in the layout.
    fontPanel->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    // A QFontDialog is a window by default; the plain widget flag makes it a child that the layout
    // can place.
    fontPanel->setWindowFlags(Qt::Widget);
    layout->addWidget(fontPanel);

    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(new QLabel(QStringLiteral("Color:"), &dialog));
    auto* colourButton = new QPushButton(&dialog);
    QColor colour = toQColor(request.colour);
    // Repaints the button from the current colour; called once at the start and again after each
    // pick.
    auto showColour = [&] {
        QPixmap swatch(40, 16);
        swatch.fill(colour);
        colourButton->setIcon(QIcon(swatch));
        colourButton->setIconSize(swatch.size());
    };
    showColour();
    QObject::connect(colourButton, &QPushButton::clicked, &dialog, [&] {
        const QColor picked = QColorDialog::getColor(colour, &dialog);
        // A cancelled colour dialog returns an invalid colour, and the earlier one stays.
        if (picked.isValid()) {
            colour = picked;
            showColour();
        }
    });
    colourRow->addWidget(colourButton);
    colourRow->addStretch();
    layout->addLayout(colourRow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);

    // Cancelling here also discards a colour picked meanwhile, since it lives in a local until the
    // answer is built.
    if (dialog.exec() != QDialog::Accepted)
        return cancelAnswer(request);
    const QFont chosen = fontPanel->currentFont();
    // Starting from the initial record preserves the fields that this dialog does not edit.
    device::LogFont result = initial;
    device::setFaceName(result, chosen.family().toStdString());
    // The dialog works in points; the record keeps character heights in pixels at 96 dpi.
    const int pixels = chosen.pixelSize() > 0 ? chosen.pixelSize()
                                              : static_cast<int>(chosen.pointSizeF() * 96.0 / 72.0 + 0.5);
    // Negative marks a character height. A 12 point font gives 12 * 96 / 72 + 0.5 = 16.5, cut to
    // 16 and stored as -16; 10 points give 13.83 and are stored as -13.
    result.lfHeight = -pixels;
    result.lfWeight = chosen.weight();
    result.lfItalic = chosen.italic() ? 1 : 0;
    return PromptAnswer::chosenFont(result, fromQColor(colour));
}

const char* kindName(PromptKind kind)
{
    switch (kind) {
    case PromptKind::OpenFile: return "open-file dialog";
    case PromptKind::SaveFile: return "save-file dialog";
    case PromptKind::Colour: return "colour dialog";
    case PromptKind::Font: return "font dialog";
    default: return "message";
    }
}

} // namespace

PromptAnswer QtPromptResponder::respond(const PromptRequest& request)
{
    // Prompts::ask makes this check only when no responder is installed, and respond can also be
    // reached through Prompts::responder(), so it is repeated here.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return answerWithoutDisplay(request);
    switch (request.kind) {
    case PromptKind::MessageBox:
    case PromptKind::ShowMessage: return runMessageBox(request);
    case PromptKind::OpenFile:
    case PromptKind::SaveFile: return runFileDialog(request);
    case PromptKind::Colour: return runColourDialog(request);
    case PromptKind::Font: return runFontDialog(request);
    }
    // Reached only for a kind outside the enumeration.
    return cancelAnswer(request);
}

PromptAnswer QtPromptResponder::answerWithoutDisplay(const PromptRequest& request)
{
    // A message has text worth printing, with its caption in front if there is one; for the other
    // dialogs a line names what was cancelled.
    if (request.kind == PromptKind::MessageBox || request.kind == PromptKind::ShowMessage) {
        if (request.caption.empty())
            std::fprintf(stderr, "%s\n", request.text.c_str());
        else
            std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
    } else {
        std::fprintf(stderr, "%s: no display for the %s; cancelled\n", ApplicationTitle, kindName(request.kind));
    }
    std::fflush(stderr);
    return cancelAnswer(request);
}

QStringList nameFiltersFromPlatformFilter(const std::string& filter)
{
    const QStringList parts = fromUtf8(filter).split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken in pairs of description and patterns. "Data|*.dat;*.txt|All|*.*|" splits
    // into five parts; the empty one after the last bar has no partner and is left out. The result
    // is "Data (*.dat *.txt)" and "All (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        QStringList patterns;
        for (const QString& pattern : parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString trimmed = pattern.trimmed();
            // "*.*" becomes "*" so that names without a dot match as well.
            if (!trimmed.isEmpty())
                patterns << (trimmed == QStringLiteral("*.*") ? QStringLiteral("*") : trimmed);
        }
        // A pair with neither description nor patterns adds no entry and takes up no index.
        if (description.isEmpty() && patterns.isEmpty())
            continue;
        // Kept rather than dropped so that the 1-based indices still match the caller's list.
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        filters << QStringLiteral("%1 (%2)").arg(description.isEmpty() ? patterns.join(QLatin1Char(' ')) : description,
                                                 patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

int filterIndexOf(const QStringList& nameFilters, const QString& selected)
{
    for (qsizetype i = 0; i < nameFilters.size(); ++i) {
        const QString& filter = nameFilters.at(i);
        // With the details hidden the dialog names a type by its description alone.
        const QString label = filter.left(filter.lastIndexOf(QLatin1Char('('))).trimmed();
        // Both spellings are accepted, "Data (*.dat)" and "Data". The label is cut at the last
        // parenthesis, so a description such as "Data (*.dat)" keeps its own. If two types share a
        // label, the first one wins.
        if (selected == filter || selected == label)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

} // namespace k2d::platform
