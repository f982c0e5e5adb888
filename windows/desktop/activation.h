#pragma once

// Bringing a window forward when the user asked for it elsewhere: another start of the
// program, from a menu, a terminal or a launcher. Window managers that prevent focus
// stealing bring a window forward only when asked on the user's behalf, with the time of
// the user's action (X11) or the launcher's token (Wayland).

#include "windows/desktop/launch_token.h"

class QWidget;

namespace rental::windows {

/// Shows the window, restored where it was minimized, in front of the others.
void ShowInFront(QWidget& window);

/// Makes the window the active one, shown and in front, as the user asked through the
/// launch token (where the token has no time of the user's action, the present time stands
/// in for it: an activation is always the user's request).
void BringForward(QWidget& window, const LaunchToken& launch);

} // namespace rental::windows
