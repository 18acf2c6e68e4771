#include "common/area_text.h"

#include <QChar>
#include <QPlainTextEdit>
#include <QString>
#include <QTextDocument>

QString area_text(const QPlainTextEdit *area)
{
    // The raw text keeps no-break spaces and line separators; only the paragraph
    // separators between blocks stand for the line feeds that made them.
    QString text = area->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}
