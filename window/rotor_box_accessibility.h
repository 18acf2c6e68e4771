#pragma once

class QAccessibleInterface;
class QComboBox;
class QObject;
class QString;
class QWidget;

// Marks the combo boxes that a screen reader names by their label.
inline constexpr char NAMED_BY_LABEL[] = "tarvik_named_by_label";

// The accessibility of the rotor fields: the interface of a combo box marked
// NAMED_BY_LABEL and that of the entry of any combo box; none for other widgets.
[[nodiscard]] QAccessibleInterface *rotor_box_accessible(const QString &class_name, QWidget *widget);

// The combo box marked NAMED_BY_LABEL whose entry the object is; none for others.
[[nodiscard]] QComboBox *labelled_box_of_entry(QObject *object);

// A screen reader hears the chosen entry when the box's list opens.
void tell_current_choice(QComboBox *box);
