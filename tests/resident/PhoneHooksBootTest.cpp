// The phone hooks on a booted handset: the resident program hooks the phone program's windows a
// few seconds after its first status tick, the status tick then slows to its steady period, the
// hooks react to the real phone window's messages, and the phone gets its procedures back when
// the resident program ends.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "apps/PhoneLevers.h"
#include "hw/HardwareLevers.h"
#include "kernel/Text.h"
#include "registry/Registry.h"
#include "shell/Boot.h"
#include "support/TestDevice.h"
#include "telephony/TelephonyLevers.h"
#include "user/WindowManager.h"

namespace {

using ppc::kernel::Device;

const std::u16string kSuiteKey = u"Software\\Kivo\\KivoPlus";

ppc::registry::KeyId create_key(Device& device, const std::u16string& path) {
  auto key = device.registry().create_key(
      ppc::registry::Registry::root(ppc::registry::Root::CurrentUser), path);
  EXPECT_TRUE(key.ok());
  return key.value().id;
}

void set_dword(Device& device, const std::u16string& path, const std::u16string& name,
               DWORD value) {
  std::vector<std::uint8_t> bytes(4);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  EXPECT_TRUE(device.registry().set_value(create_key(device, path), name, REG_DWORD, bytes).ok());
}

std::optional<DWORD> get_dword(Device& device, const std::u16string& path,
                               const std::u16string& name) {
  auto key = device.registry().open_key(
      ppc::registry::Registry::root(ppc::registry::Root::CurrentUser), path);
  if (!key.ok()) return std::nullopt;
  auto value = device.registry().query_value(key.value(), name);
  if (!value.ok() || value.value().data.size() != 4) return std::nullopt;
  const auto& d = value.value().data;
  return DWORD(d[0]) | DWORD(d[1]) << 8 | DWORD(d[2]) << 16 | DWORD(d[3]) << 24;
}

std::unique_ptr<Device> boot() {
  auto device = ppc::test::make_device();
  std::string error;
  EXPECT_TRUE(ppc::shell::boot_device(*device, error)) << error;
  EXPECT_TRUE(device->run_for(100).ok());
  return device;
}

// Runs `body` as a short-lived program of its own on the device.
void as_program(Device& device, const std::function<void()>& body) {
  ppc::test::run_in_process(device, [&] {
    body();
    return DWORD{0};
  });
  ASSERT_TRUE(device.run_for(10).ok());
}

struct Procedures {
  LONG_PTR phone = 0;
  LONG_PTR child = 0;
  bool operator==(const Procedures&) const = default;
};

Procedures procedures_of_phone(Device& device) {
  Procedures p;
  as_program(device, [&] {
    HWND phone = FindWindowW(u"MSCprog", nullptr);
    p.phone = GetWindowLongW(phone, GWL_WNDPROC);
    p.child = GetWindowLongW(GetWindow(phone, GW_CHILD), GWL_WNDPROC);
  });
  return p;
}

// Watches the main window's timers from outside, as a subclassing program would.
std::mutex timersLock;
std::vector<std::pair<std::uint64_t, UINT_PTR>> timers;
WNDPROC originalMain = nullptr;

LRESULT RecordTimers(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    std::lock_guard lock(timersLock);
    timers.emplace_back(GetTickCount(), wParam);
  }
  return CallWindowProcW(originalMain, window, message, wParam, lParam);
}

// Another program's replacement on the phone window: it passes everything on.
WNDPROC belowOther = nullptr;
LRESULT OtherProgramsPhoneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(belowOther, window, message, wParam, lParam);
}

std::size_t forwarding_reports(Device& device, const std::string& lparam) {
  std::size_t n = 0;
  for (const auto& e : device.trace().events_of("app.cprog.forwarding"))
    if (e.field("lparam") == lparam) ++n;
  return n;
}

}  // namespace

TEST(PhoneHooksOnTheHandset, ThePhoneIsHookedAfterTheFirstTicksAndTheStatusTickSlowsDown) {
  auto device = boot();
  const Procedures unhooked = procedures_of_phone(*device);
  ASSERT_NE(unhooked.phone, 0);
  ASSERT_NE(unhooked.child, 0);
  as_program(*device, [] {
    HWND main = FindWindowW(u"__KIVOPLUS__", nullptr);
    originalMain = reinterpret_cast<WNDPROC>(
        SetWindowLongW(main, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordTimers)));
  });
  ASSERT_TRUE(device->run_for(9'000).ok());
  EXPECT_EQ(procedures_of_phone(*device), unhooked) << "hooked before the first status tick";
  ASSERT_TRUE(device->run_for(60'000).ok());
  const Procedures hooked = procedures_of_phone(*device);
  EXPECT_NE(hooked.phone, unhooked.phone);
  EXPECT_NE(hooked.child, unhooked.child);

  std::vector<std::uint64_t> fast, steady;
  {
    std::lock_guard lock(timersLock);
    for (const auto& [t, id] : timers) {
      if (id == 913) fast.push_back(t);
      if (id == 911) steady.push_back(t);
    }
  }
  // The fast tick runs from 10 s until the tick that sees the hook (the hook is in place two
  // polls after the first tick), then the steady tick takes over every 15 s.
  ASSERT_GE(fast.size(), 2u);
  ASSERT_LE(fast.size(), 3u);
  EXPECT_EQ(fast.front(), 10'000u);
  for (std::size_t i = 1; i < fast.size(); ++i) EXPECT_EQ(fast[i] - fast[i - 1], 2'000u);
  ASSERT_GE(steady.size(), 3u);
  EXPECT_EQ(steady.front(), fast.back() + 15'000);
  for (std::size_t i = 1; i < steady.size(); ++i) EXPECT_EQ(steady[i] - steady[i - 1], 15'000u);
  EXPECT_EQ(device->windows().foreground_window(),
            device->windows().find_window(u"DesktopExplorerWindow"));
}

TEST(PhoneHooksOnTheHandset, ThePhoneGetsItsProceduresBackWhenTheResidentProgramEnds) {
  auto device = boot();
  const Procedures unhooked = procedures_of_phone(*device);
  ASSERT_TRUE(device->run_for(20'000).ok());
  ASSERT_NE(procedures_of_phone(*device), unhooked);
  ASSERT_TRUE(device->windows().post_close(device->windows().find_window(u"__KIVOPLUS__")));
  ASSERT_TRUE(device->run_for(100).ok());
  EXPECT_EQ(procedures_of_phone(*device), unhooked);
  // The phone still answers its messages itself.
  as_program(*device, [] { SendMessageW(FindWindowW(u"MSCprog", nullptr), 32774, 2, 0); });
  EXPECT_EQ(forwarding_reports(*device, "0"), 1u);
  // The program started again hooks the same phone window anew.
  ASSERT_NE(device->start_program(u"\\Windows\\kivoplus.exe", u""), 0u);
  ASSERT_TRUE(device->run_for(20'000).ok());
  const Procedures again = procedures_of_phone(*device);
  EXPECT_NE(again.phone, unhooked.phone);
  EXPECT_NE(again.child, unhooked.child);
}

TEST(PhoneHooksOnTheHandset, APhoneProgramStartedAgainSinceTheHookIsLeftAloneAtExit) {
  auto device = boot();
  ASSERT_TRUE(device->run_for(20'000).ok());
  const HWND hooked = device->windows().find_window(u"MSCprog");
  std::string error;
  ASSERT_TRUE(ppc::apps::restart_phone(*device, error)) << error;
  const HWND fresh = device->windows().find_window(u"MSCprog");
  ASSERT_NE(fresh, hooked);
  // Another program subclasses the new phone window; the resident program's exit must not put
  // the old window's procedure on it.
  as_program(*device, [] {
    HWND phone = FindWindowW(u"MSCprog", nullptr);
    belowOther = reinterpret_cast<WNDPROC>(
        SetWindowLongW(phone, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&OtherProgramsPhoneProc)));
  });
  const Procedures before = procedures_of_phone(*device);
  ASSERT_EQ(before.phone, reinterpret_cast<LONG_PTR>(&OtherProgramsPhoneProc));
  ASSERT_TRUE(device->windows().post_close(device->windows().find_window(u"__KIVOPLUS__")));
  ASSERT_TRUE(device->run_for(100).ok());
  EXPECT_EQ(procedures_of_phone(*device), before);
  // The phone still takes calls.
  ASSERT_EQ(ppc::telephony::call_incoming(*device, u"5551234"), "");
  ASSERT_TRUE(device->run_for(1'000).ok());
  const auto steps = device->trace().events_of("app.cprog.call");
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.back().field("event"), "incoming");
}

TEST(PhoneHooksOnTheHandset, ForwardingChangedElsewhereDropsTheDivertProfileTheOwnChangeKeepsIt) {
  auto device = ppc::test::make_device();
  set_dword(*device, kSuiteKey, u"fwdProfile", 2);
  std::string error;
  ASSERT_TRUE(ppc::shell::boot_device(*device, error)) << error;
  ASSERT_TRUE(device->run_for(20'000).ok());
  ASSERT_EQ(get_dword(*device, kSuiteKey, u"fwdProfile"), 2u);
  as_program(*device, [] { SendMessageW(FindWindowW(u"MSCprog", nullptr), 32774, 1, 1); });
  EXPECT_EQ(get_dword(*device, kSuiteKey, u"fwdProfile"), 2u);
  as_program(*device, [] { SendMessageW(FindWindowW(u"MSCprog", nullptr), 32774, 1, 0); });
  EXPECT_EQ(get_dword(*device, kSuiteKey, u"fwdProfile"), 0xFFFFFFFFu);
  // Both reached the phone program itself.
  EXPECT_EQ(forwarding_reports(*device, "1"), 1u);
  EXPECT_EQ(forwarding_reports(*device, "0"), 1u);
}

TEST(PhoneHooksOnTheHandset, TheRadioReadyReportsAtBootReadTheNetworksForwardingOnce) {
  auto device = ppc::test::make_device();
  ppc::telephony::set_network_forwarding(*device, ppc::telephony::ForwardCondition::Unconditional,
                                         u"7700900123");
  std::string error;
  ASSERT_TRUE(ppc::shell::boot_device(*device, error)) << error;
  // The radio registers 20 s after boot and its services are ready 3 s later, each reported to
  // the phone window; only the second report asks for the forwarding read, which takes 5 s.
  ASSERT_TRUE(device->run_for(27'000).ok());
  ASSERT_EQ(device->trace().events_of("app.cprog.radio").size(), 2u);
  EXPECT_EQ(forwarding_reports(*device, "1"), 0u);
  ASSERT_TRUE(device->run_for(3'000).ok());
  // The line-status thread read the forwarding and told the phone it is on.
  EXPECT_EQ(forwarding_reports(*device, "1"), 1u);
  // Later reports ask for nothing more.
  as_program(*device, [] {
    HWND phone = FindWindowW(u"MSCprog", nullptr);
    PostMessageW(phone, 32775, 1, 0);
    PostMessageW(phone, 32775, 2, 0);
  });
  ASSERT_TRUE(device->run_for(10'000).ok());
  EXPECT_EQ(forwarding_reports(*device, "1"), 1u);
}

TEST(PhoneHooksOnTheHandset, AnAnsweredCallPulsesTheVibratorOnceWhenTheProfileAsksForIt) {
  auto device = boot();
  ASSERT_TRUE(device->run_for(20'000).ok());
  auto answered_call = [&] {
    as_program(*device, [] {
      HWND phone = FindWindowW(u"MSCprog", nullptr);
      HWND child = GetWindow(phone, GW_CHILD);
      PostMessageW(phone, WM_TIMER, 5, 0);
      PostMessageW(child, 1026, 0, 0);
      PostMessageW(child, 1026, 0, 0);
    });
    ASSERT_TRUE(device->run_for(3'000).ok());
  };
  answered_call();  // the first-run "Normal" profile asks for the pulse
  auto pulses = device->trace().events_of("vibrator");
  ASSERT_EQ(pulses.size(), 2u);  // on, then off
  EXPECT_EQ(pulses[0].field("state"), "on");
  EXPECT_EQ(pulses[1].field("ms"), "1500");
  EXPECT_EQ(ppc::hw::last_vibration_ms(*device), 1'500u);

  // A profile without it: the same call gives no pulse.
  set_dword(*device, kSuiteKey + u"\\P0", u"CALLVIBRATE", 0);
  as_program(*device, [] { PostMessageW(FindWindowW(u"__KIVOPLUS__", nullptr), 1428, 0, 0); });
  answered_call();
  EXPECT_EQ(device->trace().events_of("vibrator").size(), 2u);
  EXPECT_FALSE(ppc::hw::vibrator_on(*device));
}
