#include "window/accessibility.h"

#include "window/rotor_box_accessibility.h"

#include "common/accessibility.h"
#include "common/accessible_text.h"
#include "common/area_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHash>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QStringView>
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
    const QString now = area_text(area);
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
    if (class_name == u"QWidget" && !widget->isWindow() && widget->focusProxy() != nullptr)
        return new FocusProxiedAccessible(widget);
    return common_accessible(class_name, object);
}
