// The readable UI tree and the commands over it, on a booted device with a small program in
// front: a window with a push button, a hidden and a disabled control and two labels through
// which the program shows what it received (a click, a key, typed characters).
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ScriptRunner.h"
#include "controls/UiTreeLevers.h"
#include "kernel/Text.h"
#include "modules/ResourceLibraryIds.h"
#include "ppc/aygshell.h"
#include "ppc/controls.h"
#include "ppc/menus.h"
#include "ppc/messages.h"
#include "ppc/user.h"
#include "ppc/windowstyles.h"
#include "shell/Boot.h"
#include "support/TestDevice.h"
#include "user/WindowManager.h"

namespace {

using ppc::controls::UiWindow;

// Starts a small program on a booted device and looks at it from two sides: through the UI tree
// functions and through script commands. `RunProbe` creates the window, its controls and a menu
// bar, and `ProbeProc` reports clicks, keys and menu choices in one label and typed characters in
// another. A script acts on a control and then reads those labels, which proves that the input
// reached the program. The fixture has to boot, start the program and let it settle, in that
// order, before a test may touch it.
constexpr char16_t kClass[] = u"UiTreeProbe";
// 0x68 is 104, so the ids run on without a gap; the scripts address controls in decimal and in
// hex.
enum : int { kPress = 100, kHidden = 101, kOff = 102, kEvent = 103, kTyped = 0x68, kMenu = 105 };
// Menu choices and button clicks both arrive as WM_COMMAND, so these values must differ from the
// control ids above.
enum : UINT { kAlpha = 201, kBeta = 202 };

// Visibility is left to the caller: a style without WS_VISIBLE gives a hidden control. For a child
// window the menu argument carries the control id, hence the cast.
HWND Child(HWND parent, const char16_t* cls, const char16_t* text, DWORD style, int id, int x,
           int y) {
  return CreateWindowExW(0, cls, text, WS_CHILD | style, x, y, 80, 20, parent,
                         reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
}

LRESULT ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == kCommandOptions) SetWindowTextW(GetDlgItem(window, kEvent), u"options");
      if (LOWORD(wParam) == kPress && HIWORD(wParam) == BN_CLICKED) {
        SetWindowTextW(GetDlgItem(window, kEvent), u"clicked");
        // A tapped button takes the focus; the probe keeps the keys for itself.
        SetFocus(window);
      }
      if (LOWORD(wParam) == kMenu && HIWORD(wParam) == BN_CLICKED) {
        // The labels carry an ampersand, a separator between them and a shortcut after a tab, so
        // that the tests can show that scripts need just `Alpha` and `Beta`.
        HMENU menu = CreatePopupMenu();
        AppendMenuW(menu, MF_STRING, kAlpha, u"&Alpha");
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING, kBeta, u"Beta\tB");
        // No flag asks for the choice as a return value, so it comes back as a WM_COMMAND of its
        // own and is handled by the branch below.
        TrackPopupMenuEx(menu, 0, 120, 200, window, nullptr);
        DestroyMenu(menu);
      }
      if (LOWORD(wParam) == kAlpha || LOWORD(wParam) == kBeta) {
        const std::u16string text =
            u"menu " + ppc::kernel::to_utf16(std::to_string(LOWORD(wParam)));
        SetWindowTextW(GetDlgItem(window, kEvent), text.c_str());
      }
      return 0;
    case WM_KEYDOWN: {
      // wParam is the virtual key code, so Enter is shown as `key 13` and the up arrow as `key
      // 38`.
      const std::u16string text = u"key " + ppc::kernel::to_utf16(std::to_string(wParam));
      SetWindowTextW(GetDlgItem(window, kEvent), text.c_str());
      return 0;
    }
    case WM_CHAR: {
      WCHAR typed[64] = {};
      if (wParam < 0x20) return 0;  // Enter and the other keys' control characters
      HWND label = GetDlgItem(window, kTyped);
      // At most 61 characters are read, since the limit of 62 includes the terminator. The new one
      // then lands at index 61 or lower, and the zeroed buffer of 64 still ends the string. Once
      // the label is full, a further character replaces the last.
      const int length = GetWindowTextW(label, typed, 62);
      typed[length] = static_cast<WCHAR>(wParam);
      SetWindowTextW(label, typed);
      return 0;
    }
    // This ends the loop in `RunProbe`, because `GetMessageW` returns 0 for the quit message.
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

DWORD RunProbe() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = ProbeProc;
  wc.lpszClassName = kClass;
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, kClass, u"Probe", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268,
                                nullptr, nullptr, nullptr, nullptr);
  // The order of creation matters: the tree test expects the children in just this sequence.
  Child(window, u"Button", u"Press", WS_VISIBLE, kPress, 10, 10);
  Child(window, u"Static", u"Secret", 0, kHidden, 10, 40);
  Child(window, u"Button", u"Off", WS_VISIBLE | WS_DISABLED, kOff, 10, 70);
  Child(window, u"Static", u"", WS_VISIBLE, kEvent, 10, 100);
  Child(window, u"Static", u"", WS_VISIBLE, kTyped, 10, 130);
  Child(window, u"Button", u"Menu", WS_VISIBLE, kMenu, 10, 160);
  // A menu bar from the test library's MENU: the buttons "Task" and "CardEx".
  SHMENUBARINFO bar{};
  bar.cbSize = sizeof bar;
  bar.hwndParent = window;
  bar.nToolBarId = kMenuCard;
  // The menu bar's resource is looked up in this library, so it has to be loaded before
  // `SHCreateMenuBar` is called.
  bar.hInstRes = LoadLibraryW(u"resources.dll");
  SHCreateMenuBar(&bar);
  SetForegroundWindow(window);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    // This step makes WM_CHAR out of key messages; without it a key press would reach the probe as
    // WM_KEYDOWN alone.
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

class UiCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    device = ppc::test::make_device();
    std::string error;
    ASSERT_TRUE(ppc::shell::boot_device(*device, error)) << error;
    device->run_for(10'000);
    device->spawn(u"\\Windows\\probe.exe", u"", RunProbe);
    // The window is found as soon as it exists, which is before its controls do. The wait for idle
    // further down covers the rest of `RunProbe`.
    auto result =
        device->run_until([&] { return device->windows().find_window(kClass) != nullptr; }, 10'000);
    ASSERT_TRUE(result.ok()) << result.report;
    device->run_until_idle();
  }

  // Runs script lines on the booted device; the errors, empty when every line held.
  std::string run(const std::string& script) {
    std::ostringstream log, errors;
    const int code = handset::run_script(*device, script, ".", log, errors);
    // Exit code and error text must agree, so a test that compares the text with an empty string
    // has checked the code as well.
    EXPECT_EQ(code != 0, !errors.str().empty());
    return errors.str();
  }

  std::unique_ptr<ppc::kernel::Device> device;
};

TEST_F(UiCommands, TheTreeShowsTheForegroundWindowWithItsControlsInOrder) {
  const auto tree = ppc::controls::ui_tree(*device);
  const UiWindow* probe = nullptr;
  const UiWindow* today = nullptr;
  // The pointers refer to elements of `tree`, which stays unchanged for the whole test, so they
  // remain valid and can be compared by position.
  for (const UiWindow& w : tree) {
    if (w.class_name == kClass) probe = &w;
    if (w.class_name == u"DesktopExplorerWindow") today = &w;
  }
  ASSERT_NE(probe, nullptr);
  ASSERT_NE(today, nullptr);
  EXPECT_LT(probe, today) << "z-order: the program in front comes before the Today screen";
  EXPECT_FALSE(today->foreground);
  EXPECT_TRUE(probe->foreground);
  EXPECT_TRUE(probe->focused) << "with no control focused, keys go to the window itself";
  EXPECT_EQ(probe->text, u"Probe");
  EXPECT_EQ(probe->id, 0);
  EXPECT_EQ(probe->rect.top, 26);
  // An assertion, because the loop and the lines below index six children.
  ASSERT_EQ(probe->children.size(), 6u);
  const int ids[] = {kPress, kHidden, kOff, kEvent, kTyped, kMenu};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(probe->children[i].id, ids[i]);
  const UiWindow& press = probe->children[0];
  EXPECT_EQ(press.class_name, u"Button");
  EXPECT_EQ(press.text, u"Press");
  EXPECT_EQ(press.rect.left, 10);
  EXPECT_EQ(press.rect.top, 36) << "screen coordinates: the window's top plus 10";
  EXPECT_EQ(press.rect.right - press.rect.left, 80);
  EXPECT_TRUE(press.visible);
  EXPECT_FALSE(press.focused);
  EXPECT_FALSE(probe->children[1].visible);
  EXPECT_FALSE(probe->children[2].enabled);

  // The foreground view and the search by id agree with the whole tree.
  auto front = ppc::controls::foreground_ui(*device);
  ASSERT_TRUE(front);
  EXPECT_EQ(front->handle, probe->handle);
  const UiWindow* off = ppc::controls::find_control(*front, kOff);
  ASSERT_NE(off, nullptr);
  EXPECT_EQ(off->text, u"Off");
  // An id that no control has gives a null pointer, so callers must test the result before using
  // it.
  EXPECT_EQ(ppc::controls::find_control(*front, 999), nullptr);
}

TEST_F(UiCommands, ExpectationsAndActionsOnControlsById) {
  // 0x64 is 100 and 0x68 is 104, so both spellings find the same controls. The order matters too:
  // the tap makes the probe take the focus back, and the keys that follow therefore reach the
  // window and not the button. Enter also produces a character, which the probe drops, so the last
  // label holds just `ab c`.
  EXPECT_EQ(run("expect control 100 text Press\n"
                "expect control 0x64 visible\n"
                "expect control 100 enabled\n"
                "expect control 101 hidden\n"
                "expect control 102 disabled\n"
                "expect control 103 text \"\"\n"
                "tap control 100\n"
                "expect control 103 text clicked\n"
                "key enter\n"
                "expect control 103 text \"key 13\"\n"
                "key up\n"
                "expect control 103 text \"key 38\"\n"
                "type \"ab c\"\n"
                "expect control 0x68 text \"ab c\"\n"),
            "");
}

TEST_F(UiCommands, FailuresSayWhatWasFound) {
  struct Case {
    const char* line;
    const char* message;
  };
  // Control 999 appears twice to check two parts of one message: the refusal, and the list of
  // controls that do exist. The lines share one booted device, which works because a line that
  // fails leaves the controls as the next case expects them.
  const Case cases[] = {
      {"expect control 100 text Other", "expected control 100 to show \"Other\", found \"Press\""},
      {"expect control 101 visible", "expected control 101 to be visible, found it hidden"},
      {"expect control 100 disabled", "expected control 100 to be disabled, found it enabled"},
      {"expect control 999 text x", "no control 999 in the foreground window"},
      {"expect control 999 text x", "100 Button, 101 Static, 102 Button"},
      {"expect control 103 position 2", "control 103 has no position"},
      {"expect control 103 items a b", "control 103 has no items"},
      {"expect control 100 sideways", "usage: expect control ID"},
      {"expect control twelve text x", "not a control id: \"twelve\""},
      {"tap control 101", "control 101 is hidden"},
      {"tap control 102", "control 102 is disabled"},
      {"tap item 100 0", "control 100 has no item 0"},
      {"select 100 1", "control 100 is no drop-down list"},
      {"key jump", "no key \"jump\" (keys: enter, escape, tab"},
      {"expect played \\Windows\\Rings\\Ring1.wav", "found nothing played"},
  };
  for (const Case& c : cases) {
    const std::string errors = run(std::string(c.line) + "\n");
    EXPECT_NE(errors.find(c.message), std::string::npos) << c.line << "\n" << errors;
  }
}

TEST_F(UiCommands, MenusAreReadAndChosenByTheirLabels) {
  // `beta` in lower case finds `Beta` with its shortcut, and the probe answers with the item's
  // command value, 202.
  EXPECT_EQ(run("tap control 105\n"
                "expect menu Alpha Beta\n"
                "menu choose beta\n"
                "expect control 103 text \"menu 202\"\n"),
            "");
  // The failed expectation leaves the menu open, and so does the choice of an unknown label after
  // it. The later choice of Alpha depends on both.
  std::string errors = run("tap control 105\nexpect menu Alpha Gamma\n");
  EXPECT_NE(errors.find("expected the open menu to hold \"Alpha\" \"Gamma\", found \"Alpha\" "
                        "\"Beta\""),
            std::string::npos)
      << errors;
  errors = run("menu choose Gamma\n");
  EXPECT_NE(errors.find("Gamma"), std::string::npos) << errors;
  EXPECT_EQ(run("menu choose Alpha\nexpect control 103 text \"menu 201\"\n"), "");
  // Choosing Alpha closed the menu, so the same kind of expectation now reports that there is
  // none.
  errors = run("expect menu Alpha\n");
  EXPECT_NE(errors.find("expected an open menu, found none"), std::string::npos) << errors;
}

// With no pop-up menu open, `menu choose` taps a button of the menu bar; its menu then opens.
TEST_F(UiCommands, MenuChooseReachesTheMenuBarToo) {
  // Task is a button of the menu bar. Choosing it opens a menu, and the second choice goes to that
  // menu, whose command makes the probe write `options`.
  EXPECT_EQ(run("menu choose Task\n"
                "expect menu Options... Exit\n"
                "menu choose Options...\n"
                "expect control 103 text options\n"),
            "");
  const std::string errors = run("menu choose Settings\n");
  EXPECT_NE(errors.find("Settings"), std::string::npos) << errors;
}

TEST_F(UiCommands, UiDumpWritesTheTreeAsJson) {
  ppc::test::TempDir dir;
  const std::string file = (dir.path() / "ui.json").string();
  // The button is tapped before the dump so that the file has a changed label to show. The path is
  // quoted in case the temporary directory has a space in it.
  ASSERT_EQ(run("tap control 100\nui dump \"" + file + "\"\n"), "");
  std::ifstream in(file);
  // Parsing throws on malformed text, which fails the test before any field is read.
  const nlohmann::json tree = nlohmann::json::parse(in);
  EXPECT_EQ(tree["screen"]["width"], 240);
  const nlohmann::json* probe = nullptr;
  for (const auto& w : tree["windows"])
    if (w["class"] == "UiTreeProbe") probe = &w;
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ((*probe)["foreground"], true);
  // The foreground window is named by its handle, so a reader of the file can find it in the list.
  EXPECT_EQ(tree["foreground"], (*probe)["handle"]);
  const auto& children = (*probe)["children"];
  ASSERT_EQ(children.size(), 6u);
  EXPECT_EQ(children[0]["id"], 100);
  EXPECT_EQ(children[0]["text"], "Press");
  // Positions are in screen coordinates: the window's top at 26 plus the button's offset of 10.
  EXPECT_EQ(children[0]["rect"]["y"], 36);
  EXPECT_EQ(children[1]["visible"], false);
  EXPECT_EQ(children[2]["enabled"], false);
  EXPECT_EQ(children[3]["text"], "clicked");
}

TEST_F(UiCommands, ExpectPlayedNamesWhatThePlayerPlayed) {
  // The inner quotes are escaped for the script, so the player receives a path that is itself in
  // quotes. The expectation has no quotes and uses lower case, so neither makes a difference to
  // the match.
  EXPECT_EQ(run("start \\Windows\\wmplayer.exe \"\\\"\\Windows\\Rings\\Ring1.wav\\\"\"\n"
                "wait 1s\n"
                "expect played \\windows\\rings\\ring1.wav\n"),
            "");
  // Ring1 was played by the script before, on the same device, and is still listed. A file that
  // could not be opened is listed as well, with the reason.
  const std::string errors =
      run("start \\Windows\\wmplayer.exe \\Windows\\Rings\\None.wav\n"
          "wait 1s\n"
          "expect played \\Windows\\Rings\\Ring2.wav\n");
  EXPECT_NE(errors.find("found \"\\Windows\\Rings\\Ring1.wav\", \"\\Windows\\Rings\\None.wav\" "
                        "(not played: cannot open the file)"),
            std::string::npos)
      << errors;
}

}  // namespace
