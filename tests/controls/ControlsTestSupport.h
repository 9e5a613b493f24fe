// Driving a program that sits in a modal loop: the test starts a body as a simulated process,
// lets the device run until a message box is up, pulls levers and waits for the body's end.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "controls/MessageBoxLevers.h"
#include "kernel/Device.h"
#include "support/TestDevice.h"
#include "user/WindowManager.h"

namespace ppc::test {

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override { device = make_device(); }

  // Starts `body` as a simulated process; it runs when the device does.
  DWORD start(std::function<DWORD()> body) {
    const DWORD pid = device->spawn(u"\\Windows\\boxes.exe", u"", std::move(body));
    EXPECT_NE(pid, 0u);
    return pid;
  }

  // Runs the device until `count` message boxes are open. Returns the topmost one.
  controls::MessageBoxInfo wait_for_box(std::size_t count = 1) {
    auto result = device->run_until(
        [&] { return controls::open_message_boxes(*device).size() >= count; }, 10'000);
    EXPECT_TRUE(result.ok()) << "no message box came up: " << result.report;
    device->run_until_idle();
    auto boxes = controls::open_message_boxes(*device);
    return boxes.empty() ? controls::MessageBoxInfo{} : boxes.front();
  }

  // Runs the device until the process has ended; returns its exit code.
  DWORD wait_for_exit(DWORD pid) {
    auto result = device->run_until(
        [&] {
          auto info = device->process_info(pid);
          return info && info->ended;
        },
        10'000);
    EXPECT_TRUE(result.ok()) << "the program did not end: " << result.report;
    auto info = device->process_info(pid);
    return info ? info->exit_code : STILL_ACTIVE;
  }

  void tap_centre(const RECT& r) {
    device->windows().tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }

  std::unique_ptr<kernel::Device> device;
};

}  // namespace ppc::test
