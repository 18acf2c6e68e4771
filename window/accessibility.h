#pragma once

class QAbstractButton;
class QAccessibleInterface;
class QObject;
class QPlainTextEdit;
class QString;
class QWidget;

// The cipher program's accessibility factory: the roles and states that Qt's own
// interfaces give wrongly to its windows and fields (the rotor fields' own in
// rotor_box_accessibility.h, the text of every field and text area in
// common/accessible_text.h).
[[nodiscard]] QAccessibleInterface *tarvik_accessible(const QString &class_name, QObject *object);

// Mends the accessibility events of the cipher window before the platform's bridge
// passes them on: the text a change removed from a text area, the rotor boxes' caret
// and selection reported by the boxes, no selection changes of unfocused fields.
void correct_accessibility_events();

// Enter and keypad Enter press the focused button, as Space does. Handled as key
// events, not shortcuts: Qt delivers shortcuts before the screen reader's bridge sees
// the key.
void press_on_enter(QAbstractButton *button);

// Esc closes the window, wherever its focus is; a key event for the same reason.
void close_on_escape(QWidget *window);

// The caret of a read-only text area moves with the arrow keys, Home and End (with
// Ctrl by words and through the whole text, with Shift selecting), so that a screen
// reader reads the text line by line. Qt would draw a caret that moves; this one is
// never drawn, as the area shows none.
void move_caret_by_keys(QPlainTextEdit *area);
