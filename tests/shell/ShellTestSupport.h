// Helpers for the shell's tests: a booted device, a program with one window that records what
// it receives (an icon owner, a dialog), Shell_NotifyIcon run from a program, icons of one
// colour, and reading the screen.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gdi/Color.h"
#include "gdi/Surface.h"
#include "kernel/Device.h"
#include "ppc/shell.h"
#include "ppc/user.h"

namespace ppc::test {

// Which programs a test device has: only the platform's built-in ones (the shell among them),
// so that nothing but the test puts icons on the bar; or also every module of the build's
// module folder, as the default handset has them (the suite's resident program starts at boot).
enum class Programs { BuiltIn, Default };

// A fresh device, not booted.
std::unique_ptr<kernel::Device> make_shell_device(Programs programs = Programs::BuiltIn);
// A fresh device with the shell booted and settled (the bars painted, Today in front).
std::unique_ptr<kernel::Device> make_booted_device(Programs programs = Programs::BuiltIn);

struct Received {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  friend bool operator==(const Received&, const Received&) = default;
};

// A program with one top-level window that records every WM_COMMAND and every message from
// WM_USER up. Closing the window (WM_CLOSE) ends the program.
class WindowProgram {
 public:
  struct Options {
    std::u16string title = u"Owner";
    bool visible = false;    // shown, activated, over the Today screen
    bool ok_button = false;  // asks for the navigation bar's OK button (SHDoneButton)
  };
  WindowProgram(kernel::Device& device, Options options);

  HWND window() const { return window_; }
  DWORD pid() const { return pid_; }
  std::vector<Received> received() const;

 private:
  static LRESULT procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  kernel::Device& device_;
  Options options_;
  std::atomic<HWND> window_{nullptr};
  DWORD pid_ = 0;
  mutable std::mutex mutex_;
  std::vector<Received> received_;
};

// An icon of one colour (16 x 16 unless told), registered with the device's GDI as a resource
// loader would register it, with that resource id. Runs on the driver side.
HICON solid_icon(kernel::Device& device, gdi::Rgb colour, std::optional<WORD> resource_id = {},
                 int size = 16);

struct NotifyResult {
  BOOL ok;
  DWORD error;
};
// Calls Shell_NotifyIcon from a short-lived program of its own.
NotifyResult notify(kernel::Device& device, DWORD message, const NOTIFYICONDATAW& data);
// A record with the usual fields: owner, id, callback message and picture.
NOTIFYICONDATAW icon_record(HWND owner, UINT id, HICON picture, UINT callback = WM_USER + 7,
                            UINT flags = NIF_MESSAGE | NIF_ICON);

// The screen once the device is idle.
gdi::Surface screen(kernel::Device& device);
// The colour of the centre of the first icon with that id as the menu bar shows it, or null
// when the bar does not show it.
std::optional<gdi::Rgb> icon_colour(kernel::Device& device, UINT id);

}  // namespace ppc::test
