#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A broken property ends the run, so that libFuzzer keeps the input that broke it.
inline void require(const bool holds, const char *property)
{
    if (!holds) {
        std::fprintf(stderr, "broken property: %s\n", property);
        std::abort();
    }
}

// The bytes read as UTF-8; a bad sequence becomes a replacement character.
[[nodiscard]] inline QString text_from_utf8(const std::uint8_t *data, const std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// The bytes taken as UTF-16 code units, low byte first, so that a text can hold lone
// surrogates, which no UTF-8 decoding produces.
[[nodiscard]] inline QString text_from_utf16(const std::uint8_t *data, const std::size_t size)
{
    QString text(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8));
    return text;
}
