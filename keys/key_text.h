#pragma once

#include "keys/setting.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// A machine setting as read back from a key text: raw words, neither checked nor upper-cased.
struct RawKey
{
    std::optional<QStringList> rotor_order;
    std::optional<QStringList> positions;
    QString plugboard_str;
};

// The four-line key text ("DATA: ", "ROTORy: ", "POZYCJE: ", "PLUGBOARD: ") of the date
// and the setting, each line ending in LF; the setting stands in it as given.
[[nodiscard]] QString key_to_text(QDate date, const MachineSetting &setting);

// The last rotor, positions and plugboard lines of any text.
[[nodiscard]] RawKey key_from_text(const QString &text);
