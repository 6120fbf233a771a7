#pragma once
// The framework's modal dialogs with Qt's: MessageDlg as a QMessageBox, the
// open dialog as a QFileDialog (Qt's own, not the desktop's, so that it looks
// and answers the same everywhere, keys included).
#include <QStringList>
#include <string>

#include "../../controls/Dialogs.h"

class TOpenDialog;

int RunMessageBox(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons);
bool RunOpenDialog(TOpenDialog& Dialog);

// The dialog's filter as Qt name filters: "JPEG files (*.JPG)", "Graphic files (*.JPG *.BMP)";
// "*.*" becomes "*", which matches names without a dot too.
QStringList NameFilters(const TOpenDialog& Dialog);
