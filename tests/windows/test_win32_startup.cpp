// What the Windows display does as it starts: the dpi calls where Windows 7's user32 lacks
// them, and the words of the line a failure ends the program with.
#include "display/win32/DpiFunctions.h"
#include "display/win32/ErrorText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

using BPrivate::DpiFunctions;

namespace {

// Windows 7's user32, which has none of the dpi calls of Windows 10.
FARPROC WindowsSeven(const char*) {
    return NULL;
}

int ScreenDpi() {
    HDC screen = GetDC(NULL);
    int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(NULL, screen);
    return dpi;
}

// Without Windows 10's calls every window is at the screen's dpi, and a window's outer
// rectangle is the one Windows 10's call gives at that dpi.
TEST(Win32Dpi, WindowsSevenGetsTheScreensDpiAndTheSameWindowRectangles) {
    DpiFunctions seven(WindowsSeven);
    DpiFunctions ten;
    ASSERT_GT(ScreenDpi(), 0);
    EXPECT_EQ(seven.ForSystem(), static_cast<UINT>(ScreenDpi()));
    // The suites run without a screen: a message-only window is what can be had.
    HWND window = CreateWindowExW(0, L"STATIC", L"probe", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL,
                                  GetModuleHandleW(NULL), NULL);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(seven.ForWindow(window), seven.ForSystem());
    DestroyWindow(window);
    const DWORD styles[][2] = {{WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, WS_EX_APPWINDOW},
                               {WS_POPUP | WS_CAPTION, WS_EX_DLGMODALFRAME},
                               {WS_POPUP | WS_BORDER, 0}};
    for (const auto& style : styles) {
        SCOPED_TRACE(testing::Message() << std::hex << style[0] << " " << style[1]);
        RECT old = {40, 60, 641, 504};
        RECT current = old;
        ASSERT_TRUE(seven.AdjustRect(&old, style[0], style[1], seven.ForSystem()));
        ASSERT_TRUE(ten.AdjustRect(&current, style[0], style[1], seven.ForSystem()));
        EXPECT_EQ(old.left, current.left);
        EXPECT_EQ(old.top, current.top);
        EXPECT_EQ(old.right, current.right);
        EXPECT_EQ(old.bottom, current.bottom);
        EXPECT_LT(old.top, 60) << "no title bar added";
    }
}

TEST(Win32ErrorText, SaysInWordsWhatFailedAndTheCodeAfter) {
    std::string text = BPrivate::error_text(ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(text.find("Windows error"), std::string::npos) << text;
    const std::string code = " (error 1400)";
    ASSERT_GT(text.size(), code.size() + 3) << text;
    EXPECT_EQ(text.substr(text.size() - code.size()), code) << text;
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
    EXPECT_NE(text[text.size() - code.size() - 1], '.') << text;
    // A code Windows has no words for is still named.
    EXPECT_EQ(BPrivate::error_text(0x2000abcd), "Windows error 536914893");
}

} // namespace
