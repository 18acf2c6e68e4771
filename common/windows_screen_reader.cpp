/*
 * Settles accessibility behaviour at compile time, so each build contains only its own platform's
 * branch.
 */
#include "common/windows_screen_reader.h"

#include <QAccessible>
#include <QObject>
#include <QString>

QAccessible::Role unnamed_container_role()
{
#if defined(Q_OS_WIN)
    return QAccessible::Pane;
#else
    return QAccessible::Client;
#endif
}

void notify_windows_screen_reader([[maybe_unused]] QObject *object, [[maybe_unused]] const QString &text)
{
#if defined(Q_OS_WIN)
    QAccessibleValueChangeEvent changed(object, text);
    // The event can live on the stack because updateAccessibility uses it before returning.
    QAccessible::updateAccessibility(&changed);
#endif
}
