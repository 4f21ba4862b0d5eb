#include "platform/WindowEvents.h"

namespace platform {

// No other program can destroy a window of ours on Windows; the end of the
// user's session ends the process by itself.
bool DestroyedBySystem(std::string_view, const void*, WindowHandle) { return false; }

}  // namespace platform
