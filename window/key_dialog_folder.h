#pragma once

#include <QString>

// The folder in which this process's key file dialogs open (keys/dialog_folder.h): from
// its working folder, its program's folder, the launcher's file name and its user's
// folders.
[[nodiscard]] QString key_dialog_folder();
