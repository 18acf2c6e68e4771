#pragma once

#include "window/daily_key_window.h"
#include "window/text_area.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// A checked machine setting: three names of ROTORS, three letters A..Z and the
// trimmed, upper-cased plugboard text.
struct MachineSetting
{
    QStringList rotor_order;
    QStringList positions;
    QString plugboard_str;
};

// The cipher window, built into the root window that it is given.
class TarvikGUI
{
public:
    explicit TarvikGUI(QWidget *root);

    // Throws std::invalid_argument whose what() is the user's message in UTF-8.
    [[nodiscard]] MachineSetting get_config() const;
    void encrypt_text();
    void make_daily_key();
    void export_key();
    void import_key();

    QWidget *root;
    QComboBox *rotor1;
    QComboBox *rotor2;
    QComboBox *rotor3;
    QLineEdit *entry_positions;
    QLineEdit *entry_plugboard;
    QPlainTextEdit *text_in;
    QPlainTextEdit *text_out;
    QPushButton *btn_encrypt;
    QPushButton *btn_key;
    QPushButton *btn_export;
    QPushButton *btn_import;
    QPointer<DailyKeyWindow> key_window;
};

// The text without the line feeds (U+000A) at its end.
[[nodiscard]] QString without_trailing_line_feeds(const QString &text);
