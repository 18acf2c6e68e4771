#pragma once

class QAccessibleInterface;
class QString;
class QWidget;

// Marks the combo boxes that a screen reader names by their label.
inline constexpr char NAMED_BY_LABEL[] = "tarvik_named_by_label";

// The accessibility of the rotor fields: the interface of a combo box marked
// NAMED_BY_LABEL and that of the entry of any combo box; none for other widgets.
[[nodiscard]] QAccessibleInterface *rotor_box_accessible(const QString &class_name, QWidget *widget);
