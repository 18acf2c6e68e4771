#include "window/accessibility.h"

#include "window/rotor_box_accessibility.h"

#include "common/accessible_text.h"
#include "common/windows_screen_reader.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QObject>
#include <QPlainTextEdit>
#include <QString>
#include <QTextCursor>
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

// The hidden child of a window that carries its announcements.
constexpr char ANNOUNCEMENT[] = "tarvik_announcement";

} // namespace

QAccessibleInterface *tarvik_accessible(const QString &class_name, QObject *object)
{
    if (!object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (QAccessibleInterface *rotor_box = rotor_box_accessible(class_name, widget))
        return rotor_box;
    if (QAccessibleInterface *text = text_accessible(class_name, object))
        return text;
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
    // The carrier is no element of Windows' tree: the window itself carries it there.
    notify_windows_screen_reader(window, text);
}
