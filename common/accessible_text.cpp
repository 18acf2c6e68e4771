#include "common/accessible_text.h"

#include "common/area_text.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QValidator>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {

// A text in code points: where each one starts in UTF-16 units, the text's length last.
struct CodePoints
{
    QString text;
    std::vector<int> starts;
};

[[nodiscard]] CodePoints code_points(const QString &text)
{
    CodePoints points { text, {} };
    points.starts.reserve(size_t(text.size()) + 1);
    for (int i = 0; i < int(text.size()); ++i) {
        points.starts.push_back(i);
        if (text.at(i).isHighSurrogate() && i + 1 < int(text.size()) && text.at(i + 1).isLowSurrogate())
            ++i;
    }
    points.starts.push_back(int(text.size()));
    return points;
}

[[nodiscard]] int count(const CodePoints &points)
{
    return int(points.starts.size()) - 1;
}

[[nodiscard]] int to_units(const CodePoints &points, int offset)
{
    return points.starts[size_t(std::clamp(offset, 0, count(points)))];
}

// The code point that holds the UTF-16 position.
[[nodiscard]] int to_offset(const CodePoints &points, int position)
{
    const auto after = std::upper_bound(points.starts.begin(), points.starts.end(), position);
    return std::clamp(int(after - points.starts.begin()) - 1, 0, count(points));
}

[[nodiscard]] QString between(const CodePoints &points, int start, int end)
{
    start = std::max(start, 0);
    end = std::min(end, count(points));
    if (start >= end)
        return {};
    const int from = to_units(points, start);
    return points.text.mid(from, to_units(points, end) - from);
}

// Where the items of a kind start, in code points; the items end where the next
// starts, the last at the end of the text.
[[nodiscard]] std::vector<int> item_starts(
    const CodePoints &points, QAccessible::TextBoundaryType boundary, const std::vector<int> &lines)
{
    std::vector<int> starts { 0 };
    const QString &text = points.text;
    switch (boundary) {
    case QAccessible::CharBoundary:
        // Every character, and an empty one at the end, where the caret stands last.
        for (int offset = 1; offset <= count(points); ++offset)
            starts.push_back(offset);
        break;
    case QAccessible::WordBoundary:
    case QAccessible::SentenceBoundary: {
        // As Qt's own: a word, the blanks between two words, a sentence. The finder
        // answers -1 past the end, and each answer lies past the one before.
        QTextBoundaryFinder finder(
            boundary == QAccessible::WordBoundary ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Sentence, text);
        for (qsizetype at = finder.toNextBoundary(); at > 0 && at < text.size(); at = finder.toNextBoundary()) {
            if (finder.boundaryReasons() & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem))
                starts.push_back(to_offset(points, int(at)));
        }
        break;
    }
    case QAccessible::LineBoundary:
        // A line holds the line feed that ends it; an empty last line stands at the end.
        for (const int line : lines)
            starts.push_back(to_offset(points, line));
        break;
    case QAccessible::ParagraphBoundary:
        for (int i = 0; i < int(text.size()); ++i) {
            if (text.at(i) == u'\n')
                starts.push_back(to_offset(points, i + 1));
        }
        break;
    case QAccessible::NoBoundary:
        break;
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

// The items as the offsets that cut the text: item i runs from cuts[i] to cuts[i + 1].
// An empty text is one empty item; an item that starts at the end is empty.
[[nodiscard]] std::vector<int> cuts(const std::vector<int> &starts, int length)
{
    std::vector<int> result = starts;
    result.push_back(length);
    return result;
}

// The item that holds the offset; at the end of the text the last item.
[[nodiscard]] int item_at(const std::vector<int> &cut, int offset)
{
    const auto after = std::upper_bound(cut.begin(), cut.end(), offset);
    return std::min(int(after - cut.begin()) - 1, int(cut.size()) - 2);
}

} // namespace

void *CodePointTextAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

void CodePointTextAccessible::selection(int index, int *start, int *end) const
{
    *start = *end = 0;
    const auto [from, to] = selected();
    if (index != 0 || from == to)
        return;
    const CodePoints points = code_points(shown_text());
    *start = to_offset(points, from);
    *end = to_offset(points, to);
}

int CodePointTextAccessible::selectionCount() const
{
    const auto [from, to] = selected();
    return from != to && !shown_text().isEmpty() ? 1 : 0;
}

void CodePointTextAccessible::addSelection(int start, int end)
{
    setSelection(0, start, end);
}

void CodePointTextAccessible::removeSelection(int index)
{
    if (index == 0)
        select(caret(), caret());
}

void CodePointTextAccessible::setSelection(int index, int start, int end)
{
    if (index != 0)
        return;
    const CodePoints points = code_points(shown_text());
    select(to_units(points, start), to_units(points, end));
}

int CodePointTextAccessible::cursorPosition() const
{
    return to_offset(code_points(shown_text()), caret());
}

void CodePointTextAccessible::setCursorPosition(int position)
{
    const int at = to_units(code_points(shown_text()), position);
    select(at, at);
}

QString CodePointTextAccessible::text(int start, int end) const
{
    return between(code_points(shown_text()), start, end);
}

QString CodePointTextAccessible::textBeforeOffset(
    int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const
{
    return item(offset, boundary, -1, start, end);
}

QString CodePointTextAccessible::textAfterOffset(
    int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const
{
    return item(offset, boundary, 1, start, end);
}

QString CodePointTextAccessible::textAtOffset(
    int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const
{
    return item(offset, boundary, 0, start, end);
}

// The item of the kind at the offset (step 0), or the one before (-1) or after (1) it;
// -1 stands for the end of the text and -2 for the caret, as in Qt's interfaces.
// Where there is no such item, both ends are -1.
QString CodePointTextAccessible::item(
    int offset, QAccessible::TextBoundaryType boundary, int step, int *start, int *end) const
{
    *start = *end = -1;
    const CodePoints points = code_points(shown_text());
    if (offset == -2)
        offset = to_offset(points, caret());
    if (offset == -1)
        offset = count(points);
    if (offset < 0 || offset > count(points) || (boundary == QAccessible::NoBoundary && step != 0))
        return {};
    const std::vector<int> cut = cuts(item_starts(points, boundary, line_starts()), count(points));
    const int index = item_at(cut, offset) + step;
    if (index < 0 || index + 1 >= int(cut.size()))
        return {};
    *start = cut[size_t(index)];
    *end = cut[size_t(index) + 1];
    return between(points, *start, *end);
}

int CodePointTextAccessible::characterCount() const
{
    return count(code_points(shown_text()));
}

QRect CodePointTextAccessible::characterRect(int offset) const
{
    const CodePoints points = code_points(shown_text());
    const QString character = between(points, offset, offset + 1);
    if (character.isEmpty() || character == u"\n")
        return {};
    const QRect caret_there = caret_rect(to_units(points, offset));
    return { caret_there.topLeft(),
        QSize(QFontMetrics(widget()->font()).horizontalAdvance(character), caret_there.height()) };
}

int CodePointTextAccessible::offsetAtPoint(const QPoint &point) const
{
    if (!widget()->rect().contains(widget()->mapFromGlobal(point)))
        return -1;
    return to_offset(code_points(shown_text()), position_at(point));
}

void CodePointTextAccessible::scrollToSubstring(int, int) { }

// One run of no attributes over the whole text: the fields hold plain text in one font.
QString CodePointTextAccessible::attributes(int offset, int *start, int *end) const
{
    const int length = characterCount();
    if (offset == -1)
        offset = length;
    if (offset < 0 || offset > length) {
        *start = *end = -1;
    } else {
        *start = 0;
        *end = length;
    }
    return {};
}

void CodePointTextAccessible::deleteText(int start, int end)
{
    replaceText(start, end, QString());
}

void CodePointTextAccessible::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

void CodePointTextAccessible::replaceText(int start, int end, const QString &text)
{
    const CodePoints points = code_points(shown_text());
    const int from = to_units(points, std::min(start, end));
    replace(from, to_units(points, std::max(start, end)), text);
}

LineEditAccessible::LineEditAccessible(QLineEdit *edit)
    : CodePointTextAccessible(edit, QAccessible::EditableText)
{
}

LineEditAccessible::LineEditAccessible(QWidget *widget, QAccessible::Role role)
    : CodePointTextAccessible(widget, role)
{
}

QLineEdit *LineEditAccessible::line_edit() const
{
    return static_cast<QLineEdit *>(widget());
}

QString LineEditAccessible::text(QAccessible::Text kind) const
{
    QString text;
    if (kind == QAccessible::Value && line_edit()->echoMode() == QLineEdit::Normal)
        text = line_edit()->text();
    else if (kind == QAccessible::Value && line_edit()->echoMode() != QLineEdit::NoEcho)
        text = QString(line_edit()->text().size(), u'*');
    if (text.isEmpty())
        text = QAccessibleWidget::text(kind);
    if (text.isEmpty() && kind == QAccessible::Description)
        text = line_edit()->placeholderText();
    return text;
}

void LineEditAccessible::setText(QAccessible::Text kind, const QString &text)
{
    if (kind != QAccessible::Value) {
        QAccessibleWidget::setText(kind, text);
        return;
    }
    QString checked = text;
    int position = 0;
    if (line_edit()->validator() != nullptr
        && line_edit()->validator()->validate(checked, position) != QValidator::Acceptable)
        return;
    line_edit()->setText(checked);
}

QAccessible::State LineEditAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.readOnly = line_edit()->isReadOnly();
    state.passwordEdit = line_edit()->echoMode() != QLineEdit::Normal;
    state.selectableText = true;
    return state;
}

void LineEditAccessible::scrollToSubstring(int start, int end)
{
    // As Qt's own: the field scrolls to show its caret.
    setCursorPosition(end);
    setCursorPosition(start);
}

// The password echo modes show a screen reader no text.
QString LineEditAccessible::shown_text() const
{
    return line_edit()->echoMode() == QLineEdit::Normal ? line_edit()->text() : QString();
}

int LineEditAccessible::caret() const
{
    return line_edit()->cursorPosition();
}

std::pair<int, int> LineEditAccessible::selected() const
{
    if (!line_edit()->hasSelectedText())
        return { 0, 0 };
    return { line_edit()->selectionStart(), line_edit()->selectionEnd() };
}

void LineEditAccessible::select(int anchor, int position)
{
    if (anchor == position)
        line_edit()->setCursorPosition(position);
    else
        line_edit()->setSelection(anchor, position - anchor);
}

// The field's caret rectangle (the input method's) is the caret's, widened alike on
// both sides; the caret at another position stands as far from it as the text between
// the two is wide. So the scrolled text is placed without QLineEdit's private layout.
QRect LineEditAccessible::caret_rect(int position) const
{
    const QRect current = line_edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QFontMetrics metrics(line_edit()->font());
    const QString text = line_edit()->text();
    const int caret_x = (current.left() + current.right() + 1) / 2;
    const int x
        = caret_x + metrics.horizontalAdvance(text.left(position)) - metrics.horizontalAdvance(text.left(caret()));
    const int top = current.top() + (current.height() - metrics.height()) / 2;
    return { line_edit()->mapToGlobal(QPoint(x, top)), QSize(1, metrics.height()) };
}

int LineEditAccessible::position_at(const QPoint &global) const
{
    return line_edit()->cursorPositionAt(line_edit()->mapFromGlobal(global));
}

void LineEditAccessible::replace(int start, int end, const QString &text)
{
    if (!line_edit()->isReadOnly())
        line_edit()->setText(line_edit()->text().replace(start, end - start, text));
}

PlainTextAccessible::PlainTextAccessible(QPlainTextEdit *area)
    : CodePointTextAccessible(area, QAccessible::EditableText)
{
}

QPlainTextEdit *PlainTextAccessible::area() const
{
    return static_cast<QPlainTextEdit *>(widget());
}

QString PlainTextAccessible::text(QAccessible::Text kind) const
{
    return kind == QAccessible::Value ? area()->toPlainText() : QAccessibleWidget::text(kind);
}

void PlainTextAccessible::setText(QAccessible::Text kind, const QString &text)
{
    if (kind != QAccessible::Value)
        QAccessibleWidget::setText(kind, text);
    else if (!area()->isReadOnly())
        area()->setPlainText(text);
}

QAccessible::State PlainTextAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.selectableText = true;
    state.multiLine = true;
    state.readOnly = area()->isReadOnly();
    state.editable = !area()->isReadOnly();
    return state;
}

// The document's positions, each block's separator a line feed.
QString PlainTextAccessible::shown_text() const
{
    return area_text(area());
}

// The lines as the document's layout broke them; a block not laid out yet is one line.
std::vector<int> PlainTextAccessible::line_starts() const
{
    std::vector<int> starts;
    for (QTextBlock block = area()->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        const int lines = layout != nullptr ? layout->lineCount() : 0;
        starts.push_back(block.position());
        for (int i = 1; i < lines; ++i)
            starts.push_back(block.position() + layout->lineAt(i).textStart());
    }
    return starts;
}

int PlainTextAccessible::caret() const
{
    return area()->textCursor().position();
}

std::pair<int, int> PlainTextAccessible::selected() const
{
    const QTextCursor cursor = area()->textCursor();
    return { cursor.selectionStart(), cursor.selectionEnd() };
}

void PlainTextAccessible::select(int anchor, int position)
{
    QTextCursor cursor = area()->textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    area()->setTextCursor(cursor);
}

QRect PlainTextAccessible::caret_rect(int position) const
{
    QTextCursor cursor(area()->document());
    cursor.setPosition(position);
    const QRect rect = area()->cursorRect(cursor);
    return { area()->viewport()->mapToGlobal(rect.topLeft()), rect.size() };
}

int PlainTextAccessible::position_at(const QPoint &global) const
{
    return area()->cursorForPosition(area()->viewport()->mapFromGlobal(global)).position();
}

void PlainTextAccessible::replace(int start, int end, const QString &text)
{
    if (area()->isReadOnly())
        return;
    QTextCursor cursor(area()->document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.insertText(text);
}

QAccessibleInterface *text_accessible(const QString &class_name, QObject *object)
{
    if (class_name == u"QLineEdit") {
        if (auto *edit = qobject_cast<QLineEdit *>(object))
            return new LineEditAccessible(edit);
    }
    if (class_name == u"QPlainTextEdit") {
        if (auto *area = qobject_cast<QPlainTextEdit *>(object))
            return new PlainTextAccessible(area);
    }
    return nullptr;
}
