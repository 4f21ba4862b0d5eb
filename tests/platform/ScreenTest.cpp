// The X11 screen capture against the test's display, and against an
// XWayland server when one can be started here.

#include "platform/posix/PosixScreen.h"
#include "testlib/ChildProcess.h"
#include "testlib/Prerequisites.h"
#include "testlib/TempFolder.h"
#include "testlib/WaitUntil.h"
#include "text/Failure.h"
#include "text/TextUtils.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const auto* const needs = ::testing::AddGlobalTestEnvironment(new testing_support::NeedsDisplay({}));

TEST(PosixScreen, CapturesTheWholeRootWindowInItsColours) {
    // The connection stays open: the server resets, and repaints its root,
    // when its last client goes.
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(x));
    const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    ASSERT_EQ(root->root_depth, 24) << "run under xvfb-run -s \"-screen 0 1280x1024x24\"";
    const std::uint32_t colour = 0x3366CC;  // each channel its own value, so a swap shows
    xcb_change_window_attributes(x, root->root, XCB_CW_BACK_PIXEL, &colour);
    xcb_clear_area(x, 0, root->root, 0, 0, 0, 0);
    std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));

    const platform::RgbPicture picture = platform::PosixScreen().CaptureScreen();
    EXPECT_EQ(picture.width, root->width_in_pixels);
    EXPECT_EQ(picture.height, root->height_in_pixels);
    ASSERT_EQ(picture.pixels.size(), size_t(picture.width) * picture.height * 3);
    for (size_t at : {size_t(0), picture.pixels.size() / 6 * 3, picture.pixels.size() - 3})
        EXPECT_EQ(std::vector(picture.pixels.begin() + at, picture.pixels.begin() + at + 3),
                  (std::vector<std::uint8_t>{0x33, 0x66, 0xCC})) << at / 3;
    xcb_disconnect(x);
}

TEST(PosixScreen, RefusesXWaylandWithAWordForTheUser) {
    if (!testing_support::OnPath("weston") || !testing_support::OnPath("Xwayland"))
        GTEST_SKIP() << "weston and Xwayland are not installed";
    fakes::TempFolder runtime("tarvenix-wayland");
    std::filesystem::permissions(runtime.Dir(), std::filesystem::perms::owner_all);
    const std::vector<std::string> env{"XDG_RUNTIME_DIR=" + runtime.Path(), "WAYLAND_DISPLAY=wayland-0"};
    testing_support::ChildProcess compositor(
        {"/bin/sh", "-c", "exec weston --backend=headless-backend.so --socket=wayland-0 --log=" + runtime.Path("log")},
        env);
    ASSERT_TRUE(testing_support::WaitUntil([&] { return std::filesystem::exists(runtime.Path("wayland-0")); }, 10000));
    // A desktop's XWayland is rootless; it writes its display number once it
    // takes clients.
    testing_support::ChildProcess xwayland({"/bin/sh", "-c", "exec Xwayland -rootless -displayfd 1 2>/dev/null"}, env);
    const std::string display = xwayland.ReadLine(10000);
    ASSERT_FALSE(display.empty());

    const std::string ownDisplay = std::getenv("DISPLAY");
    ::setenv("DISPLAY", (":" + display).c_str(), 1);
    ::setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    std::u16string refusal = u"(a capture passed)";
    try {
        platform::PosixScreen().CaptureScreen();
    } catch (const Failure& failure) {
        refusal = failure.Message();
    }
    EXPECT_NE(refusal.find(u"sessão Wayland"), std::u16string::npos) << ToUtf8(refusal);
    ::setenv("DISPLAY", ownDisplay.c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    // Ended as a session ends them, so they take their sockets along.
    for (auto* server : {&xwayland, &compositor}) {
        ::kill(server->Pid(), SIGTERM);
        server->WaitExit(5000);
    }
}

}  // namespace
