#pragma once
// The kind of graphical session the program runs in, and what differs in
// it: an X11 session shares its screen with any X11 client; a Wayland
// desktop shares it only through its portals or, on wlroots compositors
// (sway and kin), through their screen-copy protocol that wayvnc speaks.

#include "platform/Screen.h"

#include <string>

enum class DesktopSession {
    X11,
    Wlroots,
    OtherWayland,  // GNOME, KDE and the rest
};

// The session's own variables: WAYLAND_DISPLAY, XDG_SESSION_TYPE,
// XDG_CURRENT_DESKTOP and SWAYSOCK.
struct SessionVariables {
    std::u16string waylandDisplay;
    std::u16string sessionType;
    std::u16string currentDesktop;
    std::u16string swaySocket;
};

DesktopSession DesktopSessionOf(const SessionVariables& variables);
// The session of this process, read from its environment.
DesktopSession CurrentDesktopSession();

// The screen as the session lets it be taken: the X11 server's in an X11
// session, the desktop portal's in any Wayland session, also for a
// program that reached the screen through XWayland, whose picture of it
// stays black.
class SessionScreen : public platform::IScreen {
public:
    SessionScreen(platform::IScreen& x11, platform::IScreen& portal) : x11_(x11), portal_(portal) {}
    platform::RgbPicture CaptureScreen() override;

private:
    platform::IScreen& x11_;
    platform::IScreen& portal_;
};
