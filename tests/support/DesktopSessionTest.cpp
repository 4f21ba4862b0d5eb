#include "support/DesktopSession.h"

#include "testlib/FakePlatform.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopSession, WaylandIsToldByEitherVariableAndWlrootsByItsSocketOrItsName) {
    using enum DesktopSession;
    const struct {
        SessionVariables variables;
        DesktopSession expected;
    } cases[] = {
        {{u"", u"", u"", u""}, X11},
        {{u"", u"x11", u"GNOME", u""}, X11},
        {{u"wayland-0", u"", u"GNOME", u""}, OtherWayland},
        {{u"", u"Wayland", u"KDE", u""}, OtherWayland},  // XWayland programs see no WAYLAND_DISPLAY
        {{u"wayland-1", u"wayland", u"sway", u""}, Wlroots},
        {{u"", u"wayland", u"ubuntu:Hyprland", u""}, Wlroots},
        {{u"wayland-1", u"", u"", u"/run/user/1000/sway-ipc.sock"}, Wlroots},
        {{u"", u"x11", u"sway", u"/run/user/1000/sway-ipc.sock"}, X11},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopSessionOf(c.variables), c.expected) << testing::PrintToString(c.variables.currentDesktop);
}

// The screen goes by the session: a Wayland one through its portal, also
// for a program on XWayland.
TEST(DesktopSession, TheScreenIsTakenTheSessionsWay) {
    fakes::FakePlatform platform;
    fakes::Screen x11, portal;
    SessionScreen screen(x11, portal);
    screen.CaptureScreen();
    platform.process.variables[u"XDG_SESSION_TYPE"] = u"wayland";
    platform.process.variables[u"DISPLAY"] = u":0";
    screen.CaptureScreen();
    EXPECT_EQ(x11.captures, 1);
    EXPECT_EQ(portal.captures, 1);
}

}  // namespace
