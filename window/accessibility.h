#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// The cipher program's accessibility factory: the roles and states that Qt's own
// interfaces give wrongly to its fields (the rotor fields' own in
// rotor_box_accessibility.h, the focus of a widget that hands its focus on); the
// windows, containers, announcers and text interfaces as both programs give them
// (common_accessible).
[[nodiscard]] QAccessibleInterface *tarvik_accessible(const QString &class_name, QObject *object);

// Mends the accessibility events of the cipher window before the platform's bridge
// passes them on: the text a change removed from a text area, the rotor boxes' caret
// and selection reported by the boxes, no selection changes of unfocused fields.
void correct_accessibility_events();
