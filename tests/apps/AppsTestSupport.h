// Starting the platform programs on a test device and waiting for their windows.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "kernel/Device.h"
#include "support/TestDevice.h"
#include "user/WindowManager.h"

namespace ppc::test {

class AppsTest : public ::testing::Test {
 protected:
  void SetUp() override { device = make_device(); }

  DWORD start(std::u16string_view program, std::u16string_view command_line = u"") {
    std::string error;
    const DWORD pid = device->start_program(program, command_line, &error);
    EXPECT_NE(pid, 0u) << error;
    return pid;
  }

  // Runs the device until a top-level window of that class (and title) exists and the device
  // is idle; null when none came.
  HWND wait_for_window(std::u16string_view class_name,
                       std::optional<std::u16string_view> title = std::nullopt) {
    auto result = device->run_until(
        [&] { return device->windows().find_window(class_name, title) != nullptr; }, 10'000);
    EXPECT_TRUE(result.ok()) << "no window came up: " << result.report;
    device->run_until_idle();
    return device->windows().find_window(class_name, title);
  }

  bool ended(DWORD pid) {
    auto info = device->process_info(pid);
    return info && info->ended;
  }

  DWORD wait_for_exit(DWORD pid) {
    auto result = device->run_until([&] { return ended(pid); }, 10'000);
    EXPECT_TRUE(result.ok()) << "the program did not end: " << result.report;
    auto info = device->process_info(pid);
    return info ? info->exit_code : STILL_ACTIVE;
  }

  int running(std::u16string_view path) {
    int count = 0;
    for (const auto& p : device->processes())
      if (!p.ended && p.path == path) ++count;
    return count;
  }

  std::unique_ptr<kernel::Device> device;
};

}  // namespace ppc::test
