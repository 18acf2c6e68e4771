#include "window/text_area.h"

#include "common/whole_frame.h"
#include "window/linear_wrap_layout.h"

#include <QChar>
#include <QPlainTextEdit>
#include <QString>
#include <QTextDocument>
#include <QWidget>

QPlainTextEdit *new_text_area(QWidget *parent)
{
    auto *area = new QPlainTextEdit(parent);
    auto *document = new QTextDocument(area);
    auto *layout = new LinearWrapLayout(document);
    layout->setPaintDevice(area->viewport());
    document->setDocumentLayout(layout);
    document->setDefaultFont(area->font());
    area->setDocument(document);
    keep_frame_whole(area);
    return area;
}

QString area_text(const QPlainTextEdit *area)
{
    // The raw text keeps no-break spaces and line separators; only the paragraph
    // separators between blocks stand for the line feeds that made them.
    QString text = area->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}
