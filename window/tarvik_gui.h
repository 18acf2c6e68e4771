#pragma once

#include "keys/setting.h"
#include "window/daily_key_window.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The cipher window, built into the root window that it is given.
class TarvikGUI
{
public:
    explicit TarvikGUI(QWidget *root);

    // The setting of the five setting fields, checked; reads them and changes none.
    [[nodiscard]] SettingCheck get_config() const;
    // Fills the five setting fields: the first three rotor names, the positions field's
    // text and the plugboard field's text.
    void set_fields(const QStringList &rotor_order, const QString &positions, const QString &plugboard);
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

// What a screen reader is told of an encryption's result: the result, its first 200
// characters and where the rest is when it is longer, or that it is empty.
[[nodiscard]] QString heard_result(const QString &result);
