#pragma once

#include <QAccessible>

class QObject;
class QString;

// The role of a container without a name of its own (a panel, a row of buttons, a
// text area's viewport). Qt gives a plain widget the role client, which its Windows
// plugin hands to UI Automation as a group: screen readers there speak groups
// between a control and its window. A pane they pass over. Elsewhere the role stays
// Qt's own.
[[nodiscard]] QAccessible::Role unnamed_container_role();

// Hands a Windows screen reader the text at once, as a UI Automation notification of
// the object; nothing elsewhere. Qt 6.4's Windows plugin raises one notification, for
// a value change whose value is a text (QWindowsUiaMainProvider::notifyValueChange),
// and ignores the show event that speaks on Linux.
void notify_windows_screen_reader(QObject *object, const QString &text);
