#pragma once

class QApplication;
class QString;

// Whether the program's windows are Wayland windows, on any of Qt's Wayland platforms.
[[nodiscard]] bool on_wayland();

// The width inside its borders that a window needs on Wayland for Qt's own title bar
// to show the whole title.
[[nodiscard]] int wayland_width_for_title(const QString &title);

// On Wayland, lets the fixed-size windows of the application (the launcher, message
// boxes) take the size that the compositor gives them when they are maximised, with
// their content kept at the top left at its size; back in the normal state they have
// their fixed size again. Elsewhere it does nothing.
void let_fixed_windows_maximize(QApplication &app);
