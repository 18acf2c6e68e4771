#pragma once

class QAccessibleInterface;
class QListWidget;
class QObject;
class QString;
class StatusLine;

// The launcher's accessibility factory. To a screen reader the start label is the push
// button that it serves as, the status line a status bar, and the version box a list
// of its entries with the name of its own alone; the window and the rest are as both
// programs give them (common_accessible).
[[nodiscard]] QAccessibleInterface *launcher_accessible(const QString &class_name, QObject *object);

// The version box's entry is focused to a screen reader only while the box has the
// focus, and the screen reader is led on to the entry when the box gets it.
void focus_entry_with_box(QListWidget *box);

// Has screen readers say the text at once, as a notification in the status line, with
// nothing shown: the status line's new text, or what else the launcher tells.
void announce_status(StatusLine *status_line, const QString &text);
