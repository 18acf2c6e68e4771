#include "window/rotor_box_accessibility.h"

#include "window/char_size.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace {

// On Unix Qt names a combo box by its current text, not by its label. This one
// names it as every other field is named (its own accessible name, else the label
// whose buddy it is), reports its text as its value and can open its list. Its
// children are its list and its entry, as in Qt's own combo box.
class LabelledComboAccessible : public QAccessibleWidget
{
public:
    explicit LabelledComboAccessible(QComboBox *combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return combo()->currentText();
        return QAccessibleWidget::text(kind);
    }

    int childCount() const override { return combo()->lineEdit() != nullptr ? 2 : 1; }

    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1 && combo()->lineEdit() != nullptr)
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (child == nullptr)
            return -1;
        if (child->object() == combo()->view())
            return 0;
        if (combo()->lineEdit() != nullptr && child->object() == combo()->lineEdit())
            return 1;
        return -1;
    }

    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << showMenuAction(); }

    void doAction(const QString &action) override
    {
        if (action == showMenuAction())
            combo()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    [[nodiscard]] QComboBox *combo() const { return static_cast<QComboBox *>(widget()); }
};

// The entry of an editable combo box hands its focus to its box, and Qt reports it
// focused along with the box. Focused, it would take over a screen reader's focus at
// its first caret move, and the box, with its name, would be left; so it reports
// itself neither focused nor focusable, as the box takes the focus for it. The rest
// is Qt's own line edit interface, rebuilt from QLineEdit's public operations.
class ComboEntryAccessible : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface
{
public:
    explicit ComboEntryAccessible(QLineEdit *entry)
        : QAccessibleWidget(entry, QAccessible::EditableText)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Named as its box: a screen reader follows the entry where its text changes.
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return entry()->text();
        const QString own = QAccessibleWidget::text(kind);
        if (kind != QAccessible::Name || !own.isEmpty())
            return own;
        QAccessibleInterface *box = parent();
        return box != nullptr ? box->text(QAccessible::Name) : own;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = false;
        state.focusable = false;
        state.editable = true;
        state.readOnly = entry()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        if (index == 0 && entry()->hasSelectedText()) {
            *start = entry()->selectionStart();
            *end = entry()->selectionEnd();
        }
    }

    int selectionCount() const override { return entry()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }

    void removeSelection(int index) override
    {
        if (index == 0)
            entry()->deselect();
    }

    void setSelection(int index, int start, int end) override
    {
        if (index == 0)
            entry()->setSelection(start, end - start);
    }

    int cursorPosition() const override { return entry()->cursorPosition(); }
    void setCursorPosition(int position) override { entry()->setCursorPosition(position); }

    QString text(int start, int end) const override
    {
        return start > end ? QString() : entry()->text().mid(start, end - start);
    }

    int characterCount() const override { return int(entry()->text().size()); }

    // The entry of a rotor field never scrolls: its text starts at the left margin.
    QRect characterRect(int offset) const override
    {
        const QString character = text(offset, offset + 1);
        if (character.isEmpty())
            return {};
        const QFontMetrics metrics(entry()->font());
        const QRect contents = entry()->contentsRect().marginsRemoved(entry()->textMargins());
        const QPoint at(
            contents.left() + LINE_EDIT_TEXT_MARGIN + metrics.horizontalAdvance(entry()->text().left(offset)),
            contents.top());
        return { entry()->mapToGlobal(at), QSize(metrics.horizontalAdvance(character), metrics.height()) };
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        return entry()->cursorPositionAt(entry()->mapFromGlobal(point));
    }

    void scrollToSubstring(int, int) override { }

    QString attributes(int offset, int *start, int *end) const override
    {
        *start = *end = offset;
        return {};
    }

    void deleteText(int start, int end) override { entry()->setText(entry()->text().remove(start, end - start)); }
    void insertText(int offset, const QString &text) override
    {
        entry()->setText(entry()->text().insert(offset, text));
    }

    void replaceText(int start, int end, const QString &text) override
    {
        entry()->setText(entry()->text().replace(start, end - start, text));
    }

private:
    [[nodiscard]] QLineEdit *entry() const { return static_cast<QLineEdit *>(widget()); }
};

} // namespace

QAccessibleInterface *rotor_box_accessible(const QString &class_name, QWidget *widget)
{
    if (class_name == u"QComboBox") {
        auto *combo = qobject_cast<QComboBox *>(widget);
        if (combo != nullptr && combo->property(NAMED_BY_LABEL).toBool())
            return new LabelledComboAccessible(combo);
    }
    if (class_name == u"QLineEdit") {
        auto *entry = qobject_cast<QLineEdit *>(widget);
        // Asked for while the box builds it, before it is the box's entry.
        if (entry != nullptr && qobject_cast<QComboBox *>(entry->parentWidget()) != nullptr)
            return new ComboEntryAccessible(entry);
    }
    return nullptr;
}
