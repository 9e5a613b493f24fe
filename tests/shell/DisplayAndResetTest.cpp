// The display's orientation through ChangeDisplaySettingsEx (the test call, the change, what
// is refused) and the soft reset through KernelIoControl: every program ends, the registry and
// the files stay, and the device boots again with its Startup programs.
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "fs/FileSystem.h"
#include "gdi/Gdi.h"
#include "hw/HardwareLevers.h"
#include "kernel/Device.h"
#include "ppc/display.h"
#include "ppc/hal.h"
#include "ppc/registry.h"
#include "registry/Registry.h"
#include "support/TestDevice.h"
#include "user/WindowManager.h"

namespace {

// Holds the mode as the call left it, so a test can tell the fields that were written from those
// left alone.
struct Change {
  LONG result;
  DEVMODEW mode;
};

// One ChangeDisplaySettingsEx call from a program of the device.
Change change(ppc::kernel::Device& device, DWORD fields, DWORD orientation, DWORD flags,
              WORD size = sizeof(DEVMODEW)) {
  Change out{};
  ppc::test::run_in_process(device, [&] {
    DEVMODEW mode{};
    mode.dmSize = size;
    mode.dmFields = fields;
    mode.dmDisplayOrientation = orientation;
    // A marker that is no answer to the orientation query; it survives unless the call fills this
    // field in.
    mode.dmDisplayQueryOrientation = 0xDEAD;
    out.result = ChangeDisplaySettingsEx(nullptr, &mode, nullptr, flags, nullptr);
    out.mode = mode;
    return 0u;
  });
  // Lets the shell handle the change before the caller looks at its windows.
  EXPECT_TRUE(device.run_until_idle().ok());
  return out;
}

}  // namespace

TEST(Display, TheTestCallReportsAndTheResetCallTurnsTheScreen) {
  auto device = ppc::test::make_booted_device();
  ASSERT_TRUE(device);
  // 77 is no valid orientation. With CDS_TEST the field is an output, so it is overwritten with
  // the current value and not judged.
  Change now = change(*device, DM_DISPLAYORIENTATION, 77, CDS_TEST);
  EXPECT_EQ(now.result, DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(now.mode.dmDisplayOrientation, static_cast<DWORD>(DMDO_0));
  EXPECT_EQ(now.mode.dmDisplayQueryOrientation, 0xDEADu);  // not asked for
  Change offered = change(*device, DM_DISPLAYQUERYORIENTATION, 0, CDS_TEST);
  // The answer is a set of bits, one for each turned position on offer. DMDO_180 is absent, which
  // agrees with its refusal in the next test.
  EXPECT_EQ(offered.mode.dmDisplayQueryOrientation, static_cast<DWORD>(DMDO_90 | DMDO_270));

  const struct {
    DWORD dmdo;
    int angle;
    ppc::gdi::Size screen;
  } turns[] = {{DMDO_90, 90, {320, 240}}, {DMDO_270, 270, {320, 240}}, {DMDO_0, 0, {240, 320}}};
  // Each turn starts from the one before. Going from 90 to 270 keeps the size at 320 by 240, so
  // the size alone would not show it and the angle is checked too. All three turns are real
  // changes, while the CDS_TEST calls between them record nothing, hence exactly three events
  // below.
  for (const auto& t : turns) {
    EXPECT_EQ(change(*device, DM_DISPLAYORIENTATION, t.dmdo, CDS_RESET).result,
              DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(ppc::hw::display_orientation(*device), t.angle);
    EXPECT_EQ(device->gdi().screen_size(), t.screen) << t.angle;
    EXPECT_EQ(change(*device, DM_DISPLAYORIENTATION, 0, CDS_TEST).mode.dmDisplayOrientation,
              t.dmdo);
    // The shell's windows follow the screen.
    const auto bar = device->windows().info(device->windows().find_window(u"HHMenuBar"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->rect.right, t.screen.width) << t.angle;
    EXPECT_EQ(bar->rect.bottom, t.screen.height) << t.angle;
  }
  const auto traced = device->trace().events_of("display.orientation");
  ASSERT_EQ(traced.size(), 3u);
  EXPECT_EQ(traced[0].field("angle"), "90");
  EXPECT_EQ(traced[1].field("angle"), "270");
  EXPECT_EQ(traced[2].field("angle"), "0");
}

TEST(Display, WhatTheDisplayCannotDoChangesNothing) {
  auto device = ppc::test::make_booted_device();
  ASSERT_TRUE(device);
  // Each row spoils one part of a request that would otherwise turn the screen: the orientation,
  // the structure size, the fields or the flags. DMDO_90 in the structure does not count as a
  // request unless DM_DISPLAYORIENTATION is set in the fields.
  const struct {
    DWORD fields, orientation, flags;
    WORD size;
    LONG result;
  } refused[] = {
      {DM_DISPLAYORIENTATION, DMDO_180, CDS_RESET, sizeof(DEVMODEW), DISP_CHANGE_BADMODE},
      {DM_DISPLAYORIENTATION, 3, CDS_RESET, sizeof(DEVMODEW), DISP_CHANGE_BADMODE},
      {DM_DISPLAYORIENTATION, DMDO_90, CDS_RESET, 20, DISP_CHANGE_BADPARAM},
      {0, DMDO_90, CDS_RESET, sizeof(DEVMODEW), DISP_CHANGE_BADPARAM},
      {DM_DISPLAYQUERYORIENTATION, DMDO_90, CDS_RESET, sizeof(DEVMODEW), DISP_CHANGE_BADPARAM},
      {DM_DISPLAYORIENTATION, DMDO_90, 0x100, sizeof(DEVMODEW), DISP_CHANGE_BADFLAGS},
  };
  for (const auto& r : refused)
    EXPECT_EQ(change(*device, r.fields, r.orientation, r.flags, r.size).result, r.result);
  EXPECT_EQ(ppc::hw::display_orientation(*device), 0);
  EXPECT_EQ(device->gdi().screen_size(), (ppc::gdi::Size{240, 320}));
  EXPECT_TRUE(device->trace().events_of("display.orientation").empty());
  // Turning to where it already is tells nobody.
  EXPECT_EQ(change(*device, DM_DISPLAYORIENTATION, DMDO_0, CDS_RESET).result,
            DISP_CHANGE_SUCCESSFUL);
  EXPECT_TRUE(device->trace().events_of("display.orientation").empty());
  std::string error;
  // The hardware lever counts in degrees, not in DMDO values, and refuses the half turn too.
  EXPECT_FALSE(ppc::hw::set_display_orientation(*device, 180, error));
  EXPECT_NE(error.find("0, 90 or 270"), std::string::npos);
}

TEST(SoftReset, EveryProgramEndsAndTheDeviceBootsAgainKeepingItsData) {
  auto device = ppc::test::make_booted_device();
  ASSERT_TRUE(device);
  // The link starts with the length of its target in characters: \Windows\calc.exe has 17. It is
  // added after the first boot, so the calc counted below can only come from the second.
  ASSERT_EQ(device->files().put_file(u"\\Windows\\StartUp\\calc.lnk", "17#\\Windows\\calc.exe"),
            ERROR_SUCCESS);
  ppc::test::WindowProgram other(*device, {.title = u"Other", .visible = true});
  // Stays 99 because KernelIoControl does not return to the caller on a reboot; a 1 would mean
  // that the program ran on.
  DWORD result = 99;
  DWORD caller = device->spawn(u"\\Windows\\resetter.exe", u"", [&result] {
    HKEY key = nullptr;
    DWORD disposition = 0;
    RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Before", 0, nullptr, 0, 0, nullptr, &key,
                    &disposition);
    RegCloseKey(key);
    KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr);
    result = 1;  // never reached: the caller ends with the others
    return DWORD{0};
  });
  ASSERT_TRUE(device->run_for(2000).ok());
  EXPECT_EQ(result, 99u);
  EXPECT_EQ(ppc::hw::reboot_count(*device), 1);
  // Ended processes keep their entry, so process_info still answers for ids from before the reset.
  EXPECT_TRUE(device->process_info(caller)->ended);
  EXPECT_TRUE(device->process_info(other.pid())->ended);
  // Every program that ran before the reset has ended; the shell and the Startup programs run
  // again, in new processes.
  int running_calc = 0, running_shell = 0;
  for (const auto& p : device->processes()) {
    // Ids grow with each start and the caller was the last program started before the reset, so
    // only live processes of the second boot are counted.
    if (p.ended || p.id <= caller) continue;
    if (p.path == u"\\Windows\\calc.exe") ++running_calc;
    if (p.path == u"\\Windows\\explorer.exe") ++running_shell;
  }
  EXPECT_EQ(running_calc, 1);
  EXPECT_EQ(running_shell, 1);
  // One boot from make_booted_device and one from the reset.
  EXPECT_EQ(device->trace().events_of("boot").size(), 2u);
  EXPECT_TRUE(device->windows().find_window(u"DesktopExplorerWindow"));
  EXPECT_TRUE(device->windows().find_window(u"Calculator"));
  EXPECT_FALSE(device->windows().find_window(u"TestOwner"));
  // The registry and the files are kept.
  auto& registry = device->registry();
  EXPECT_TRUE(registry
                  .open_key(ppc::registry::Registry::root(ppc::registry::Root::CurrentUser),
                            u"Software\\Before")
                  .ok());
  EXPECT_TRUE(device->files().exists(u"\\Windows\\StartUp\\calc.lnk"));
}

TEST(SoftReset, OtherControlCodesAreRefused) {
  auto device = ppc::test::make_device();
  // Both results start with the values of a success, so the checks below fail if the call never
  // ran or its outcome was not stored.
  BOOL ok = TRUE;
  DWORD error = 0;
  ppc::test::run_in_process(*device, [&] {
    DWORD returned = 5;
    ok = KernelIoControl(0x01010040, nullptr, 0, nullptr, 0, &returned);
    // Read straight after the call, before another call can replace the error.
    error = GetLastError();
    EXPECT_EQ(returned, 0u);
    return 0u;
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_EQ(ppc::hw::reboot_count(*device), 0);
}
