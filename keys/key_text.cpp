#include "keys/key_text.h"

#include "engine/text.h"

#include <QStringView>

namespace {

// LF, VT, FF, CR, FS, GS, RS, NEL, LS and PS end a line; CR LF is one end.
bool is_line_end(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || (u >= 0x1C && u <= 0x1E) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

QStringList cut_lines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!is_line_end(text.at(i))) {
            ++i;
            continue;
        }
        lines.append(text.sliced(start, i - start));
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = ++i;
    }
    if (start < text.size())
        lines.append(text.sliced(start));
    return lines;
}

} // namespace

QString key_to_text(const QDate date, const MachineSetting &setting)
{
    const QChar space(u' ');
    return QStringLiteral("DATA: ") + date.toString(Qt::ISODate) + u'\n' + QStringLiteral("ROTORy: ")
        + setting.rotor_order.join(space) + u'\n' + QStringLiteral("POZYCJE: ") + setting.positions.join(space) + u'\n'
        + QStringLiteral("PLUGBOARD: ") + setting.plugboard_str + u'\n';
}

RawKey key_from_text(const QString &text)
{
    RawKey key;
    for (const QString &raw_line : cut_lines(text)) {
        const QString line = trim_text(raw_line);
        // Qt compares case-folded characters; no character but an ASCII letter folds
        // or upper-cases to a letter of these keywords, so this equals a test on the
        // fully upper-cased line.
        const bool rotor = line.startsWith(u"ROTOR", Qt::CaseInsensitive);
        const bool positions = !rotor && line.startsWith(u"POZYCJE", Qt::CaseInsensitive);
        const bool plugboard = !rotor && !positions && line.startsWith(u"PLUGBOARD", Qt::CaseInsensitive);
        if (!rotor && !positions && !plugboard)
            continue;
        // A recognised line without a colon carries no value and changes nothing.
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        const QString value = trim_text(line.sliced(colon + 1));
        if (rotor)
            key.rotor_order = split_text(value);
        else if (positions)
            key.positions = split_text(value);
        else
            key.plugboard_str = value;
    }
    return key;
}
