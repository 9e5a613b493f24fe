// Message boxes: the buttons of each type, answering by a tap and by the driver's lever, the
// owner disabled meanwhile, the caller's timers running on, closing rules, the trace and what
// the box draws.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "controls/MessageBoxIcons.h"
#include "gdi/Gdi.h"
#include "kernel/Text.h"
#include "ppc/dialogs.h"
#include "user/WindowManager.h"

using ppc::controls::answer_message_box;
using ppc::controls::open_message_boxes;
using ppc::test::ControlsTest;

namespace {

// Runs MessageBoxW inside processes started on a simulated device and checks the box from outside.
// Most tests follow one path: start a process whose exit code carries the result, wait for the
// box, inspect or answer it, then compare the exit code with the expected button id. Answers come
// from the stylus, the keys, a posted close or answer_message_box, which takes a button's label.
// The call blocks its process until the box ends, so a test that leaves a box open would never see
// the exit it waits for.
struct ButtonSet {
  UINT type;
  std::vector<int> ids;
  std::vector<std::u16string> texts;
};

const ButtonSet kButtonSets[] = {
    {MB_OK, {IDOK}, {u"OK"}},
    {MB_OKCANCEL, {IDOK, IDCANCEL}, {u"OK", u"Cancel"}},
    {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, {u"Abort", u"Retry", u"Ignore"}},
    {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, {u"Yes", u"No", u"Cancel"}},
    {MB_YESNO, {IDYES, IDNO}, {u"Yes", u"No"}},
    {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, {u"Retry", u"Cancel"}},
};

// Turns the window's destruction into WM_QUIT, which is what ends the GetMessageW loops of the
// tests that keep an owner alive after the box.
LRESULT plain_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, wparam, lparam);
}

HWND create_owner(const char16_t* title) {
  WNDCLASSW c{};
  c.lpfnWndProc = plain_procedure;
  // A class background given as a system colour index plus one needs no brush object. The repaint
  // test counts on this background being white.
  c.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
  c.lpszClassName = u"BoxOwner";
  RegisterClassW(&c);
  return CreateWindowExW(0, u"BoxOwner", title, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
}

// Both tick counters are raised in the started process and read by the test body, hence atomic.
std::atomic<int> g_ticks{0};

// Receives the ticks of a timer set with a window and no callback, which arrive as WM_TIMER
// messages.
LRESULT ticking_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_TIMER) {
    ++g_ticks;
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

std::atomic<int> g_thread_ticks{0};
// Callback for a timer that has no window. It runs only when some loop in the calling thread
// dispatches the timer's message.
void count_thread_tick(HWND, UINT, UINT_PTR, DWORD) { ++g_thread_ticks; }

}  // namespace

TEST_F(ControlsTest, EachButtonSetShowsItsButtonsAndAnswersWithThePressedOne) {
  for (const ButtonSet& set : kButtonSets) {
    // A fresh box is opened for each button, since one answer ends the box. MB_YESNOCANCEL, for
    // example, takes three rounds.
    for (std::size_t pressed = 0; pressed < set.ids.size(); ++pressed) {
      const DWORD pid = start([type = set.type] {
        return static_cast<DWORD>(MessageBoxW(nullptr, u"Choose one.", u"Buttons", type));
      });
      const auto box = wait_for_box();
      ASSERT_EQ(box.buttons.size(), set.ids.size()) << "type " << set.type;
      for (std::size_t i = 0; i < set.ids.size(); ++i) {
        EXPECT_EQ(box.buttons[i].id, set.ids[i]) << "type " << set.type;
        EXPECT_EQ(box.buttons[i].text, set.texts[i]) << "type " << set.type;
        if (i > 0) {
          EXPECT_LT(box.buttons[i - 1].rect.right, box.buttons[i].rect.left);
        }
      }
      std::string error;
      // The lever takes the label as UTF-8, while the table holds it as UTF-16.
      ASSERT_TRUE(answer_message_box(*device, ppc::kernel::to_utf8(set.texts[pressed]), &error))
          << error;
      // Waiting for the exit before the next round keeps wait_for_box from finding the box just
      // answered.
      EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(set.ids[pressed])) << "type " << set.type;
      EXPECT_TRUE(open_message_boxes(*device).empty());
    }
  }
}

TEST_F(ControlsTest, TheBoxIsAForegroundDialogTitledWithItsCaption) {
  const DWORD pid = start(
      [] { return static_cast<DWORD>(MessageBoxW(nullptr, u"Text", u"The caption", MB_OK)); });
  const auto box = wait_for_box();
  auto info = device->windows().info(box.window);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->class_name, u"Dialog");
  EXPECT_EQ(info->title, u"The caption");
  EXPECT_TRUE(info->visible);
  EXPECT_EQ(info->owner, nullptr);
  EXPECT_EQ(info->process_id, pid);
  EXPECT_EQ(device->windows().foreground_window(), box.window);
  EXPECT_EQ(box.text, u"Text");
  EXPECT_EQ(box.caption, u"The caption");
  // The box lies inside the screen and its parts inside the box.
  EXPECT_GE(info->rect.left, 0);
  // The screen is 240 wide and right is exclusive, so 240 itself is still inside.
  EXPECT_LE(info->rect.right, 240);
  for (const auto& b : box.buttons) {
    EXPECT_GE(b.rect.left, info->rect.left);
    EXPECT_LE(b.rect.bottom, info->rect.bottom);
  }
  EXPECT_GT(box.text_rect.top, info->rect.top);
  EXPECT_LT(box.text_rect.bottom, box.buttons[0].rect.top);
  // The label on the button is "OK"; the lever matches it without regard to case.
  ASSERT_TRUE(answer_message_box(*device, "ok"));
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDOK));
}

TEST_F(ControlsTest, ATapOnAButtonEndsTheBoxWithThatButtonsId) {
  const int expected[] = {IDABORT, IDRETRY, IDIGNORE};
  for (int index = 0; index < 3; ++index) {
    const DWORD pid = start([] {
      return static_cast<DWORD>(MessageBoxW(nullptr, u"Disk error.", u"Tap", MB_ABORTRETRYIGNORE));
    });
    const auto box = wait_for_box();
    ASSERT_EQ(box.buttons.size(), 3u);
    // The buttons are listed from left to right, so the index picks the same entry in expected.
    tap_centre(box.buttons[static_cast<std::size_t>(index)].rect);
    EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(expected[index]));
  }
}

TEST_F(ControlsTest, StylusLiftedOffTheButtonDoesNotAnswer) {
  const DWORD pid =
      start([] { return static_cast<DWORD>(MessageBoxW(nullptr, u"Sure?", u"Slide", MB_YESNO)); });
  const auto box = wait_for_box();
  const RECT yes = box.buttons[0].rect;
  device->windows().stylus_down((yes.left + yes.right) / 2, (yes.top + yes.bottom) / 2);
  // Lets the press reach the button before the stylus moves away, so that the release is judged
  // against a button already held down.
  device->run_until_idle();
  device->windows().stylus_up(yes.left + 2, box.text_rect.top + 2);  // on the text, off the button
  device->run_until_idle();
  ASSERT_EQ(open_message_boxes(*device).size(), 1u);
  // The box must still work after the abandoned press. Tapping the other button gives IDNO, so a
  // late answer from the first one would show up as IDYES.
  tap_centre(box.buttons[1].rect);
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDNO));
}

TEST_F(ControlsTest, TheOwnerIsDisabledWhileTheBoxIsUpAndActiveAgainAfter) {
  // The process stores its window here before it calls MessageBoxW, so the handle is set by the
  // time wait_for_box returns.
  std::atomic<HWND> owner{nullptr};
  const DWORD pid = start([&] {
    HWND window = create_owner(u"Owner");
    owner = window;
    const int answer = MessageBoxW(window, u"Save changes?", u"Owner test", MB_YESNO);
    // Back in the caller: the owner is usable and active again.
    if (!IsWindowEnabled(window)) return DWORD{100};
    if (GetForegroundWindow() != window) return DWORD{101};
    return static_cast<DWORD>(answer);
  });
  const auto box = wait_for_box();
  auto owner_info = device->windows().info(owner.load());
  ASSERT_TRUE(owner_info);
  EXPECT_FALSE(owner_info->enabled);
  EXPECT_EQ(device->windows().info(box.window)->owner, owner.load());
  // A tap on the owner beside the box is swallowed: the box stays and keeps the foreground.
  device->windows().tap(120, owner_info->rect.bottom - 2);
  device->run_until_idle();
  EXPECT_EQ(open_message_boxes(*device).size(), 1u);
  EXPECT_EQ(device->windows().foreground_window(), box.window);

  ASSERT_TRUE(answer_message_box(*device, "No"));
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDNO));
}

// The box has to put back the state it found rather than simply enable the owner when it ends.
// Exit code 0 means the window is still disabled.
TEST_F(ControlsTest, AnOwnerDisabledBeforeTheBoxStaysDisabled) {
  const DWORD pid = start([] {
    HWND window = create_owner(u"Owner");
    EnableWindow(window, FALSE);
    MessageBoxW(window, u"Note", u"Disabled owner", MB_OK);
    return IsWindowEnabled(window) ? DWORD{1} : DWORD{0};
  });
  wait_for_box();
  ASSERT_TRUE(answer_message_box(*device, "OK"));
  EXPECT_EQ(wait_for_exit(pid), 0u);
}

TEST_F(ControlsTest, TheCallersTimersKeepFiringWhileTheBoxIsUp) {
  // The counters are globals, so they start from zero here whatever ran earlier.
  g_ticks = 0;
  g_thread_ticks = 0;
  const DWORD pid = start([] {
    WNDCLASSW c{};
    c.lpfnWndProc = ticking_procedure;
    c.lpszClassName = u"Ticker";
    RegisterClassW(&c);
    HWND window = CreateWindowExW(0, u"Ticker", u"ticker", 0, 0, 0, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
    // With no callback, this timer's ticks go to ticking_procedure; the next one has no window and
    // calls count_thread_tick directly.
    SetTimer(window, 7, 100, nullptr);
    SetTimer(nullptr, 0, 250, count_thread_tick);
    // The process runs no message loop of its own, so both timers can only fire if the loop inside
    // MessageBoxW dispatches messages that are not for the box.
    return static_cast<DWORD>(MessageBoxW(nullptr, u"Waiting", u"Timers", MB_OK));
  });
  wait_for_box();
  // Ticks that came before the box was up are left out by counting from here.
  const int window_ticks = g_ticks;
  const int thread_ticks = g_thread_ticks;
  ASSERT_TRUE(device->run_for(1000).ok());
  // In 1000 ms a 100 ms timer is due 10 times, give or take one at the edges. The 250 ms timer is
  // due 4 times, and 3 are enough.
  EXPECT_GE(g_ticks - window_ticks, 9);
  EXPECT_LE(g_ticks - window_ticks, 11);
  EXPECT_GE(g_thread_ticks - thread_ticks, 3);
  EXPECT_EQ(open_message_boxes(*device).size(), 1u);
  ASSERT_TRUE(answer_message_box(*device, "OK"));
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDOK));
}

TEST_F(ControlsTest, TheTraceRecordsTheShowAndTheAnswer) {
  std::atomic<HWND> owner{nullptr};
  const DWORD pid = start([&] {
    owner = create_owner(u"Owner");
    return static_cast<DWORD>(MessageBoxW(owner, u"Delete the profile?", u"Kivo Plus",
                                          MB_YESNO | MB_ICONQUESTION | MB_TOPMOST));
  });
  wait_for_box();
  auto shows = device->trace().events_of("msgbox.show");
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_EQ(shows[0].field("text"), "Delete the profile?");
  EXPECT_EQ(shows[0].field("caption"), "Kivo Plus");
  // The type is recorded in hexadecimal with its flags combined: MB_YESNO 0x4, MB_ICONQUESTION
  // 0x20 and MB_TOPMOST 0x40000 make 0x40024.
  EXPECT_EQ(shows[0].field("type"), "0x40024");
  EXPECT_EQ(shows[0].field("pid"), std::to_string(pid));
  // The owner was created by the calling process itself, so both fields hold the same id.
  EXPECT_EQ(shows[0].field("owner_pid"), std::to_string(pid));
  // The answer is an event of its own and must not appear while the box is still waiting.
  EXPECT_TRUE(device->trace().events_of("msgbox.answer").empty());

  ASSERT_TRUE(answer_message_box(*device, "Yes"));
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDYES));
  auto answers = device->trace().events_of("msgbox.answer");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].field("text"), "Delete the profile?");
  EXPECT_EQ(answers[0].field("caption"), "Kivo Plus");
  EXPECT_EQ(answers[0].field("answer"), "Yes");
}

TEST_F(ControlsTest, ClosingTheBoxAnswersCancelOrOkAndNothingElse) {
  struct Case {
    UINT type;
    std::optional<int> closed;  // what WM_CLOSE answers; null: the box stays
  };
  // A set with a Cancel button closes as IDCANCEL, and a lone OK closes as IDOK. The two sets with
  // neither have no neutral answer, so the close is ignored.
  const Case cases[] = {{MB_OKCANCEL, IDCANCEL},    {MB_YESNOCANCEL, IDCANCEL},
                        {MB_RETRYCANCEL, IDCANCEL}, {MB_OK, IDOK},
                        {MB_YESNO, std::nullopt},   {MB_ABORTRETRYIGNORE, std::nullopt}};
  for (const Case& c : cases) {
    const DWORD pid = start([type = c.type] {
      return static_cast<DWORD>(MessageBoxW(nullptr, u"Close me", u"Close", type));
    });
    const auto box = wait_for_box();
    ASSERT_TRUE(device->windows().post_close(box.window));
    // The close is only posted, so it must be handled before the test can tell whether the box
    // stayed.
    device->run_until_idle();
    if (c.closed) {
      EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(*c.closed)) << "type " << c.type;
    } else {
      ASSERT_EQ(open_message_boxes(*device).size(), 1u) << "type " << c.type;
      // A box that ignored the close still blocks its process, so its first button is pressed to
      // finish the round.
      ASSERT_TRUE(answer_message_box(*device, ppc::kernel::to_utf8(box.buttons[0].text)));
      EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(box.buttons[0].id));
    }
  }
}

TEST_F(ControlsTest, EnterPressesTheDefaultButtonAndEscapeCancels) {
  DWORD pid = start([] {
    return static_cast<DWORD>(
        MessageBoxW(nullptr, u"Keys", u"Keys", MB_YESNOCANCEL | MB_DEFBUTTON2));
  });
  wait_for_box();
  // MB_DEFBUTTON2 makes the second button, No, the default. An Enter that ignored the flag would
  // press Yes and return IDYES.
  device->windows().key_down(VK_RETURN);
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDNO));

  pid =
      start([] { return static_cast<DWORD>(MessageBoxW(nullptr, u"Keys", u"Keys", MB_OKCANCEL)); });
  wait_for_box();
  // Escape gives the id of the Cancel button, although OK is the default here.
  device->windows().key_down(VK_ESCAPE);
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDCANCEL));
}

TEST_F(ControlsTest, TopmostBoxStaysAboveWindowsBroughtToTheFront) {
  const DWORD pid = start([] {
    return static_cast<DWORD>(MessageBoxW(nullptr, u"On top", u"Topmost", MB_OK | MB_TOPMOST));
  });
  const auto box = wait_for_box();
  // A second process brings its own window to the front and stays in a loop, so the ordering is
  // tested against a live competitor.
  const DWORD other = start([] {
    HWND window = create_owner(u"Later");
    SetForegroundWindow(window);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return DWORD{0};
  });
  device->run_until_idle();
  auto windows = device->windows().top_level_windows();
  ASSERT_FALSE(windows.empty());
  // The list starts with the window on top, so the box must still be its first entry.
  EXPECT_EQ(windows.front().handle, box.window);
  EXPECT_TRUE(windows.front().ex_style & WS_EX_TOPMOST);
  ASSERT_TRUE(answer_message_box(*device, "OK"));
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDOK));
  // Closing the window leads through WM_DESTROY to WM_QUIT, which ends the second process's loop
  // with exit code 0.
  device->windows().post_close(device->windows().find_window(u"BoxOwner"));
  EXPECT_EQ(wait_for_exit(other), 0u);
}

TEST_F(ControlsTest, BadArgumentsFailWithAClearError) {
  const DWORD pid = start([] {
    struct Bad {
      HWND owner;
      UINT type;
      DWORD error;
    };
    // Type 6 is one past MB_RETRYCANCEL, the last button set in the table above. In the second
    // case the button set is valid and the icon bits 0x50 are not, and in the third only the owner
    // handle is wrong.
    const Bad cases[] = {{nullptr, 6, ERROR_INVALID_PARAMETER},
                         {nullptr, MB_OK | 0x50, ERROR_INVALID_PARAMETER},
                         {reinterpret_cast<HWND>(0x4321), MB_OK, ERROR_INVALID_WINDOW_HANDLE}};
    for (const Bad& c : cases) {
      // Clears the error left by the previous case, which could otherwise pass for this one's.
      SetLastError(0);
      if (MessageBoxW(c.owner, u"x", u"y", c.type) != 0) return DWORD{1};
      if (GetLastError() != c.error) return DWORD{2};
    }
    return DWORD{0};
  });
  EXPECT_EQ(wait_for_exit(pid), 0u);
  // The arguments must be rejected before anything is shown, so not even a show event is recorded.
  EXPECT_TRUE(device->trace().events_of("msgbox.show").empty());
}

TEST_F(ControlsTest, TheLeverSaysWhyItCannotAnswer) {
  std::string error;
  EXPECT_FALSE(answer_message_box(*device, "OK", &error));
  EXPECT_EQ(error, "no message box is open");

  const DWORD pid = start(
      [] { return static_cast<DWORD>(MessageBoxW(nullptr, u"Really?", u"Lever", MB_YESNO)); });
  wait_for_box();
  // Cancel is a known label that this box lacks, while Maybe is no label of any box. The lever
  // reports the two differently, and neither attempt may end the box.
  EXPECT_FALSE(answer_message_box(*device, "Cancel", &error));
  EXPECT_EQ(error, "the message box \"Really?\" has no Cancel button (it has Yes, No)");
  EXPECT_FALSE(answer_message_box(*device, "Maybe", &error));
  EXPECT_NE(error.find("\"Maybe\" is no message box button"), std::string::npos) << error;
  ASSERT_TRUE(answer_message_box(*device, "YES"));
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDYES));
}

TEST_F(ControlsTest, AQuitMessageEndsTheBoxAndReachesTheCallersLoop) {
  const DWORD pid = start([] {
    // The timer fires from the box's own loop. It removes itself first, so the quit message is
    // posted just once.
    SetTimer(nullptr, 0, 200, [](HWND, UINT, UINT_PTR id, DWORD) {
      KillTimer(nullptr, id);
      PostQuitMessage(42);
    });
    // A box ended by a quit message returns 0, which is no button's id.
    if (MessageBoxW(nullptr, u"Quit soon", u"Quit", MB_OK) != 0) return DWORD{1};
    MSG msg;
    // GetMessageW returns 0 only for WM_QUIT. The box must therefore pass the message on after
    // taking it, with the 42 still in wParam.
    if (GetMessageW(&msg, nullptr, 0, 0) != 0) return DWORD{2};
    return static_cast<DWORD>(msg.wParam);
  });
  EXPECT_EQ(wait_for_exit(pid), 42u);
  EXPECT_TRUE(open_message_boxes(*device).empty());
  EXPECT_EQ(device->trace().events_of("msgbox.ended").size(), 1u);
}

TEST_F(ControlsTest, TheBoxDrawsItsCaptionIconTextAndButtons) {
  const DWORD pid = start([] {
    return static_cast<DWORD>(MessageBoxW(nullptr,
                                          u"The call could not be forwarded. Try again later.",
                                          u"Phone", MB_RETRYCANCEL | MB_ICONHAND));
  });
  const auto box = wait_for_box();
  const auto screen = device->gdi().screenshot();
  // Counts the pixels in a rectangle that satisfy a test; right and bottom are exclusive.
  auto count = [&](const RECT& r, auto&& wanted) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (wanted(screen.pixel(x, y))) ++n;
    return n;
  };
  // A limit of 96 on each channel accepts near-black as well as pure black, but not the caption
  // colour's or icon's bright parts.
  auto dark = [](ppc::gdi::Rgb c) {
    return ppc::gdi::red_of(c) < 96 && ppc::gdi::green_of(c) < 96 && ppc::gdi::blue_of(c) < 96;
  };
  // Dark text on the white box, inside the text area only.
  EXPECT_GT(count(box.text_rect, dark), 40);
  auto window = device->windows().info(box.window)->rect;
  // The caption bar across the top, in the caption colour.
  const COLORREF caption = device->gdi().access().sys_colors().colour(COLOR_ACTIVECAPTION);
  EXPECT_EQ(screen.pixel(window.right - 4, window.top + 3), ppc::gdi::to_rgb(caption));
  // The red stop sign left of the text.
  const RECT icon{window.left + 1, box.text_rect.top, box.text_rect.left, box.text_rect.top + 32};
  EXPECT_GT(
      count(icon, [](ppc::gdi::Rgb c) { return c == ppc::gdi::to_rgb(ppc::controls::kStopRed); }),
      100);
  // Each button is framed and labelled: dark pixels inside it.
  for (const auto& b : box.buttons) EXPECT_GT(count(b.rect, dark), 20);
  ASSERT_TRUE(answer_message_box(*device, "Cancel"));
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDCANCEL));
}

TEST_F(ControlsTest, WhatTheBoxCoveredIsRepaintedOnceItIsGone) {
  const DWORD pid = start([] {
    HWND owner = create_owner(u"Owner");
    MessageBoxW(owner, u"Covering the owner", u"Repaint", MB_OKCANCEL | MB_ICONASTERISK);
    // Keeps the owner alive after the answer, so that it can repaint what the box uncovered.
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return DWORD{0};
  });
  const auto box = wait_for_box();
  // The rectangle is read while the box still exists, because its window is gone after the answer.
  const RECT r = device->windows().info(box.window)->rect;
  ASSERT_TRUE(answer_message_box(*device, "Cancel"));
  device->run_until_idle();
  const auto screen = device->gdi().screenshot();
  int stale = 0;
  // The box lay wholly over the owner's white background, so a pixel of any other colour is left
  // over from the box.
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (screen.pixel(x, y) != 0xFFFFFFu) ++stale;
  EXPECT_EQ(stale, 0) << "pixels of the box left on the owner";
  device->windows().post_close(device->windows().find_window(u"BoxOwner"));
  EXPECT_EQ(wait_for_exit(pid), 0u);
}
