#pragma once

class QString;

// The width inside its borders that a window needs on Wayland for Qt's own title bar
// to show the whole title.
[[nodiscard]] int wayland_width_for_title(const QString &title);
