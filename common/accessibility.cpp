#include "common/accessibility.h"

#include "common/windows_screen_reader.h"

#include <QAccessible>
#include <QList>
#include <QString>
#include <QWidget>

Announcer::Announcer(QWidget *owner)
    : QWidget(owner)
{
    hide();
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
