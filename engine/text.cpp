#include "engine/text.h"

bool is_white_space(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0
        || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029
        || c == 0x202F || c == 0x205F || c == 0x3000;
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

QString upper_text(const QString &s)
{
    return s.toUpper();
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
