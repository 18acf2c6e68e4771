#pragma once

#include <QString>

// Where a process stands, for the folder in which its key file dialogs open.
struct KeyDialogPlaces
{
    QString working; // the working folder
    QString program; // the program's folder
    QString launcher_file_name; // the launcher's, which starts the program as data/ beside it
    QString documents; // the user's documents folder; empty or missing when there is none
    QString home; // the user's home folder
};

// The folder in which the key file dialogs open: the working folder, unless it is the
// program's own (the program's folder or, when that is the data folder beside the
// launcher, the launcher's folder) or no file can be made there; then the user's
// documents folder, or the home folder when there is none.
[[nodiscard]] QString key_dialog_folder(const KeyDialogPlaces &places);
