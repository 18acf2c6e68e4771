#include "window/accessibility.h"

#include "window/rotor_box_accessibility.h"

#include "common/accessibility.h"
#include "common/accessible_text.h"
#include "common/windows_screen_reader.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QChar>
#include <QComboBox>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QKeySequence>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QStringView>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

namespace {

// A widget that hands its focus on to another, such as a text area's viewport:
// Qt reports it focused whenever that other one is, and a screen reader would see
// two focused objects.
class FocusProxiedAccessible : public QAccessibleWidget
{
public:
    explicit FocusProxiedAccessible(QWidget *widget)
        : QAccessibleWidget(widget, unnamed_container_role())
    {
    }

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

// What each text area showed at its last reported text change, in the document's
// positions.
QHash<const QObject *, QString> &shown_texts()
{
    static QHash<const QObject *, QString> texts;
    return texts;
}

void note_shown_text(QObject *object, const QString &text)
{
    if (!shown_texts().contains(object))
        QObject::connect(object, &QObject::destroyed, [object] { shown_texts().remove(object); });
    shown_texts().insert(object, text);
}

// The object of the last focus event: a screen reader's focus.
QPointer<QObject> &reported_focus()
{
    static QPointer<QObject> focus;
    return focus;
}

[[nodiscard]] QString area_text_now(const QPlainTextEdit *area)
{
    QString text = area->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

// The text a change removed, from the text shown before it, where the change turns
// that text into the one shown now; empty where it does not.
[[nodiscard]] QString removed_text(const QString &before, const QString &now, int position, int removed, int inserted)
{
    if (position < 0 || removed < 0 || inserted < 0 || before.size() - removed + inserted != now.size()
        || position + removed > before.size())
        return {};
    if (QStringView(before).first(position) != QStringView(now).first(position)
        || QStringView(before).sliced(position + removed) != QStringView(now).sliced(position + inserted))
        return {};
    return before.mid(position, removed);
}

void send_to_platform(QAccessibleEvent *event);

// Qt's text control (QWidgetTextControl) reports the text that a change removed from
// a text area as blanks of its length, as it does not keep it, and a screen reader
// speaks a blank for the erased letter. The text the area showed before the change
// holds it.
void send_area_change(QPlainTextEdit *area, QAccessibleEvent *event)
{
    const QString before = shown_texts().value(area);
    const QString now = area_text_now(area);
    note_shown_text(area, now);
    if (event->type() == QAccessible::TextRemoved) {
        auto *change = static_cast<QAccessibleTextRemoveEvent *>(event);
        const QString removed
            = removed_text(before, now, change->changePosition(), int(change->textRemoved().size()), 0);
        if (!removed.isEmpty()) {
            QAccessibleTextRemoveEvent mended(area, change->changePosition(), removed);
            send_to_platform(&mended);
            return;
        }
    } else if (event->type() == QAccessible::TextUpdated) {
        auto *change = static_cast<QAccessibleTextUpdateEvent *>(event);
        const QString removed = removed_text(before, now, change->changePosition(), int(change->textRemoved().size()),
            int(change->textInserted().size()));
        if (!removed.isEmpty()) {
            QAccessibleTextUpdateEvent mended(area, change->changePosition(), removed, change->textInserted());
            send_to_platform(&mended);
            return;
        }
    }
    send_to_platform(event);
}

// A rotor box reports its entry's text changes, caret and selection as its own, and
// the entry none: a screen reader that heard of the entry would follow it and leave
// the box, with its name, at the entry's first text change.
void send_as_box(QComboBox *box, QAccessibleEvent *event)
{
    switch (event->type()) {
    case QAccessible::TextInserted: {
        auto *change = static_cast<QAccessibleTextInsertEvent *>(event);
        QAccessibleTextInsertEvent own(box, change->changePosition(), change->textInserted());
        send_to_platform(&own);
        break;
    }
    case QAccessible::TextRemoved: {
        auto *change = static_cast<QAccessibleTextRemoveEvent *>(event);
        QAccessibleTextRemoveEvent own(box, change->changePosition(), change->textRemoved());
        send_to_platform(&own);
        break;
    }
    case QAccessible::TextUpdated: {
        auto *change = static_cast<QAccessibleTextUpdateEvent *>(event);
        QAccessibleTextUpdateEvent own(box, change->changePosition(), change->textRemoved(), change->textInserted());
        send_to_platform(&own);
        break;
    }
    case QAccessible::TextCaretMoved: {
        QAccessibleTextCursorEvent own(box, static_cast<QAccessibleTextCursorEvent *>(event)->cursorPosition());
        send_to_platform(&own);
        break;
    }
    case QAccessible::TextSelectionChanged:
        if (box == QApplication::focusWidget() && box == reported_focus()) {
            auto *change = static_cast<QAccessibleTextSelectionEvent *>(event);
            QAccessibleTextSelectionEvent own(box, change->selectionStart(), change->selectionEnd());
            send_to_platform(&own);
        }
        break;
    default:
        send_to_platform(event);
        break;
    }
}

// The events of the cipher window, mended before the platform's bridge gets them.
void correct_event(QAccessibleEvent *event)
{
    QObject *object = event->object();
    if (QComboBox *box = labelled_box_of_entry(object)) {
        send_as_box(box, event);
        return;
    }
    switch (event->type()) {
    case QAccessible::Focus:
        reported_focus() = object;
        break;
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
        if (auto *area = qobject_cast<QPlainTextEdit *>(object)) {
            send_area_change(area, event);
            return;
        }
        break;
    case QAccessible::TextSelectionChanged:
        // A field selects its whole text as it takes the focus by Tab, before Qt
        // reports the focus, and drops its selection as it loses the focus; a text
        // area drops it when the program sets its text. A screen reader speaks each,
        // about a field that is not (or no longer) its focus. The selection of the
        // focused field is read with the focus.
        if (object != QApplication::focusWidget() || object != reported_focus())
            return;
        break;
    default:
        break;
    }
    send_to_platform(event);
}

// Qt's update handler takes the place of the platform's bridge: the bridge gets an
// event while no handler is installed.
void send_to_platform(QAccessibleEvent *event)
{
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&correct_event);
}

} // namespace

void correct_accessibility_events()
{
    QAccessible::installUpdateHandler(&correct_event);
}

QAccessibleInterface *tarvik_accessible(const QString &class_name, QObject *object)
{
    if (!object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (QAccessibleInterface *rotor_box = rotor_box_accessible(class_name, widget))
        return rotor_box;
    if (QAccessibleInterface *text = text_accessible(class_name, object))
        return text;
    if (class_name == u"Announcer")
        return new QAccessibleWidget(widget, QAccessible::Notification);
    if (class_name != u"QWidget")
        return nullptr;
    // Plain widgets take the role client, which screen readers take for filler; a
    // window must be a window to them, whose activation they follow.
    if (widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (widget->focusProxy() != nullptr)
        return new FocusProxiedAccessible(widget);
    if (widget->accessibleName().isEmpty())
        return new QAccessibleWidget(widget, unnamed_container_role());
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
