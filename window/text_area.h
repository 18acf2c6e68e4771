#pragma once

class QPlainTextEdit;
class QWidget;

// The multi-line text areas of the cipher program's windows.

// A text area that breaks its lines as Qt's default wrap does (at a word boundary,
// else anywhere), in time linear in the text also where it has no break for a long way.
[[nodiscard]] QPlainTextEdit *new_text_area(QWidget *parent);

// The caret of a read-only text area moves with the arrow keys, Home and End (with
// Ctrl by words and through the whole text, with Shift selecting), so that a screen
// reader reads the text line by line. Qt would draw a caret that moves; this one is
// never drawn, as the area shows none.
void move_caret_by_keys(QPlainTextEdit *area);
