#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>

#include <utility>
#include <vector>

class QLineEdit;
class QObject;
class QPlainTextEdit;
class QPoint;
class QRect;
class QWidget;

// The text interfaces of the one-line fields and the text areas, for both programs'
// accessibility factories. Qt's own have two faults that a screen reader meets:
// - Qt 6.4's default word and sentence boundaries (QAccessibleTextInterface::
//   textAtOffset) loop for ever at the end of the text, where the boundary finder
//   answers -1 and the loop waits for a position past the end; a one-line field asks
//   them, and the window hangs when a screen reader reads the word at the caret there.
// - Qt counts offsets in UTF-16 units and its AT-SPI bridge passes them on, while
//   AT-SPI counts characters (code points): after a character outside the basic plane
//   (an emoji) every offset is one off.
// These interfaces answer every text query in code points, from the widgets' public
// operations, and every boundary query ends. Qt's text change events still carry
// UTF-16 positions.
class CodePointTextAccessible : public QAccessibleWidget,
                                public QAccessibleTextInterface,
                                public QAccessibleEditableTextInterface
{
public:
    using QAccessibleWidget::QAccessibleWidget;
    using QAccessibleWidget::text;

    void *interface_cast(QAccessible::InterfaceType type) override;

    void selection(int index, int *start, int *end) const override;
    int selectionCount() const override;
    void addSelection(int start, int end) override;
    void removeSelection(int index) override;
    void setSelection(int index, int start, int end) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int start, int end) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int start, int end) override;
    QString attributes(int offset, int *start, int *end) const override;

    void deleteText(int start, int end) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int start, int end, const QString &text) override;

protected:
    // What the widget shows, its positions in UTF-16 units as the widget counts them.
    [[nodiscard]] virtual QString shown_text() const = 0;
    // Where each line starts; the first at 0.
    [[nodiscard]] virtual std::vector<int> line_starts() const { return { 0 }; }
    [[nodiscard]] virtual int caret() const = 0;
    // The selection as (start, end), empty where there is none.
    [[nodiscard]] virtual std::pair<int, int> selected() const = 0;
    // Selects from anchor to position, the caret at position; no selection where both are one.
    virtual void select(int anchor, int position) = 0;
    // The caret at the position, in global coordinates: its left edge, line top and height.
    [[nodiscard]] virtual QRect caret_rect(int position) const = 0;
    [[nodiscard]] virtual int position_at(const QPoint &global) const = 0;
    virtual void replace(int start, int end, const QString &text) = 0;

private:
    [[nodiscard]] QString item(
        int offset, QAccessible::TextBoundaryType boundary, int step, int *start, int *end) const;
};

// A one-line field as Qt's own line edit interface gives it (the text hidden in the
// password echo modes, named by its buddy label, its placeholder as its description).
class LineEditAccessible : public CodePointTextAccessible
{
public:
    explicit LineEditAccessible(QLineEdit *edit);
    using CodePointTextAccessible::text;

    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text kind, const QString &text) override;
    QAccessible::State state() const override;
    void scrollToSubstring(int start, int end) override;

protected:
    // For a widget whose text is that of a line edit it holds, such as an editable
    // combo box; line_edit() gives that line edit.
    LineEditAccessible(QWidget *widget, QAccessible::Role role);
    [[nodiscard]] virtual QLineEdit *line_edit() const;
    [[nodiscard]] QString shown_text() const override;
    [[nodiscard]] int caret() const override;
    [[nodiscard]] std::pair<int, int> selected() const override;
    void select(int anchor, int position) override;
    [[nodiscard]] QRect caret_rect(int position) const override;
    [[nodiscard]] int position_at(const QPoint &global) const override;
    void replace(int start, int end, const QString &text) override;
};

// A plain text area as Qt's own gives it, its lines those of its document's layout.
class PlainTextAccessible : public CodePointTextAccessible
{
public:
    explicit PlainTextAccessible(QPlainTextEdit *area);
    using CodePointTextAccessible::text;

    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text kind, const QString &text) override;
    QAccessible::State state() const override;

protected:
    [[nodiscard]] QPlainTextEdit *area() const;
    [[nodiscard]] QString shown_text() const override;
    [[nodiscard]] std::vector<int> line_starts() const override;
    [[nodiscard]] int caret() const override;
    [[nodiscard]] std::pair<int, int> selected() const override;
    void select(int anchor, int position) override;
    [[nodiscard]] QRect caret_rect(int position) const override;
    [[nodiscard]] int position_at(const QPoint &global) const override;
    void replace(int start, int end, const QString &text) override;
};

// The interface of every QLineEdit and QPlainTextEdit of the process, Qt's own
// subclasses among them (Qt asks a factory by each class name of an object's
// meta-object chain); none for other objects.
[[nodiscard]] QAccessibleInterface *text_accessible(const QString &class_name, QObject *object);
