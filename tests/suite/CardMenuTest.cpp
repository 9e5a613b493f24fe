// The card menu and the Inbox hook's menu item, driven as a user would: the menu the program
// opens is read and chosen from outside.
#include <gtest/gtest.h>

#include <atomic>

#include "KivoplusIds.h"
#include "Resident.h"
#include "SuiteTestSupport.h"
#include "contacts/AddSender.h"
#include "contacts/BusinessCard.h"
#include "controls/MenuLevers.h"
#include "fs/FileSystem.h"
#include "kernel/Device.h"
#include "ppc/dialogbox.h"
#include "ppc/menus.h"
#include "support/TestDevice.h"

namespace {

// Carries the WM_COMMAND from the program's window to the test body. Zero means that no command
// has come yet, so it has to be cleared before a program that waits on it is started.
std::atomic<WPARAM> commandSeen{0};

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) commandSeen = wParam;
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeWindow(const char16_t* className) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = className;
  RegisterClassW(&wc);
  return CreateWindowExW(0, className, u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// Separators are dropped, so a comparison covers the items and their order but not the lines
// between them.
std::vector<std::u16string> Labels(const ppc::controls::PopupMenuInfo& menu) {
  std::vector<std::u16string> out;
  for (const auto& item : menu.items)
    if (!item.separator) out.push_back(ppc::controls::menu_item_label(item.text));
  return out;
}

TEST(CardMenu, WithBluetoothTheMenuOffersBothAndTheChoiceReachesTheMainWindow) {
  auto device = ppc::test::make_device();
  // The two-item menu expected below is the one for a device with the Bluetooth program, so its
  // presence is required before anything is opened.
  ASSERT_TRUE(device->files().exists(u"\\Windows\\BTBusinessCard.exe"));
  commandSeen = 0;
  DWORD pid = device->spawn(u"\\Windows\\kivoplus.exe", u"", [] {
    instanceHandle = LoadLibraryW(u"kivoplus.exe");
    mainWindow = MakeWindow(u"CardMenuOwner");
    ShowCardMenu(0, 0);
    // The choice may still be waiting in the queue when ShowCardMenu returns, so the window's
    // messages are dispatched until the command is seen. An empty queue also ends the loop, which
    // leaves commandSeen at 0 and fails the last check instead of hanging.
    MSG msg;
    while (commandSeen == 0 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    return DWORD{0};
  });
  ASSERT_TRUE(
      device->run_until([&] { return !ppc::controls::open_popup_menus(*device).empty(); }, 5'000));
  const auto menus = ppc::controls::open_popup_menus(*device);
  EXPECT_EQ(Labels(menus[0]), (std::vector<std::u16string>{u"Send Business Card by IrDA",
                                                           u"Send Business Card by Bluetooth"}));
  // Its bottom edge 10 pixels above the menu bar's top, centred on the screen's right edge.
  EXPECT_EQ(menus[0].rect.bottom, 320 - 26 - 10);
  std::string error;
  ASSERT_TRUE(ppc::controls::choose_menu_item(*device, u"Send Business Card by Bluetooth", &error))
      << error;
  // The program is let run to its end first, because the command is recorded by its own message
  // loop. The id is in the low word of wParam.
  ASSERT_TRUE(device->run_until([&] { return device->process_info(pid)->ended; }, 5'000));
  EXPECT_EQ(LOWORD(commandSeen.load()), kCommandCardBluetooth);
}

TEST(InboxHook, AddsTheItemForANumberAndGreysItForAnythingElse) {
  auto device = ppc::test::make_device();
  suite_test::run_as_program(*device, [] {
    HWND message = MakeWindow(u"InboxMessageTest");
    // The hook goes by the text of this child, id 33085: changing that text further down is what
    // greys the added item or makes it available again.
    HWND sender = CreateWindowExW(0, u"Static", u"+44 0123 456", WS_CHILD, 0, 0, 10, 10, message,
                                  reinterpret_cast<HMENU>(std::intptr_t{33085}), nullptr, nullptr);
    SubclassWindow(message, InboxMessageWindowHook);
    HMENU popup = CreatePopupMenu();
    // One item is there from the start, so a count of 1 means nothing was added and the new item
    // is expected at position 1.
    AppendMenuW(popup, MF_STRING, 1, u"Delete");
    // Another pop-up of the window is left alone.
    SendMessageW(message, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(1, 0));
    EXPECT_EQ(GetMenuItemCount(popup), 1);
    SendMessageW(message, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(32722, 0));
    ASSERT_EQ(GetMenuItemCount(popup), 2);
    EXPECT_EQ(GetMenuItemID(popup, 1), 12289u);
    // Opened again: the item is there once.
    SendMessageW(message, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(32722, 0));
    EXPECT_EQ(GetMenuItemCount(popup), 2);
    // The item already exists by now, so this shows that its state is worked out again at each
    // opening and not just when it is added.
    SetWindowTextW(sender, u"Mum");
    SendMessageW(message, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(32722, 0));
    // GetMenuState returns all bits set for an item that does not exist, which would pass this
    // test for MF_GRAYED; the count of 2 above rules that out.
    EXPECT_NE(GetMenuState(popup, 12289, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // A semicolon after the digits still counts as a number, so the item has to come back from
    // grey.
    SetWindowTextW(sender, u"0123456;");
    SendMessageW(message, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(32722, 0));
    EXPECT_EQ(GetMenuState(popup, 12289, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // The pop-up was never attached to a window, so no window destroys it. The subclassing is
    // undone while the program that owns the window is still running.
    DestroyMenu(popup);
    RestoreSubclassedWindows();
  });
}

}  // namespace
