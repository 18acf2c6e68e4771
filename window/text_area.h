#pragma once

class QPlainTextEdit;
class QString;
class QWidget;

// The multi-line text areas of the cipher program's windows.

// A text area that breaks its lines as Qt's default wrap does (at a word boundary,
// else anywhere), in time linear in the text also where it has no break for a long way.
[[nodiscard]] QPlainTextEdit *new_text_area(QWidget *parent);

// The whole text of a text area, character for character as its document holds it
// (QPlainTextEdit::toPlainText would turn no-break spaces into blanks).
[[nodiscard]] QString area_text(const QPlainTextEdit *area);
