// The small utility programs the Today item's shortcuts start: each opens its window with its
// icons on its file; the backlight dialog's control 12320 switches pages by a tap on its tabs at
// the bottom edge, addressed in the dialog's client coordinates; the newer Bluetooth control
// panel program is not on this handset.
#include <gtest/gtest.h>

#include "AppsTestSupport.h"
#include "apps/Programs.h"
#include "fs/FileSystem.h"
#include "ppc/shellapi.h"

namespace {

using ppc::test::AppsTest;

}  // namespace

TEST_F(AppsTest, EachUtilityOpensItsWindowAndCarriesItsIcon) {
  const struct {
    const char16_t* path;
    const char16_t* class_name;
    const char16_t* title;
  } programs[] = {
      {ppc::apps::kBackLightProgram, u"Dialog", u"Backlight"},
      {ppc::apps::kButtonLockProgram, u"ButtonLock", u"Button Lock"},
      {ppc::apps::kBluetoothSettingsProgram, u"BTSetting", u"Bluetooth"},
      {ppc::apps::kWlanManagerProgram, u"WLanMgr", u"WLAN"},
      {ppc::apps::kAddRingToneProgram, u"AddRingTone", u"Add Ringtone"},
  };
  for (const auto& p : programs) {
    const std::string label = ppc::kernel::to_utf8(p.path);
    EXPECT_TRUE(device->files().exists(p.path)) << label;
    UINT icons = 99;
    ppc::test::run_in_process(*device, [&] {
      icons = ExtractIconExW(p.path, -1, nullptr, nullptr, 0);
      return 0u;
    });
    EXPECT_EQ(icons, 1u) << label;
    const DWORD pid = start(p.path);
    HWND window = wait_for_window(p.class_name, p.title);
    ASSERT_NE(window, nullptr) << label;
    EXPECT_EQ(device->windows().foreground_window(), window) << label;
    device->windows().post_close(window);
    EXPECT_EQ(wait_for_exit(pid), 0u) << label;
  }
  EXPECT_FALSE(device->files().exists(u"\\Windows\\BTCplCE.exe"));
  EXPECT_FALSE(device->programs().resolve(u"\\Windows\\BTCplCE.exe"));
}

TEST_F(AppsTest, TheBacklightTabsTakeATapInTheDialogsCoordinates) {
  start(ppc::apps::kBackLightProgram);
  HWND dialog = wait_for_window(u"Dialog", u"Backlight");
  ASSERT_NE(dialog, nullptr);
  const struct {
    int x;
    int from_bottom;
    const char* tab;
  } taps[] = {{196, 30, "Brightness"}, {133, 30, "External Power"}, {10, 10, "Battery Power"}};
  for (const auto& t : taps) {
    ppc::test::run_in_process(*device, [&] {
      HWND control = GetDlgItem(dialog, 12320);
      EXPECT_NE(control, nullptr);
      RECT client{};
      GetClientRect(dialog, &client);
      const LPARAM point = MAKELPARAM(t.x, client.bottom - t.from_bottom);
      SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, point);
      SendMessageW(control, WM_LBUTTONUP, 0, point);
      return 0u;
    });
    const auto events = device->trace().events_of("backlight.tab");
    ASSERT_FALSE(events.empty()) << t.tab;
    EXPECT_EQ(events.back().field("tab"), t.tab);
  }
  // A tap above the tabs changes nothing.
  const std::size_t before = device->trace().events_of("backlight.tab").size();
  ppc::test::run_in_process(*device, [&] {
    SendMessageW(GetDlgItem(dialog, 12320), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(196, 60));
    return 0u;
  });
  EXPECT_EQ(device->trace().events_of("backlight.tab").size(), before);
}
