#pragma once

#include <QComboBox>

class QAccessibleInterface;
class QObject;
class QString;
class QWidget;

// A rotor field: an editable combo box that a screen reader names by its label.
class RotorBox : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;
};

// The accessibility of the rotor fields: the interface of a rotor box and that of the
// entry of any combo box; none for other widgets.
[[nodiscard]] QAccessibleInterface *rotor_box_accessible(const QString &class_name, QWidget *widget);

// The rotor box whose entry the object is; none for others.
[[nodiscard]] RotorBox *labelled_box_of_entry(QObject *object);

// A screen reader hears the chosen entry when the box's list opens.
void tell_current_choice(QComboBox *box);
