#include "support/DesktopSession.h"

#include "platform/Platform.h"
#include "text/StringArray.h"
#include "text/TextUtils.h"

#include <array>

namespace {

// Compositors built on wlroots name themselves so in XDG_CURRENT_DESKTOP.
constexpr std::array<std::u16string_view, 7> kWlrootsDesktops{u"sway",    u"wlroots", u"hyprland", u"river",
                                                               u"wayfire", u"labwc",   u"niri"};

}  // namespace

DesktopSession DesktopSessionOf(const SessionVariables& variables) {
    const bool wayland = !variables.waylandDisplay.empty() || AsciiLower(variables.sessionType) == u"wayland";
    if (!wayland) return DesktopSession::X11;
    if (!variables.swaySocket.empty()) return DesktopSession::Wlroots;
    for (const auto& desktop : TnTarvenixUtils::StrToStrArray(AsciiLower(variables.currentDesktop), u':'))
        for (const auto known : kWlrootsDesktops)
            if (desktop == known) return DesktopSession::Wlroots;
    return DesktopSession::OtherWayland;
}

DesktopSession CurrentDesktopSession() {
    auto& process = *platform::Current().process;
    return DesktopSessionOf({process.Variable(u"WAYLAND_DISPLAY"), process.Variable(u"XDG_SESSION_TYPE"),
                             process.Variable(u"XDG_CURRENT_DESKTOP"), process.Variable(u"SWAYSOCK")});
}

platform::RgbPicture SessionScreen::CaptureScreen() {
    return CurrentDesktopSession() == DesktopSession::X11 ? x11_.CaptureScreen() : portal_.CaptureScreen();
}
