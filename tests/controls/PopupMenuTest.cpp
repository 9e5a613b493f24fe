// Menus: building and changing them, loading them from a template, and the pop-up menu that
// TrackPopupMenuEx runs, driven by the menu levers, the stylus and the keys.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "ControlsTestSupport.h"
#include "controls/MenuLevers.h"
#include "kernel/Device.h"
#include "modules/DialogLibraryIds.h"
#include "ppc/menus.h"
#include "user/WindowManager.h"

using ppc::test::ControlsTest;

namespace {

// Drives pop-up menus from outside while a process on the device owns them, then tests the menu
// functions themselves inside a process. A stylus press on the owner window makes menu_owner call
// TrackPopupMenuEx, which returns only when the menu closes. Its result, the commands and the
// WM_INITMENUPOPUP messages land in one Shown object that the test body reads. A result of -2
// means that no call has returned yet, as distinct from 0 for a menu closed without a choice.
struct Shown {
  std::atomic<HWND> window{nullptr};
  std::atomic<int> result{-2};
  std::atomic<UINT> flags{TPM_RETURNCMD};
  std::vector<WPARAM> commands;
  std::vector<std::pair<WPARAM, LPARAM>> init_popups;
  HMENU context = nullptr;
};
// The window procedure reaches the fixture's Shown through this pointer, so it must be set for as
// long as the window exists.
Shown* g_shown = nullptr;

// A window that shows the context menu's "Edit" pop-up where the stylus goes down.
LRESULT menu_owner(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_LBUTTONDOWN: {
      // The message carries client coordinates, while TrackPopupMenuEx expects screen coordinates.
      // The window starts at y 26, so without the conversion the menu would open 26 pixels too
      // high.
      POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      ClientToScreen(window, &at);
      // While this call runs, its loop sends further messages to the same window, so menu_owner is
      // entered again for WM_INITMENUPOPUP before the result is stored.
      g_shown->result = TrackPopupMenuEx(GetSubMenu(g_shown->context, 0), g_shown->flags, at.x,
                                         at.y, window, nullptr);
      return 0;
    }
    case WM_INITMENUPOPUP: g_shown->init_popups.emplace_back(wparam, lparam); return 0;
    case WM_COMMAND: g_shown->commands.push_back(wparam); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
  }
}

DWORD run_menu_owner(Shown& shown) {
  HINSTANCE library = LoadLibraryW(u"dialogs.dll");
  shown.context = LoadMenuW(library, MAKEINTRESOURCE(kMenuContext));
  // Without the template no window is created, and the handle check in SetUp stops the test.
  if (!shown.context) return 1;
  WNDCLASSW c{};
  c.lpfnWndProc = menu_owner;
  c.lpszClassName = u"MenuOwner";
  RegisterClassW(&c);
  shown.window = CreateWindowExW(0, u"MenuOwner", u"Menus", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268,
                                 nullptr, nullptr, nullptr, nullptr);
  SetForegroundWindow(shown.window);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // Destroying the loaded menu also destroys the pop-ups inside it.
  DestroyMenu(shown.context);
  return 0;
}

class PopupMenuTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // Set before the process starts, because menu_owner uses the pointer as soon as messages
    // arrive.
    g_shown = &shown;
    pid = start([this] { return run_menu_owner(shown); });
    device->run_until_idle();
    ASSERT_NE(shown.window.load(), nullptr);
  }
  void TearDown() override {
    device->windows().post_close(shown.window);
    // The pointer is cleared only after the process has ended, since the window procedure may
    // still use it until then.
    EXPECT_EQ(wait_for_exit(pid), 0u);
    g_shown = nullptr;
  }
  // The press opens the menu and the release at the same point must leave it open. The menus come
  // back innermost first, so an open sub-menu is at index 0 and its parent at 1.
  std::vector<ppc::controls::PopupMenuInfo> open_at(int x, int y) {
    device->windows().stylus_down(x, y);
    device->windows().stylus_up(x, y);
    device->run_until_idle();
    return ppc::controls::open_popup_menus(*device);
  }
  // Expects the choice to succeed; a choice that should fail calls choose_menu_item directly.
  bool choose(std::u16string_view text) {
    std::string error;
    const bool done = ppc::controls::choose_menu_item(*device, text, &error);
    EXPECT_TRUE(done) << error;
    device->run_until_idle();
    return done;
  }

  Shown shown;
  DWORD pid = 0;
};

}  // namespace

TEST_F(PopupMenuTest, TheMenuShowsItsItemsWithTheirStatesAndReturnsTheChosenCommand) {
  const auto menus = open_at(40, 100);
  ASSERT_EQ(menus.size(), 1u);
  const auto& items = menus[0].items;
  ASSERT_EQ(items.size(), 6u);
  const std::u16string texts[] = {u"Cut", u"Copy", u"", u"Paste", u"Grey", u"More"};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(items[i].text, texts[i]) << i;
  EXPECT_TRUE(items[2].separator);
  EXPECT_FALSE(items[4].enabled);
  EXPECT_TRUE(items[5].popup);
  // The menu opens at the stylus point, its top left corner there.
  EXPECT_EQ(menus[0].rect.left, 40);
  EXPECT_EQ(menus[0].rect.top, 100);
  // The owner heard of the menu before it opened.
  ASSERT_EQ(shown.init_popups.size(), 1u);
  // The low word is the pop-up's position and the high word says whether it is the window menu.
  EXPECT_EQ(shown.init_popups[0].second, MAKELPARAM(0, FALSE));

  choose(u"Copy");
  EXPECT_EQ(shown.result, kCommandCopy);
  EXPECT_TRUE(ppc::controls::open_popup_menus(*device).empty());
  EXPECT_TRUE(shown.commands.empty()) << "TPM_RETURNCMD returns the command instead";
}

TEST_F(PopupMenuTest, WithoutReturnCmdTheCommandIsPostedToTheOwner) {
  // TPM_LEFTALIGN is 0, so this clears TPM_RETURNCMD. It must come before open_at, because the
  // flags are read at the press.
  shown.flags = TPM_LEFTALIGN;
  open_at(40, 100);
  choose(u"Paste");
  EXPECT_EQ(shown.result, TRUE);
  // A zero high word marks a command that comes from a menu.
  EXPECT_EQ(shown.commands, (std::vector<WPARAM>{MAKEWPARAM(kCommandPaste, 0)}));
}

TEST_F(PopupMenuTest, ATapOutsideOrEscapeClosesTheMenuWithoutAChoice) {
  open_at(40, 100);
  // The point lies below the owner, which ends at y 294, so the tap cannot reach menu_owner and
  // open a new menu.
  device->windows().tap(230, 300);
  device->run_until_idle();
  EXPECT_EQ(shown.result, 0);
  EXPECT_TRUE(ppc::controls::open_popup_menus(*device).empty());

  // Restores the unanswered mark, or the 0 from the first half would pass for the result of
  // Escape.
  shown.result = -2;
  open_at(40, 100);
  device->windows().key_down(VK_ESCAPE);
  device->run_until_idle();
  EXPECT_EQ(shown.result, 0);
  EXPECT_TRUE(shown.commands.empty());
}

TEST_F(PopupMenuTest, GreyedItemsAndSeparatorsCannotBeChosen) {
  open_at(40, 100);
  std::string error;
  EXPECT_FALSE(ppc::controls::choose_menu_item(*device, u"Grey", &error));
  EXPECT_NE(error.find("greyed"), std::string::npos) << error;
  EXPECT_FALSE(ppc::controls::choose_menu_item(*device, u"Nothing", &error));
  // For an unknown text the error lists the items that do exist.
  EXPECT_NE(error.find("\"Cut\", \"Copy\""), std::string::npos) << error;
  // A tap on the greyed item leaves the menu open.
  const auto menus = ppc::controls::open_popup_menus(*device);
  const RECT grey = menus[0].items[4].rect;
  tap_centre(grey);
  device->run_until_idle();
  EXPECT_EQ(ppc::controls::open_popup_menus(*device).size(), 1u);
  EXPECT_EQ(shown.result, -2);
  // Ends the tracking call, so the owner is back in its own loop when TearDown closes it.
  device->windows().key_down(VK_ESCAPE);
  device->run_until_idle();
}

TEST_F(PopupMenuTest, ASubMenuOpensBesideItsItemAndItsCommandsCanBeChosen) {
  open_at(40, 100);
  choose(u"More");
  auto menus = ppc::controls::open_popup_menus(*device);
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(menus[0].items[0].text, u"Sub item");
  EXPECT_TRUE(menus[0].items[0].checked);
  // The sub-menu may overlap its parent's right edge by up to 2 pixels.
  EXPECT_GE(menus[0].rect.left, menus[1].rect.right - 2);
  ASSERT_EQ(shown.init_popups.size(), 2u);
  // "More" is the sixth item, so its position is 5.
  EXPECT_EQ(shown.init_popups[1].second, MAKELPARAM(5, FALSE));
  choose(u"Sub item");
  EXPECT_EQ(shown.result, kCommandSub);
  EXPECT_TRUE(ppc::controls::open_popup_menus(*device).empty());
}

TEST_F(PopupMenuTest, TheKeysMoveTheHighlightAndEnterChooses) {
  open_at(40, 100);
  // The first press highlights Cut at 0, the second Copy at 1, and the third passes the separator
  // at 2 and stops on Paste at 3.
  for (UINT key : {VK_DOWN, VK_DOWN, VK_DOWN}) device->windows().key_down(key);  // skips the line
  device->run_until_idle();
  EXPECT_EQ(ppc::controls::open_popup_menus(*device)[0].highlighted, 3);
  device->windows().key_down(VK_RETURN);
  device->run_until_idle();
  EXPECT_EQ(shown.result, kCommandPaste);
}

TEST(MenuApiTest, ItemsAreAddedChangedAndRemovedAndMenusGoWithTheirProcess) {
  auto device = ppc::test::make_device();
  std::vector<std::string> failures;
  const DWORD code = ppc::test::run_in_process(*device, [&] {
    // Notes a failed check and carries on, so one run can gather several failures.
    auto check = [&](bool ok, const char* what) {
      if (!ok) failures.emplace_back(what);
    };
    HMENU popup = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    check(AppendMenuW(popup, MF_STRING, 10, u"Ten") != FALSE, "append");
    check(AppendMenuW(popup, MF_SEPARATOR, 0, nullptr) != FALSE, "separator");
    check(AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"Sub") != FALSE, "popup");
    check(AppendMenuW(sub, MF_STRING, 20, u"Twenty") != FALSE, "sub item");
    // Inserting at position 0 moves the others down: Five 0, Ten 1, the separator 2 and Sub 3,
    // which gives the count of 4.
    check(InsertMenuW(popup, 0, MF_BYPOSITION, 5, u"Five") != FALSE, "insert");
    check(GetMenuItemCount(popup) == 4, "count");
    // An item that opens a pop-up has no command id, so -1 comes back for it.
    check(GetMenuItemID(popup, 0) == 5 && GetMenuItemID(popup, 3) == static_cast<UINT>(-1), "ids");
    check(GetSubMenu(popup, 3) == sub, "submenu");
    // By command, the search goes into the pop-ups.
    check(EnableMenuItem(popup, 20, MF_GRAYED) == MF_ENABLED, "enable returns the old state");
    check(EnableMenuItem(popup, 20, MF_ENABLED) == MF_GRAYED, "grey was kept");
    check(EnableMenuItem(popup, 99, MF_GRAYED) == static_cast<UINT>(-1), "no such item");
    check(CheckMenuItem(popup, 10, MF_CHECKED) == MF_UNCHECKED, "check");
    check((GetMenuState(popup, 10, MF_BYCOMMAND) & MF_CHECKED) != 0, "checked state");
    WCHAR text[8] = {};
    // The returned length of 3 leaves out the terminating null.
    check(GetMenuStringW(popup, 1, text, 8, MF_BYPOSITION) == 3 && std::u16string(text) == u"Ten",
          "string");
    check(DeleteMenu(popup, 5, MF_BYCOMMAND) != FALSE && GetMenuItemCount(popup) == 3, "delete");
    check(DestroyMenu(popup) != FALSE, "destroy");
    // DestroyMenu works downwards through the attached pop-ups, so sub must not be destroyed
    // separately.
    check(!IsMenu(sub), "the pop-up went with its menu");
    check(!IsMenu(popup) && !DestroyMenu(popup), "destroyed twice");
    CreatePopupMenu();  // left for the process's end to free
    return DWORD{0};
  });
  EXPECT_EQ(code, 0u);
  // The message is built only when the check fails, so front() is never called on an empty list.
  EXPECT_TRUE(failures.empty()) << failures.front();
  // The menu table is read directly from the test's thread, so the kernel lock is held meanwhile.
  // Zero entries show that the menu left behind went with its process.
  std::unique_lock lock(device->kernel_lock());
  EXPECT_EQ(device->windows().menus().size(), 0u);
}
