#include "platform/WindowEvents.h"

#include <xcb/xcb.h>

namespace platform {

bool DestroyedBySystem(std::string_view eventType, const void* message, WindowHandle window) {
    if (eventType != "xcb_generic_event_t" || !message) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_DESTROY_NOTIFY) return false;
    return static_cast<const xcb_destroy_notify_event_t*>(message)->window == window;
}

}  // namespace platform
