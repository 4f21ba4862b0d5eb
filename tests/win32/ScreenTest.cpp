#include "platform/win32/Win32Screen.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(Win32Screen, CapturesTheScreenAtTheSizeTheSystemGivesTopRowFirst) {
    // A borderless window at the top-left corner, in a colour whose channels
    // differ, so that a flipped or swapped picture shows.
    HBRUSH brush = ::CreateSolidBrush(RGB(0x33, 0x66, 0xCC));
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ::DefWindowProcW;
    windowClass.hbrBackground = brush;
    windowClass.lpszClassName = L"TarvenixScreenCorner";
    ::RegisterClassW(&windowClass);
    HWND corner = ::CreateWindowExW(WS_EX_TOPMOST, windowClass.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 64,
                                    48, nullptr, nullptr, nullptr, nullptr);
    MSG message;
    for (int i = 0; i < 30; ++i, ::Sleep(10))
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);

    const platform::RgbPicture picture = platform::Win32Screen().CaptureScreen();
    ::DestroyWindow(corner);
    ::DeleteObject(brush);
    ASSERT_GT(picture.width, 0);
    EXPECT_EQ(picture.width, ::GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(picture.height, ::GetSystemMetrics(SM_CYSCREEN));
    ASSERT_EQ(picture.pixels.size(), size_t(picture.width) * picture.height * 3);
    const size_t at = (size_t(10) * picture.width + 10) * 3;
    EXPECT_EQ(std::vector(picture.pixels.begin() + at, picture.pixels.begin() + at + 3),
              (std::vector<std::uint8_t>{0x33, 0x66, 0xCC}));
}

}  // namespace
