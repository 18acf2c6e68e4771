#pragma once

class QApplication;

// Whether the program's windows are Wayland windows, on any of Qt's Wayland platforms.
[[nodiscard]] bool on_wayland();

// On Wayland, lets the fixed-size windows of the application (the launcher, message
// boxes) take the size that the compositor gives them when they are maximised, with
// their content kept at the top left at its size; back in the normal state they have
// their fixed size again. Elsewhere it does nothing.
void let_fixed_windows_maximize(QApplication &app);
