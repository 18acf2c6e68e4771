#pragma once

class QPlainTextEdit;
class QString;

// The whole text of a text area, character for character as its document holds it
// (QPlainTextEdit::toPlainText would turn no-break spaces into blanks), each block's
// separator a line feed.
[[nodiscard]] QString area_text(const QPlainTextEdit *area);
