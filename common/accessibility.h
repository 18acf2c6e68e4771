#pragma once

#include <QAccessible>
#include <QKeyEvent>
#include <QWidget>

class QAccessibleInterface;
class QObject;
class QString;

// What both programs hand screen readers alike. Each program's accessibility factory
// gives its own widgets' interfaces and asks common_accessible for the rest.

// A hidden child of a widget that carries what screen readers are told with nothing
// shown (announce): a notification to them.
class Announcer : public QWidget
{
    Q_OBJECT

public:
    explicit Announcer(QWidget *owner);
};

// The interfaces that both programs give alike: the text interfaces of every one-line
// field and text area (common/accessible_text.h), the announcers' notifications, a
// window for a plain top-level widget and the container role for a plain widget
// without a name; none for other objects.
[[nodiscard]] QAccessibleInterface *common_accessible(const QString &class_name, QObject *object);

// The role of a container without a name of its own (a panel, a row of buttons, a
// text area's viewport). Qt gives a plain widget the role client, which its Windows
// plugin hands to UI Automation as a group: screen readers there speak groups
// between a control and its window. A pane they pass over. Elsewhere the role stays
// Qt's own.
[[nodiscard]] QAccessible::Role unnamed_container_role();

// Has screen readers say the text at once, with nothing shown: Qt 6.4 has no
// announcement of its own. The text is the name of an announcer of the owner, reported
// shown; a screen reader reads that name when it comes to the event, after the next
// announcement may have come, so `carriers` announcers take turns, each keeping its
// text until then. On Windows the owner carries the text as a UI Automation
// notification.
void announce(QWidget *owner, const QString &text, int carriers = 1);

// Return and the keypad's Enter, which press a focused control as Space does.
[[nodiscard]] bool is_enter_key(const QKeyEvent &key);

// Takes a key that presses a focused control: a held key presses once, at its first
// event, and its repeats press nothing. Always true: the key is taken.
template <typename Press> bool take_press_key(const QKeyEvent &key, Press press)
{
    if (!key.isAutoRepeat())
        press();
    return true;
}
