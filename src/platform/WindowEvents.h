#pragma once
// What the window system says of a program's window, as the GUI toolkit
// hands its native events on.

#include "platform/Dialogs.h"

#include <string_view>

namespace platform {

// Whether the native event `message`, of the kind `eventType` names, tells
// that `window` was destroyed by someone other than the program (on X11 any
// client may destroy any window). The program's own destruction of a window
// it made anew is told apart by the caller: the window's handle has changed.
bool DestroyedBySystem(std::string_view eventType, const void* message, WindowHandle window);

}  // namespace platform
