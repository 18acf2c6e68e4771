#pragma once

#include <QString>
#include <QStringList>

// A machine setting: the rotor names and their start letters, left to right, and the
// plugboard text. Checked, it holds three names of ROTORS, three letters A..Z and a
// trimmed, upper-cased plugboard text.
struct MachineSetting
{
    QStringList rotor_order;
    QStringList positions;
    QString plugboard_str;
};

// The five setting fields checked: the setting, or the user's message why they hold none.
struct SettingCheck
{
    bool ok = false;
    MachineSetting setting; // the checked setting when ok
    QString error; // the message for the user otherwise
};

// Checks the texts of the three rotor fields, the positions field and the plugboard
// field, in this order; the first failure is the one reported.
[[nodiscard]] SettingCheck check_setting(const QString &rotor1, const QString &rotor2, const QString &rotor3,
    const QString &positions, const QString &plugboard);
