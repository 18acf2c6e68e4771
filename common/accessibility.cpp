#include "common/accessibility.h"

#include "common/accessible_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

namespace {

// Hands a Windows screen reader the text at once, as a UI Automation notification of
// the object; nothing elsewhere. Qt 6.4's Windows plugin raises one notification, for
// a value change whose value is a text (QWindowsUiaMainProvider::notifyValueChange),
// and ignores the show event that speaks on Linux.
void notify_windows_screen_reader([[maybe_unused]] QObject *object, [[maybe_unused]] const QString &text)
{
#if defined(Q_OS_WIN)
    QAccessibleValueChangeEvent changed(object, text);
    QAccessible::updateAccessibility(&changed);
#endif
}

} // namespace

Announcer::Announcer(QWidget *owner)
    : QWidget(owner)
{
    hide();
}

QAccessibleInterface *common_accessible(const QString &class_name, QObject *object)
{
    if (QAccessibleInterface *text = text_accessible(class_name, object))
        return text;
    if (class_name == u"Announcer")
        return new QAccessibleWidget(static_cast<Announcer *>(object), QAccessible::Notification);
    if (class_name != u"QWidget")
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // Plain widgets take the role client, which screen readers take for filler; a
    // window must be a window to them, whose activation they follow.
    if (widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (widget->accessibleName().isEmpty())
        return new QAccessibleWidget(widget, unnamed_container_role());
    return nullptr;
}

QAccessible::Role unnamed_container_role()
{
#if defined(Q_OS_WIN)
    return QAccessible::Pane;
#else
    return QAccessible::Client;
#endif
}

void announce(QWidget *owner, const QString &text, int carriers)
{
    const QList<Announcer *> announcers = owner->findChildren<Announcer *>(Qt::FindDirectChildrenOnly);
    Announcer *carrier = nullptr;
    if (announcers.size() < carriers) {
        carrier = new Announcer(owner);
    } else {
        // The one used longest ago; raised among others, it is the last child, used last.
        carrier = announcers.constFirst();
        if (announcers.size() > 1)
            carrier->raise();
    }
    carrier->setAccessibleName(text);
    // Orca speaks a notification when it is reported shown; it never is shown on the
    // screen.
    QAccessibleEvent shown(carrier, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    // The announcer is no element of Windows' tree: the owner itself carries it there.
    notify_windows_screen_reader(owner, text);
}

bool is_enter_key(const QKeyEvent &key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}
