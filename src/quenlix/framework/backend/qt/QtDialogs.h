#pragma once
// The framework's modal dialogs with Qt's: MessageDlg as a QMessageBox, the
// open and save dialogs as QFileDialogs (Qt's own, not the desktop's, so that
// they look and answer the same everywhere, keys included).
#include <QStringList>
#include <string>

#include "quenlix/framework/controls/Dialogs.h"

namespace quenlix {

class TOpenDialog;
class TSaveDialog;

int RunMessageBox(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons);
bool RunOpenDialog(TOpenDialog& Dialog);
// Only asks for the name: TSaveDialog adds the extension and confirms a replacement.
bool RunSaveDialog(TSaveDialog& Dialog);

// The dialog's filter as Qt name filters: "JPEG files (*.JPG)", "Graphic files (*.JPG *.BMP)";
// "*.*" becomes "*", which matches names without a dot too.
QStringList NameFilters(const TOpenDialog& Dialog);

}  // namespace quenlix
