#include "window/char_size.h"

#include <QComboBox>
#include <QFont>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSize>
#include <QSizePolicy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QWidget>
#include <QtMath>

namespace {

// The width of `chars` digits zero in the widget's font; the advance is fractional,
// and rounding it first would let a 41st character into a 40-character area.
[[nodiscard]] int chars_width(const QWidget *widget, int chars)
{
    return qCeil(chars * QFontMetricsF(widget->font()).horizontalAdvance(u'0'));
}

// The height that the text areas' layout gives each line of the font: ascent,
// descent and the leading, rounded up, and a negative leading rounded up on its own.
// Windows' fonts have a leading, so their lines are higher than the font's height.
[[nodiscard]] int text_line_height(const QFont &font)
{
    const QFontMetricsF metrics(font);
    const qreal leading = metrics.leading();
    return qCeil(metrics.ascent() + metrics.descent() + qMax(qreal(0), leading)) + (leading < 0 ? qCeil(leading) : 0);
}

} // namespace

int line_edit_width(const QLineEdit *edit, int chars)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    option.state |= QStyle::State_Sunken;
    const QMargins text = edit->textMargins();
    const QMargins contents = edit->contentsMargins();
    const int inner = chars_width(edit, chars) + 2 * LINE_EDIT_TEXT_MARGIN + text.left() + text.right()
        + contents.left() + contents.right();
    return edit->style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, edit->fontMetrics().height()), edit)
        .width();
}

int combo_width(const QComboBox *combo, int chars)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = true;
    option.frame = combo->hasFrame();
    const int inner = chars_width(combo, chars) + 2 * LINE_EDIT_TEXT_MARGIN;
    return combo->style()
        ->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(inner, combo->fontMetrics().height()), combo)
        .width();
}

void size_text_area(QPlainTextEdit *area, int columns, int lines)
{
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int chrome_w = 2 * area->frameWidth() + 2 * qCeil(area->document()->documentMargin())
        + area->contentsMargins().left() + area->contentsMargins().right() + area->cursorWidth();
    const int chrome_h = 2 * area->frameWidth() + 2 * qCeil(area->document()->documentMargin())
        + area->contentsMargins().top() + area->contentsMargins().bottom();
    area->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    area->setFixedSize(chars_width(area, columns) + chrome_w, lines * text_line_height(area->font()) + chrome_h);
}
