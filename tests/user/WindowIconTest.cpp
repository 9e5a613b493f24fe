// A window's two icons: WM_SETICON gives them, WM_GETICON answers them, also when another
// program asks; the default procedure keeps the handles and never frees them.
#include <gtest/gtest.h>

#include "UserTestSupport.h"
#include "kernel/Device.h"
#include "ppc/shellapi.h"
#include "support/TestDevice.h"
#include "user/WindowManager.h"

using ppc::test::make_device;
using ppc::test::register_test_class;
using ppc::test::run_in_process;

// Each test builds its own device and runs its programs on it as lambdas. The first sets, reads
// back and replaces icons within one program, which then frees both itself. The second keeps an
// owner program in its message loop while another program finds the window by class name, asks for
// the icon and puts the answer to use.
TEST(WindowIcon, SetIconStoresEachSizeAndGetIconAnswersIt) {
  auto device = make_device();
  run_in_process(*device, [] {
    register_test_class(u"Iconic");
    HWND w = CreateWindowExW(0, u"Iconic", u"Iconic", WS_VISIBLE, 0, 26, 100, 100, nullptr, nullptr,
                             nullptr, nullptr);
    EXPECT_EQ(SendMessageW(w, WM_GETICON, ICON_SMALL, 0), 0);
    EXPECT_EQ(SendMessageW(w, WM_GETICON, ICON_BIG, 0), 0);
    HICON small = nullptr;
    HICON big = nullptr;
    EXPECT_EQ(ExtractIconExW(u"\\Windows\\calc.exe", 0, &big, &small, 1), 1u);
    EXPECT_EQ(SendMessageW(w, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small)), 0);
    EXPECT_EQ(SendMessageW(w, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big)), 0);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(w, WM_GETICON, ICON_SMALL, 0)), small);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(w, WM_GETICON, ICON_BIG, 0)), big);
    // Setting again answers the previous one; the handle is still the caller's to free.
    EXPECT_EQ(reinterpret_cast<HICON>(
                  SendMessageW(w, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(big))),
              small);
    // This handle was replaced just above, so the window no longer refers to it and it can be
    // freed while the window lives.
    EXPECT_TRUE(DestroyIcon(small));
    DestroyWindow(w);
    // The window held this handle in both slots when it was destroyed; that freeing still succeeds
    // shows destruction left the icon alone.
    EXPECT_TRUE(DestroyIcon(big));
    return DWORD{0};
  });
}

TEST(WindowIcon, AnotherProgramsWindowAnswersWithAnIconTheAskerCanDraw) {
  auto device = make_device();
  device->spawn(u"\\Windows\\owner.exe", u"", [] {
    register_test_class(u"Owned");
    HWND w = CreateWindowExW(0, u"Owned", u"Owned", WS_VISIBLE, 0, 26, 100, 100, nullptr, nullptr,
                             nullptr, nullptr);
    HICON small = nullptr;
    ExtractIconExW(u"\\Windows\\calc.exe", 0, nullptr, &small, 1);
    SendMessageW(w, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return DWORD{0};
  });
  // Gives the owner time to create its window, set the icon and reach GetMessageW, from where it
  // can answer the asker.
  ASSERT_TRUE(device->run_for(100).ok());
  run_in_process(*device, [] {
    HWND w = FindWindowW(u"Owned", nullptr);
    EXPECT_NE(w, nullptr);
    auto icon = reinterpret_cast<HICON>(SendMessageW(w, WM_GETICON, ICON_SMALL, 0));
    EXPECT_NE(icon, nullptr);
    HIMAGELIST list = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR16, 1, 0);
    // ImageList_AddIcon answers the index of the new image, so 0 is success on an empty list and
    // -1 would be failure.
    EXPECT_EQ(ImageList_AddIcon(list, icon), 0);
    ImageList_Destroy(list);
    PostMessageW(w, WM_CLOSE, 0, 0);
    return DWORD{0};
  });
}
