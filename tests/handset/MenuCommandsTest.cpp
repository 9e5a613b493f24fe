// The scenario commands for the shell's furniture, with the UI tree's menu commands: hold,
// expect menu, menu choose, tap menu and ok, on a probe program that opens a context menu on
// tap-and-hold, shows the title-bar OK button and has a menu bar.
#include <gtest/gtest.h>

#include <sstream>

#include "ScriptRunner.h"
#include "kernel/Text.h"
#include "ppc/aygshell.h"
#include "ppc/menus.h"
#include "ppc/shell.h"
#include "shell/Boot.h"
#include "support/TestDevice.h"
#include "user/WindowManager.h"

namespace {

// Runs a small program on a booted device and works its context menu, OK button and menu bar
// through script lines. `run_probe` builds the window and pumps messages, while `probe` writes the
// value of each command it receives into the label `kEvent`, where a script can read it with
// `expect control 103`. The fixture boots the shell first, then starts the program and waits until
// it is idle before a test begins.
constexpr char16_t kClass[] = u"MenuProbe";
// `kEvent` is the label's control id; the others are command values, and the scripts spell both
// out as plain numbers.
enum : int { kEvent = 103, kCut = 40014, kCopy = 40013, kPaste = 40015, kReply = 40100 };

LRESULT probe(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: {
      SHRGINFO info{
          sizeof(SHRGINFO), window, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, SHRG_RETURNCMD};
      // The menu opens just for a press that is held; a short tap ends here with nothing shown.
      if (SHRecognizeGesture(&info) != GN_CONTEXTMENU) return 0;
      HMENU menu = CreatePopupMenu();
      AppendMenuW(menu, MF_STRING, kCut, u"Cut");
      AppendMenuW(menu, MF_STRING, kCopy, u"&Copy");
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      AppendMenuW(menu, MF_STRING | MF_GRAYED, kPaste, u"Paste");
      POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The message carries client coordinates but the menu is placed in screen ones. With the
      // window's top at 26, client point 100, 124 becomes 100, 150.
      ClientToScreen(window, &at);
      TrackPopupMenuEx(menu, TPM_LEFTALIGN, at.x, at.y, window, nullptr);
      // The menu belongs to no window, so nothing else would free it; the tracking call has
      // returned by now and is done with it.
      DestroyMenu(menu);
      return 0;
    }
    case WM_COMMAND: {
      // The whole of wParam is written, not just its low word, so a value in the high word shows
      // up in the label too.
      const std::u16string text = ppc::kernel::to_utf16(std::to_string(wParam));
      SetWindowTextW(GetDlgItem(window, kEvent), text.c_str());
      return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

DWORD run_probe() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = probe;
  wc.lpszClassName = kClass;
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, kClass, u"Probe", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268,
                                nullptr, nullptr, nullptr, nullptr);
  CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 10, 200, 200, 20, window,
                  reinterpret_cast<HMENU>(std::intptr_t{kEvent}), nullptr, nullptr);
  SHDoneButton(window, SHDB_SHOW);
  // A menu bar with a plain "Reply" button, built by hand as a program would with SHCMBF_HMENU.
  SHMENUBARINFO bar{};
  bar.cbSize = sizeof bar;
  bar.hwndParent = window;
  bar.dwFlags = SHCMBF_EMPTYBAR;
  SHCreateMenuBar(&bar);
  // The bar starts out empty, and its window handle is known only after `SHCreateMenuBar` has
  // filled in the structure.
  if (HMENU menu = reinterpret_cast<HMENU>(SendMessageW(bar.hwndMB, SHCMBM_GETMENU, 0, 0)))
    AppendMenuW(menu, MF_STRING, kReply, u"Reply");
  SetForegroundWindow(window);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

class MenuCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    device = ppc::test::make_device();
    std::string error;
    ASSERT_TRUE(ppc::shell::boot_device(*device, error)) << error;
    device->run_for(5'000);
    device->spawn(u"\\Windows\\probe.exe", u"", run_probe);
    auto result =
        device->run_until([&] { return device->windows().find_window(kClass) != nullptr; }, 10'000);
    ASSERT_TRUE(result.ok()) << result.report;
    // The window can be found as soon as it is created, before the label, the OK button and the
    // menu bar exist. Running until idle lets `run_probe` finish them and reach its message loop.
    device->run_until_idle();
  }

  // An empty result means no line reported an error. Calls within one test share the device, so a
  // menu left open by one is still open for the next.
  std::string run(const std::string& script) {
    std::ostringstream log, errors;
    handset::run_script(*device, script, ".", log, errors);
    return errors.str();
  }

  std::unique_ptr<ppc::kernel::Device> device;
};

}  // namespace

TEST_F(MenuCommands, HoldOpensTheContextMenuAndItsItemsCanBeCheckedAndChosen) {
  // The separator is not listed among the labels, and `copy` finds the item written as `&Copy`, so
  // neither case nor the ampersand counts. The label then shows 40013, the value of `kCopy`.
  EXPECT_EQ(run("hold 100 150\n"
                "expect menu Cut Copy Paste\n"
                "menu choose copy\n"
                "expect control 103 text 40013\n"),
            "");
  EXPECT_NE(run("expect menu Cut\n").find("found none"), std::string::npos)
      << "the menu closed with the choice";
}

TEST_F(MenuCommands, FailuresSayWhatTheMenuShows) {
  // The refused choice leaves the menu open, and the next call relies on that to list its three
  // items.
  const std::string greyed = run("hold 100 150\nmenu choose Paste\n");
  EXPECT_NE(greyed.find("greyed"), std::string::npos) << greyed;
  const std::string wrong = run("expect menu Cut Paste\n");
  EXPECT_NE(wrong.find("found \"Cut\" \"Copy\" \"Paste\""), std::string::npos) << wrong;
}

TEST_F(MenuCommands, OkAndTheMenuBarSendTheirCommands) {
  // The OK button arrives as 268435457, which is 0x10000001: command 1 in the low word and 0x1000
  // in the high word. Reply comes as its bare id.
  EXPECT_EQ(run("ok\n"
                "expect control 103 text 268435457\n"
                "tap menu Reply\n"
                "expect control 103 text 40100\n"),
            "");
  const std::string none = run("tap menu Forward\n");
  EXPECT_NE(none.find("(it has \"Reply\")"), std::string::npos) << none;
}
