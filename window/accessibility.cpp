#include "window/accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMargins>
#include <QObject>
#include <QPlainTextEdit>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTextCursor>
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
    // QLineEdit keeps this many pixels free on each side of its text.
    static constexpr int LINE_EDIT_TEXT_MARGIN = 2;

    [[nodiscard]] QLineEdit *entry() const { return static_cast<QLineEdit *>(widget()); }
};

// A widget that hands its focus on to another, such as a text area's viewport:
// Qt reports it focused whenever that other one is, and a screen reader would see
// two focused objects.
class FocusProxiedAccessible : public QAccessibleWidget
{
public:
    using QAccessibleWidget::QAccessibleWidget;

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = false;
        return state;
    }
};

// Sends a key that a handler takes to that handler, before the event reaches its
// object, so that the press goes through the application's event filters, the
// screen reader's bridge among them, as every other key does.
class KeyHandler : public QObject
{
public:
    using Handler = bool (*)(QObject *target, const QKeyEvent &key);

    KeyHandler(QObject *target, Handler handler)
        : QObject(target)
        , handle(handler)
    {
        target->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return event->type() == QEvent::KeyPress && handle(watched, *static_cast<QKeyEvent *>(event));
    }

private:
    Handler handle;
};

[[nodiscard]] bool is_plain_enter(const QKeyEvent &key)
{
    // The keypad's Enter comes with the keypad modifier, and counts as Enter.
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The keys that move the caret of a read-only text area, with and without Ctrl.
struct CaretKey
{
    Qt::Key key;
    bool control;
    QTextCursor::MoveOperation move;
};

constexpr CaretKey CARET_KEYS[] = {
    { Qt::Key_Up, false, QTextCursor::Up },
    { Qt::Key_Down, false, QTextCursor::Down },
    { Qt::Key_Left, false, QTextCursor::Left },
    { Qt::Key_Right, false, QTextCursor::Right },
    { Qt::Key_Left, true, QTextCursor::PreviousWord },
    { Qt::Key_Right, true, QTextCursor::NextWord },
    { Qt::Key_Home, false, QTextCursor::StartOfLine },
    { Qt::Key_End, false, QTextCursor::EndOfLine },
    { Qt::Key_Home, true, QTextCursor::Start },
    { Qt::Key_End, true, QTextCursor::End },
};

// The hidden child of a window that carries its announcements.
constexpr char ANNOUNCEMENT[] = "tarvik_announcement";

} // namespace

QAccessibleInterface *tarvik_accessible(const QString &class_name, QObject *object)
{
    if (!object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (class_name == u"QComboBox") {
        auto *combo = qobject_cast<QComboBox *>(widget);
        if (combo != nullptr && combo->property(NAMED_BY_LABEL).toBool())
            return new LabelledComboAccessible(combo);
        return nullptr;
    }
    if (class_name == u"QLineEdit") {
        auto *entry = qobject_cast<QLineEdit *>(widget);
        // Asked for while the box builds it, before it is the box's entry.
        if (entry != nullptr && qobject_cast<QComboBox *>(entry->parentWidget()) != nullptr)
            return new ComboEntryAccessible(entry);
        return nullptr;
    }
    if (class_name != u"QWidget")
        return nullptr;
    if (widget->objectName() == QLatin1StringView(ANNOUNCEMENT))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    // Plain widgets take the role client, which screen readers take for filler; a
    // window must be a window to them, whose activation they follow.
    if (widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (widget->focusProxy() != nullptr)
        return new FocusProxiedAccessible(widget);
    return nullptr;
}

void press_on_enter(QAbstractButton *button)
{
    new KeyHandler(button, [](QObject *target, const QKeyEvent &key) {
        if (!is_plain_enter(key))
            return false;
        // Held down, the key presses once.
        if (!key.isAutoRepeat())
            static_cast<QAbstractButton *>(target)->click();
        return true;
    });
}

void close_on_escape(QWidget *window)
{
    new KeyHandler(window, [](QObject *target, const QKeyEvent &key) {
        if (!key.matches(QKeySequence::Cancel))
            return false;
        static_cast<QWidget *>(target)->close();
        return true;
    });
}

// Qt moves and draws the caret only where the keyboard may select: then it draws it
// even at no width at a fractional scale. Moved here, through the area's own cursor,
// it is reported to screen readers all the same.
void move_caret_by_keys(QPlainTextEdit *area)
{
    new KeyHandler(area, [](QObject *target, const QKeyEvent &key) {
        const Qt::KeyboardModifiers others = key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if (others != Qt::NoModifier && others != Qt::ControlModifier)
            return false;
        for (const CaretKey &caret : CARET_KEYS) {
            if (caret.key == key.key() && caret.control == (others == Qt::ControlModifier)) {
                const bool select = key.modifiers().testFlag(Qt::ShiftModifier);
                static_cast<QPlainTextEdit *>(target)->moveCursor(
                    caret.move, select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
                return true;
            }
        }
        return false;
    });
}

void announce(QWidget *window, const QString &text)
{
    auto *carrier = window->findChild<QWidget *>(QLatin1StringView(ANNOUNCEMENT), Qt::FindDirectChildrenOnly);
    if (carrier == nullptr) {
        carrier = new QWidget(window);
        // Named before the first accessibility event, so that the factory sees it.
        carrier->setObjectName(QLatin1StringView(ANNOUNCEMENT));
        carrier->hide();
    }
    carrier->setAccessibleName(text);
    // Orca speaks a notification when it is reported shown; it never is shown on the
    // screen.
    QAccessibleEvent shown(carrier, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
