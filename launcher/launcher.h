#pragma once

#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

class Launcher;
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

// The current theme; LIGHT at every start, changed only by toggle_theme.
extern const Theme *theme;

// The cipher program that the launcher starts, relative to the working folder.
inline const QString EXE_FILE = QStringLiteral("data/tarvik.exe");

// Only a widget's event filter sees enter, leave, press, keys and focus on a
// plain label. A child of the start label, it is also how the accessibility
// factory knows that label and its launcher.
class PlayEvents : public QObject
{
    Q_OBJECT

public:
    PlayEvents(Launcher *launcher, QObject *parent);
    bool eventFilter(QObject *watched, QEvent *event) override;

    Launcher *launcher;
};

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

    QPointer<QWidget> root;
    QWidget *left = nullptr;
    QLabel *title = nullptr;
    QLabel *subtitle = nullptr;
    QListWidget *version_box = nullptr;
    QLabel *status_label = nullptr;
    QPushButton *settings_btn = nullptr;
    QWidget *right = nullptr;
    QLabel *hero_label = nullptr;
    QPixmap hero_img;
    QLabel *play_btn = nullptr;
    QLabel *progress_bar = nullptr;

    // The text colour the picture label got when it was built; apply_theme keeps it.
    QString hero_text;
    // True while run_game animates; a press in the meantime is ignored.
    bool launching = false;
};
