// The item's profile row: the phone profile list opens, and a new choice is written, announced
// to the resident program and applied to the device.
#include <gtest/gtest.h>

#include <string>

#include "TodayHarness.h"
#include "controls/UiTreeLevers.h"
#include "hw/HardwareLevers.h"
#include "support/TestDevice.h"
#include "user/WindowManager.h"

using namespace today_test;

TEST(PhoneProfileRow, ChoosingAnotherProfileSavesAnnouncesAndAppliesIt) {
  auto device = make_today_device();
  const char16_t* names[8] = {u"Normal", u"Silent", u"Outdoor", u"Meeting",
                              u"Loud",   u"Car",    u"User 1",  u"User 2"};
  for (int n = 0; n < 8; ++n) {
    // One digit is appended, giving P0 to P7, so this way of building the key holds only for n
    // below 10.
    const std::u16string key = u"P" + std::u16string(1, static_cast<char16_t>(u'0' + n));
    set_string(*device, u"Name", names[n], key);
    set_string(*device, u"Sound", u"Windows Default .wav", key);
    // Profile 2 alone gets volume 5 while the others get 1. Choosing it is therefore what can move
    // the master volume checked at the end.
    set_dword(*device, u"SYSVOL", n == 2 ? 5 : 1, key);
    set_dword(*device, u"PHNVOL", n == 2 ? 5 : 1, key);
    set_dword(*device, u"RINGTYPE", 0, key);
    set_dword(*device, u"VIBRATE", 0, key);
    set_dword(*device, u"CALLVIBRATE", 0, key);
  }
  // Start on profile 0, so that picking 2 is a real change.
  set_dword(*device, u"phnProfile", 0);
  TodayHost host(*device);
  host.query();
  const DWORD volumeBefore = ppc::hw::master_volume(*device);
  host.tap(200, 50);
  HWND dialog = device->windows().find_window(u"Dialog", std::u16string_view(u"Phone Profile"));
  ASSERT_NE(dialog, nullptr) << "the profile list did not open";
  std::string error;
  // One tap only selects row 2 of the list; the command posted below is what confirms it.
  ASSERT_TRUE(ppc::controls::tap_item(*device, 1051, 2, ppc::controls::Taps::One, error)) << error;
  ppc::test::run_in_process(*device, [dialog]() -> DWORD {
    // WM_COMMAND carries the control id in the low word, so 0x10000001 means id 1, IDOK, with
    // 0x1000 in the high word. It is posted so that the dialog's own message loop handles it.
    PostMessageW(dialog, WM_COMMAND, 0x10000001, 0);
    return 0;
  });
  host.settle();
  EXPECT_FALSE(device->windows().find_window(u"Dialog", std::u16string_view(u"Phone Profile")));
  EXPECT_EQ(dword_value(*device, u"phnProfile"), 2);
  const auto posted = host.posted();
  // Fatal on purpose, since the next check indexes the first element.
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].message, 1428u);
  EXPECT_NE(ppc::hw::master_volume(*device), volumeBefore) << "the chosen profile was not applied";
}
