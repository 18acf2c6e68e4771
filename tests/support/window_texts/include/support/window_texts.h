#pragma once

#include <QString>

// The cipher window's texts that the tests expect in its message boxes.

inline const QString CONFIG_ERROR = QStringLiteral("Błąd konfiguracji");
inline const QString READ_ERROR = QStringLiteral("Błąd odczytu");
inline const QString WRITE_ERROR = QStringLiteral("Błąd zapisu");
inline const QString KEY_ERROR = QStringLiteral("Błąd klucza");

inline const QString BAD_ROTORS = QStringLiteral("Nieprawidłowe rotory.");
inline const QString BAD_POSITIONS = QStringLiteral("Pozycje muszą być w formacie: A B C");
inline const QString BAD_PLUGBOARD = QStringLiteral("Plugboard może łączyć litery A–Z tylko z innymi literami A–Z.");
inline const QString KEY_UNREADABLE = QStringLiteral("Nie udało się odczytać klucza.");

// Why a key file is refused before its text is read.
[[nodiscard]] inline QString not_utf8(qsizetype offset)
{
    return QStringLiteral("Plik nie jest poprawnym tekstem UTF-8: pierwszy błędny bajt na pozycji %1 (licząc od 0).")
        .arg(offset);
}

[[nodiscard]] inline QString not_regular(const QString &path)
{
    return QStringLiteral("Wybrana ścieżka nie jest zwykłym plikiem: %1").arg(path);
}

// Why a key file larger than 1 MiB is refused before its text is read: `size` is its
// size, or 0 where it told a size within the limit and then gave more bytes.
[[nodiscard]] inline QString too_large(const QString &path, qint64 size)
{
    const qint64 limit = qint64(1024) * 1024;
    if (size > limit) {
        return QStringLiteral("Plik %1 jest za duży jak na plik klucza: ma %2 B, a plik klucza ma najwyżej %3 B.")
            .arg(path, QString::number(size), QString::number(limit));
    }
    return QStringLiteral("Plik %1 jest za duży jak na plik klucza: ma ponad %2 B, a plik klucza ma najwyżej tyle.")
        .arg(path, QString::number(limit));
}
