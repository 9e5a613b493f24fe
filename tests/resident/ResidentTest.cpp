// The resident program on a booted device: single instance, the timer schedule, the icon
// callbacks, the quick menu, the network error box, the alarm page automation and the end.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "controls/MessageBoxLevers.h"
#include "kernel/Text.h"
#include "ppc/user.h"
#include "registry/Registry.h"
#include "shell/Boot.h"
#include "shell/Shell.h"
#include "support/TestDevice.h"
#include "user/WindowManager.h"

namespace {

using ppc::kernel::Device;

// Both the id the shell keeps the icon under and the number of its callback message, so a tap on
// it is posted as message 3001 with wParam 3001.
constexpr UINT kIconMain = 3001;

struct Booted {
  std::unique_ptr<Device> device;
  DWORD pid = 0;  // the resident program started at boot
};

// Boots a device and finds the resident program among its processes. It checks with EXPECT because
// ASSERT can't be used in a function that returns a value; a failed start therefore comes back
// with pid 0.
Booted boot_with_resident() {
  Booted booted;
  booted.device = ppc::test::make_device();
  std::string error;
  EXPECT_TRUE(ppc::shell::boot_device(*booted.device, error)) << error;
  // Gives the programs started by the boot 100 ms of device time before the process list is read.
  EXPECT_TRUE(booted.device->run_for(100).ok());
  for (const auto& p : booted.device->processes())
    if (ppc::kernel::equal_folded(p.path, u"\\Windows\\kivoplus.exe") && !p.ended)
      booted.pid = p.id;
  EXPECT_NE(booted.pid, 0u) << "the resident program was not started at boot";
  return booted;
}

// Null while the program has no main window; the tests use that as the sign that no instance is
// up.
HWND main_window(Device& device) { return device.windows().find_window(u"__KIVOPLUS__"); }

// Posts a message to the main window as another program (the plug-in) does.
void post_to_main(Device& device, UINT message, WPARAM wParam, LPARAM lParam) {
  // The post has to come from a process on the device, so a small program is spawned for it. Its
  // exit code is 0 only if the window was found and the message was queued.
  DWORD pid = device.spawn(u"\\Windows\\poster.exe", u"", [=] {
    HWND target = FindWindowW(u"__KIVOPLUS__", nullptr);
    return target && PostMessageW(target, message, wParam, lParam) ? DWORD{0} : DWORD{1};
  });
  // Running for 0 ms lets the poster finish without moving the clock. What the message sets off
  // may still be pending, so callers run the device again before they check.
  ASSERT_TRUE(device.run_for(0).ok());
  ASSERT_EQ(device.process_info(pid)->exit_code, 0u);
}

// Counts starts over the whole trace, so the number only grows during a test. The path is compared
// without regard to case, the command line exactly; an empty command line accepts any.
std::size_t launches_of(Device& device, const std::string& path, const std::string& cmdline = "") {
  std::size_t n = 0;
  for (const auto& e : device.trace().events_of("process.start"))
    if (ppc::kernel::equal_folded(ppc::kernel::to_utf16(e.field("path")),
                                  ppc::kernel::to_utf16(path)) &&
        (cmdline.empty() || e.field("cmdline") == cmdline))
      ++n;
  return n;
}

std::string registry_text(Device& device) {
  auto text = device.registry().export_all();
  return text.ok() ? text.value() : "";
}

}  // namespace

TEST(Resident, SecondStartActivatesTheFirstAndEndsWithoutWriting) {
  Booted b = boot_with_resident();
  Device& device = *b.device;
  // Whatever the first instance writes in its first second falls before the snapshot and can't be
  // mistaken for a write by the second start.
  ASSERT_TRUE(device.run_for(1000).ok());
  const std::string before = registry_text(device);
  DWORD second = device.start_program(u"\\Windows\\kivoplus.exe", u"");
  ASSERT_NE(second, 0u);
  ASSERT_TRUE(device.run_for(10).ok());
  auto info = device.process_info(second);
  ASSERT_TRUE(info->ended);
  EXPECT_EQ(info->exit_code, 0u);
  EXPECT_FALSE(device.process_info(b.pid)->ended);
  EXPECT_EQ(registry_text(device), before);
}

TEST(Resident, StartWhileThePreviousInstanceEndsRetriesAndGivesUpAfterFiveTries) {
  // Each case runs the new instance for 3000 ms. A mutex held for 1200 ms is free within that time
  // and the program stays; one held for 10000 ms outlasts it, so the program must have ended by
  // itself.
  struct Case {
    DWORD holdMs;
    bool becomesInstance;
  };
  for (const Case c : {Case{1200, true}, Case{10'000, false}}) {
    auto device = ppc::test::make_device();
    // Static, so the lambda can read it without a capture when the spawned program runs; it is set
    // anew for each case before the spawn.
    static DWORD hold;
    hold = c.holdMs;
    // An instance that is ending: it still holds the mutex, its window is gone.
    device->spawn(u"\\Windows\\ending.exe", u"", [] {
      // FALSE leaves the mutex unowned: what counts is that the name exists, which lasts until
      // this process ends after its sleep.
      CreateMutexW(nullptr, FALSE, u"__KIVOPLUS__");
      Sleep(hold);
      return DWORD{0};
    });
    // The ending instance must have created the mutex before the resident program starts, or there
    // would be nothing to wait for.
    ASSERT_TRUE(device->run_for(1).ok());
    DWORD pid = device->start_program(u"\\Windows\\kivoplus.exe", u"");
    ASSERT_TRUE(device->run_for(3000).ok());
    auto info = device->process_info(pid);
    if (c.becomesInstance) {
      EXPECT_FALSE(info->ended);
      EXPECT_NE(main_window(*device), nullptr);
    } else {
      EXPECT_TRUE(info->ended);
      EXPECT_EQ(info->exit_code, 0u);
      EXPECT_EQ(main_window(*device), nullptr);
    }
  }
}

namespace {

// Watches the main window's timers from outside, as a subclassing program would.
std::mutex timersLock;
std::vector<std::pair<std::uint64_t, UINT_PTR>> timers;
// Set by the watcher program when it swaps the procedure. Each message is passed on to it, so the
// resident program still acts on its timers while they are recorded.
WNDPROC originalMain = nullptr;

LRESULT RecordTimers(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    // The lock covers only the append and is released before the message is passed on, so it isn't
    // held while the program handles its timer.
    std::lock_guard lock(timersLock);
    timers.emplace_back(GetTickCount(), wParam);
  }
  return CallWindowProcW(originalMain, window, message, wParam, lParam);
}

}  // namespace

TEST(Resident, TimersStartAfterEightSecondsAndTheHookThreadStartsOnce) {
  auto device = ppc::test::make_device();
  DWORD pid = device->start_program(u"\\Windows\\kivoplus.exe", u"");
  // The program creates its window while the clock stands still, so the time read next is the base
  // for the whole schedule and the watcher can find the window.
  ASSERT_TRUE(device->run_for(0).ok());
  const std::uint64_t created = device->clock().now_ms();
  device->spawn(u"\\Windows\\watcher.exe", u"", [] {
    HWND main = FindWindowW(u"__KIVOPLUS__", nullptr);
    originalMain = reinterpret_cast<WNDPROC>(
        SetWindowLongW(main, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordTimers)));
    return DWORD{0};
  });
  ASSERT_TRUE(device->run_for(60'000).ok());
  std::vector<std::pair<std::uint64_t, UINT_PTR>> seen;
  {
    std::lock_guard lock(timersLock);
    seen = timers;
  }
  ASSERT_GE(seen.size(), 3u);
  // Timer 915 comes first, and the other two are measured from it. In the 52 s left of the minute
  // a 2 s timer fires 26 times and a 1 s timer 52 times, counting the tick due exactly at the end.
  EXPECT_EQ(seen[0], (std::pair<std::uint64_t, UINT_PTR>{created + 8000, 915}));
  std::size_t status = 0, watch = 0;
  for (const auto& [t, id] : seen) {
    if (id == 913) {
      EXPECT_EQ((t - created - 8000) % 2000, 0u) << t;
      ++status;
    }
    if (id == 912) {
      EXPECT_EQ((t - created - 8000) % 1000, 0u) << t;
      ++watch;
    }
    EXPECT_NE(id, 911u);  // the phone window is never hooked here
  }
  EXPECT_EQ(status, 26u);  // 10 s, 12 s, ... 60 s
  EXPECT_EQ(watch, 52u);   // 9 s ... 60 s
  // Threads of the program: its first thread, the hook thread once, the line-status thread once.
  std::size_t threads = 0;
  // A hook thread started again by later status ticks would push this count past three, since each
  // start leaves its own trace event.
  for (const auto& e : device->trace().events_of("thread.start"))
    if (e.field("pid") == std::to_string(pid)) ++threads;
  EXPECT_EQ(threads, 3u);
}

TEST(Resident, IconCallbacksActOnlyOnATapExceptTheForwardIcon) {
  Booted b = boot_with_resident();
  Device& device = *b.device;
  // The wParam carries the icon id and the lParam the mouse message. These two come before the
  // real taps because the launch counts are cumulative, and zero can only be checked first.
  post_to_main(device, 3010, 0x3109, WM_LBUTTONUP);  // calculator: not a tap
  post_to_main(device, 3013, 0x310B, WM_MOUSEMOVE);  // notes: not a tap
  ASSERT_TRUE(device.run_for(100).ok());
  EXPECT_EQ(launches_of(device, "\\Windows\\calc.exe"), 0u);
  EXPECT_EQ(launches_of(device, "\\Windows\\notes.exe"), 0u);
  post_to_main(device, 3011, 0x3102, WM_LBUTTONUP);    // forward: every event
  post_to_main(device, 3010, 0x3109, WM_LBUTTONDOWN);  // calculator: a tap
  post_to_main(device, 3007, 0x3108, WM_LBUTTONDOWN);  // File Explorer
  ASSERT_TRUE(device.run_for(100).ok());
  // The command line is compared too, because the alarm icon starts the same ctlpnl.exe with 16 in
  // place of 20.
  EXPECT_EQ(launches_of(device, "\\Windows\\ctlpnl.exe", "cplmain.cpl,20,1"), 1u);
  EXPECT_EQ(launches_of(device, "\\Windows\\calc.exe"), 1u);
  EXPECT_EQ(launches_of(device, "\\Windows\\fexplore.exe"), 1u);
}

TEST(Resident, MainIconTogglesTheQuickMenu) {
  Booted b = boot_with_resident();
  Device& device = *b.device;
  auto* shell = ppc::shell::Shell::of(device);
  ASSERT_NE(shell, nullptr);
  auto icon = shell->icon(kIconMain);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->resource_id, std::optional<WORD>(101));
  post_to_main(device, 3001, kIconMain, WM_LBUTTONDOWN);
  ASSERT_TRUE(device.run_for(10).ok());
  HWND menu = device.windows().find_window(u"MOBRAAOMenu");
  ASSERT_NE(menu, nullptr);
  auto info = device.windows().info(menu);
  // The box spans x 100 to 240 and y 154 to 294.
  EXPECT_EQ(info->rect.left, 100);
  EXPECT_EQ(info->rect.top, 154);
  EXPECT_EQ(info->rect.right - info->rect.left, 140);
  EXPECT_EQ(info->rect.bottom - info->rect.top, 140);
  EXPECT_TRUE(info->visible);
  post_to_main(device, 3001, kIconMain, WM_LBUTTONDOWN);
  ASSERT_TRUE(device.run_for(10).ok());
  EXPECT_EQ(device.windows().find_window(u"MOBRAAOMenu"), nullptr);
}

TEST(Resident, CancelOnTheNetworkErrorBoxLeavesTheStateUnknown) {
  Booted b = boot_with_resident();
  Device& device = *b.device;
  post_to_main(device, 1624, 0, 0);
  ASSERT_TRUE(device.run_for(10).ok());
  auto boxes = ppc::controls::open_message_boxes(device);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            u"Unable to access the network. Try divert call later, or disconnect data connection "
            u"and try again.");
  EXPECT_EQ(boxes[0].caption, u"Kivo Plus for Mobra");
  std::string error;
  ASSERT_TRUE(ppc::controls::answer_message_box(device, "Cancel", &error)) << error;
  ASSERT_TRUE(device.run_for(10).ok());
  auto key = device.registry().open_key(
      ppc::registry::Registry::root(ppc::registry::Root::CurrentUser), u"Software\\Kivo\\KivoPlus");
  ASSERT_TRUE(key.ok());
  auto value = device.registry().query_value(key.value(), u"fwdProfile");
  ASSERT_TRUE(value.ok());
  // The DWORD 255, low byte first. It differs from 0xFFFFFFFF, which would be four bytes of 255.
  EXPECT_EQ(value.value().data, (std::vector<std::uint8_t>{255, 0, 0, 0}));
}

TEST(Resident, AlarmIconTapsTheClockPageControl) {
  Booted b = boot_with_resident();
  Device& device = *b.device;
  post_to_main(device, 3002, 0x3100, WM_LBUTTONDOWN);
  // Two seconds of device time cover both the launch of the clock page and the tap that follows
  // once it is up.
  ASSERT_TRUE(device.run_for(2000).ok());
  EXPECT_EQ(launches_of(device, "\\Windows\\ctlpnl.exe", "cplmain.cpl,16,1"), 1u);
  auto taps = device.trace().events_of("app.ctlpnl.tap");
  ASSERT_FALSE(taps.empty());
  HWND dialog = nullptr;
  for (const auto& w : device.windows().top_level_windows())
    if (w.class_name == u"Dialog" && w.visible) dialog = w.handle;
  ASSERT_NE(dialog, nullptr);
  HWND control = nullptr;
  std::optional<ppc::user::WindowInfo> control_info;
  for (const auto& w : device.windows().top_level_windows())
    if (w.class_name == u"Dialog" && w.visible) {
      // GetDlgItem is called from a program on the device. Capturing by reference works because
      // the run for 0 ms completes the probe before the loop moves on.
      DWORD pid = device.spawn(u"\\Windows\\probe.exe", u"", [&] {
        control = GetDlgItem(w.handle, 40640);
        return DWORD{0};
      });
      ASSERT_TRUE(device.run_for(0).ok());
      (void)pid;
      // Several dialogs may be visible; the one wanted is the first that contains control 40640.
      if (control) break;
    }
  ASSERT_NE(control, nullptr);
  control_info = device.windows().info(control);
  ASSERT_TRUE(control_info);
  const LONG client_height = control_info->rect.bottom - control_info->rect.top;
  EXPECT_EQ(taps.back().field("id"), "40640");
  EXPECT_EQ(taps.back().field("x"), "80");
  // The control has no frame of its own here, so its client height is its window height.
  EXPECT_EQ(taps.back().field("y"), std::to_string(client_height - 10));
}

TEST(Resident, ClosingTheMainWindowEndsTheProgramCleanly) {
  Booted b = boot_with_resident();
  Device& device = *b.device;
  // After 20 s the timers are running and the phone window is hooked, so the close has to undo a
  // fully started program.
  ASSERT_TRUE(device.run_for(20'000).ok());
  auto* shell = ppc::shell::Shell::of(device);
  // The icon must be there beforehand, or its absence after the close would prove nothing.
  ASSERT_TRUE(shell->icon(kIconMain));
  ASSERT_TRUE(device.windows().post_close(main_window(device)));
  ASSERT_TRUE(device.run_for(100).ok());
  auto info = device.process_info(b.pid);
  EXPECT_TRUE(info->ended);
  EXPECT_EQ(info->exit_code, 0u);
  EXPECT_FALSE(shell->icon(kIconMain));
  EXPECT_EQ(main_window(device), nullptr);
}
