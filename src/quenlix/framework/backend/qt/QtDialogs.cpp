/*
 * Builds Qt message boxes and file dialogs from the framework's settings, runs them modally over
 * the active window and turns the answer back into framework values. A message box answer goes
 * through one button table, read forwards to choose the buttons and backwards to find the result.
 * Open and save share one routine, which writes to the framework dialog only after the user
 * accepts.
 */
#include "quenlix/framework/backend/qt/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <algorithm>

#include "quenlix/framework/controls/OpenDialog.h"
#include "quenlix/framework/controls/SaveDialog.h"
#include "quenlix/framework/backend/qt/QtConvert.h"

namespace quenlix {

namespace {
struct TButtonMap {
    TMsgDlgBtn Button;
    QMessageBox::StandardButton Qt;
    int Result;
};
// A button without a row here can neither be shown nor reported, so a new one needs its flag, Qt
// button and result together.
constexpr TButtonMap ButtonMap[] = {
    {mbYes, QMessageBox::Yes, mrYes},         {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},            {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},   {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},
};

QMessageBox::Icon IconOf(TMsgDlgType Type) {
    switch (Type) {
        case mtWarning: return QMessageBox::Warning;
        case mtError: return QMessageBox::Critical;
        case mtInformation: return QMessageBox::Information;
        case mtConfirmation: return QMessageBox::Question;
        case mtCustom: break;
    }
    return QMessageBox::NoIcon;
}
}  // namespace

int RunMessageBox(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons) {
    QMessageBox::StandardButtons buttons;
    for (const TButtonMap& b : ButtonMap)
        if (Buttons & b.Button) buttons |= b.Qt;
    // Flags that match no row leave the set empty; OK stands in, and the lookup after exec then
    // gives mrOk.
    if (buttons == QMessageBox::NoButton) buttons = QMessageBox::Ok;
    QMessageBox box(IconOf(Type), ToQString(MessageDlgCaption(Type)), ToQString(Msg), buttons,
                    QApplication::activeWindow());
    const int chosen = box.exec();
    for (const TButtonMap& b : ButtonMap)
        if (chosen == b.Qt) return b.Result;
    return mrCancel;  // closed by its close box or Escape
}

QStringList NameFilters(const TOpenDialog& Dialog) {
    QStringList filters;
    for (const TFilterEntry& entry : Dialog.FilterEntries()) {
        QStringList patterns;
        // "*.*" is every file where the filter comes from; Qt's "*.*" wants a dot
        // in the name, so names without one would be hidden.
        for (const std::string& p : entry.Patterns) patterns << (p == "*.*" ? QStringLiteral("*") : ToQString(p));
        filters << QStringLiteral("%1 (%2)").arg(ToQString(entry.Description), patterns.join(' '));
    }
    return filters;
}

namespace {
enum TFileDialogKind { fdOpen, fdSave };

// Sets everything up before exec and copies the file name and filter back afterwards. Returns
// false on cancel, with Dialog's name and filter index as they were.
bool RunFileDialog(TOpenDialog& Dialog, TFileDialogKind Kind) {
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const TOpenOptions options = Dialog.Options();
    if (Kind == fdSave) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // TSaveDialog asks itself, after adding the extension Qt would not know of.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // Multiple selection is tested first, so it wins when both options are set; ExistingFiles
        // also accepts only files that exist.
        if (options & ofAllowMultiSelect) dialog.setFileMode(QFileDialog::ExistingFiles);
        else if (options & ofFileMustExist) dialog.setFileMode(QFileDialog::ExistingFile);
        else dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(ToQString(Dialog.DefaultExtension()));
    }
    if (!Dialog.Title().empty()) dialog.setWindowTitle(ToQString(Dialog.Title()));
    if (!Dialog.InitialDir().empty()) dialog.setDirectory(ToQString(Dialog.InitialDir()));

    const QStringList filters = NameFilters(Dialog);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // FilterIndex counts from 1 and the list from 0. With three filters, 0 becomes 1 and picks
        // filters[0], while 7 becomes 3 and picks filters[2]. The empty check must stay outside,
        // because std::clamp needs its upper bound to be at least 1.
        const int index = std::clamp(Dialog.FilterIndex(), 1, static_cast<int>(filters.size()));
        dialog.selectNameFilter(filters[index - 1]);
    }
    // Follows setDirectory because a name with an absolute path moves the dialog to that path's
    // folder, overriding InitialDir.
    if (!Dialog.FileName().empty()) dialog.selectFile(ToQString(Dialog.FileName()));

    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    Dialog.SetFileName(ToStdString(QFileInfo(chosen.first()).absoluteFilePath()));
    // Finds the filter by its text, so of two identical entries the first is reported. With no
    // filters this is -1 and FilterIndex is left alone.
    const int index = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    if (index >= 0) Dialog.SetFilterIndex(index + 1);
    return true;
}
}  // namespace

bool RunOpenDialog(TOpenDialog& Dialog) { return RunFileDialog(Dialog, fdOpen); }

bool RunSaveDialog(TSaveDialog& Dialog) { return RunFileDialog(Dialog, fdSave); }

}  // namespace quenlix
