#include "engine/text.h"

#include <array>
#include <atomic>

bool is_white_space(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Every white-space character lies in the BMP, so a UTF-16 unit that is part of a
// surrogate pair is never white space and the text can be scanned unit by unit.
QString trim_text(const QString &s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && is_white_space(s.at(begin).unicode()))
        ++begin;
    while (end > begin && is_white_space(s.at(end - 1).unicode()))
        --end;
    return s.sliced(begin, end - begin);
}

QStringList split_text(const QString &s)
{
    QStringList pieces;
    qsizetype start = -1;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (is_white_space(s.at(i).unicode())) {
            if (start >= 0)
                pieces.append(s.sliced(start, i - start));
            start = -1;
        } else if (start < 0) {
            start = i;
        }
    }
    if (start >= 0)
        pieces.append(s.sliced(start));
    return pieces;
}

namespace {

// Upper case of each BMP character as Qt's full mapping gives it, learned the first
// time the character is met: 0 for not yet known, EXPANDS for a character whose
// upper case is more than one character.
constexpr char16_t UNKNOWN = 0;
constexpr char16_t EXPANDS = 0xD800;
std::array<std::atomic<char16_t>, 0x10000> UPPER_OF {};

[[nodiscard]] char16_t upper_of(char16_t c)
{
    char16_t known = UPPER_OF[c].load(std::memory_order_relaxed);
    if (known == UNKNOWN) {
        const QString upper = QString(QChar(c)).toUpper();
        known = upper.size() == 1 && !upper.front().isSurrogate() ? upper.front().unicode() : EXPANDS;
        UPPER_OF[c].store(known, std::memory_order_relaxed);
    }
    return known;
}

} // namespace

// The same result as QString::toUpper, which maps character by character, several
// times faster on the common text of ASCII and other BMP letters that stay one
// character; a text with a character that grows or with surrogates goes to Qt.
QString upper_text(const QString &s)
{
    QString result(s.size(), Qt::Uninitialized);
    const char16_t *in = reinterpret_cast<const char16_t *>(s.utf16());
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = in[i];
        if (c < 0x80) {
            out[i] = c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c;
            continue;
        }
        if (QChar::isSurrogate(c))
            return s.toUpper();
        const char16_t upper = upper_of(c);
        if (upper == EXPANDS)
            return s.toUpper();
        out[i] = upper;
    }
    return result;
}

qsizetype code_point_count(const QString &s)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}
