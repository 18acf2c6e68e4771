#pragma once

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// Sizes of the windows' fields counted in characters of each field's own font.

// QLineEdit keeps this many pixels free on each side of its text.
inline constexpr int LINE_EDIT_TEXT_MARGIN = 2;

// The width at which a single-line entry shows `chars` characters of its font.
[[nodiscard]] int line_edit_width(const QLineEdit *edit, int chars);

// The width at which an editable combo box shows `chars` characters in its entry,
// besides its frame and its arrow.
[[nodiscard]] int combo_width(const QComboBox *combo, int chars);

// A fixed size that holds `columns` characters by `lines` lines of the area's font.
void size_text_area(QPlainTextEdit *area, int columns, int lines);
