#pragma once

#include "launcher/play_label.h"
#include "launcher/status_line.h"

#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QString>

class QEvent;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

// A colour theme: "#rrggbb" colours under the keys bg, panel, text, button,
// button_hover and progress.
using Theme = QMap<QString, QString>;

extern const Theme LIGHT;
extern const Theme DARK;

// The cipher program that the launcher starts, relative to the launcher's own folder.
inline const QString EXE_FILE = QStringLiteral("data/tarvik.exe");

// The absolute path of `name` (EXE_FILE, "data/hero.png" ...) in the folder of the
// launcher's own program file. Not the working folder: a launcher started from
// another folder (a terminal, "Open with", a file manager) would otherwise read and
// start whatever lies at data/ there.
[[nodiscard]] QString beside_launcher(const QString &name);

// The launcher window: its elements, its theme switch and its launch sequence.
// The object owns root, and root owns every other element.
class Launcher
{
public:
    Launcher();
    ~Launcher();
    Launcher(const Launcher &) = delete;
    Launcher &operator=(const Launcher &) = delete;

    void toggle_theme();
    void apply_theme();
    void on_enter(QEvent *event);
    void on_leave(QEvent *event);
    void on_click(QEvent *event);
    void run_game();

    // The current theme, one of the two tables; LIGHT at every start, changed only by
    // toggle_theme.
    const Theme *theme = &LIGHT;

    QPointer<QWidget> root;
    QWidget *left = nullptr;
    QLabel *title = nullptr;
    QLabel *subtitle = nullptr;
    QListWidget *version_box = nullptr;
    StatusLine *status_label = nullptr;
    QPushButton *settings_btn = nullptr;
    QWidget *right = nullptr;
    QLabel *hero_label = nullptr;
    QPixmap hero_img;
    PlayLabel *play_btn = nullptr;
    QLabel *progress_bar = nullptr;

    // The text colour the picture label got when it was built; apply_theme keeps it.
    QString hero_text;
    // True while run_game animates; a press in the meantime is ignored.
    bool launching = false;
};
