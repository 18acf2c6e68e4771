#pragma once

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

// The four-line key text ("DATA: ", "ROTORy: ", "POZYCJE: ", "PLUGBOARD: "), each line ending in LF.
[[nodiscard]] QString key_to_text(
    QDate date, const QStringList &rotor_order, const QStringList &positions, const QString &plugboard_str);

// The last rotor, positions and plugboard lines of any text.
[[nodiscard]] RawKey key_from_text(const QString &text);
