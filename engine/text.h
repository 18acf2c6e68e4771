#pragma once

#include <QString>
#include <QStringList>

// The text rules shared by the engine, the key texts and the window: one set of
// white-space characters, trimming and splitting at it, full upper-casing and
// lengths counted in Unicode code points.

// True for the 29 white-space characters: U+0009..U+000D, U+001C..U+001F, U+0020,
// U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
[[nodiscard]] bool is_white_space(char32_t c);

// The text without white space at either end.
[[nodiscard]] QString trim_text(const QString &s);

// The non-empty pieces between runs of white space, in order.
[[nodiscard]] QStringList split_text(const QString &s);

// The full Unicode upper-case mapping; one character may become several.
[[nodiscard]] QString upper_text(const QString &s);

// The number of Unicode code points (a surrogate pair counts once).
[[nodiscard]] qsizetype code_point_count(const QString &s);
