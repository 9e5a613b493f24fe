// A stand-in Today screen for the plug-in's tests: a program with a host window at the Today
// screen's place (0, 26) that answers the item's colour and watermark requests, loads
// mobratoday.dll and calls its exports, and a stand-in resident program window
// ("__KIVOPLUS__") that records what the item posts to it. The driver runs code on the host's
// thread with call(), taps the item in its client coordinates and reads the screen.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gdi/Surface.h"
#include "kernel/Device.h"
#include "ppc/today.h"
#include "ppc/user.h"

namespace today_test {

struct Posted {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  friend bool operator==(const Posted&, const Posted&) = default;
};

constexpr int kHostTop = 26;
constexpr COLORREF kTextColour = RGB(0, 0, 0);
constexpr COLORREF kLineColour = RGB(0, 0, 160);

class TodayHost {
 public:
  struct Options {
    bool resident = true;  // a window of class "__KIVOPLUS__" exists
    bool load = true;      // load the library and create the item at once
  };
  explicit TodayHost(ppc::kernel::Device& device) : TodayHost(device, Options{}) {}
  TodayHost(ppc::kernel::Device& device, Options options);
  ~TodayHost();

  // Runs `body` on the host's thread and waits for it.
  void call(const std::function<void()>& body);
  // Ordinal 240 with the host's item record (enabled unless told); the item window or null.
  HWND initialize(bool enabled = true);
  // The host's refresh query; the item's answer. The record's height is what the item left.
  LRESULT query();
  LRESULT send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0);
  // The options dialog as the Today settings show it: template 500 with ordinal 241, owned by
  // the host window. Its result, or -2 when the library has no such export.
  std::intptr_t run_options_dialog();

  // Stylus on the item, in its client coordinates.
  void down(int x, int y);
  void up(int x, int y);
  void tap(int x, int y);
  // Brings the host back in front of a program the item started.
  void front();
  // Lets the device run until idle (every paint done).
  void settle();

  HWND host() const { return host_; }
  HWND item() const { return item_window_; }
  HMODULE module() const { return module_; }
  TODAYLISTITEM& record() { return record_; }
  DWORD host_pid() const { return pid_; }
  int watermark_requests() const { return watermarks_; }
  // Children of the host window whose class is "MOBRAToday".
  int item_windows();
  std::vector<Posted> posted();
  void clear_posted();
  ppc::gdi::Surface screen();
  // The item's pixel at client point (x, y), as 0xRRGGBB.
  std::uint32_t pixel(int x, int y);

 private:
  static LRESULT host_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT resident_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  ppc::kernel::Device& device_;
  Options options_;
  DWORD pid_ = 0;
  std::atomic<HWND> host_{nullptr};
  HWND resident_ = nullptr;
  HWND item_window_ = nullptr;
  HMODULE module_ = nullptr;
  TODAYLISTITEM record_{};
  std::atomic<int> watermarks_{0};
  std::mutex mutex_;
  std::vector<Posted> posted_;
};

// A device with the build's modules installed (the suite's among them), not booted.
std::unique_ptr<ppc::kernel::Device> make_today_device();

// The suite's registry tree, from the driver side.
void set_string(ppc::kernel::Device& device, const std::u16string& name, const std::u16string& text,
                const std::u16string& subkey = u"");
void set_dword(ppc::kernel::Device& device, const std::u16string& name, DWORD value,
               const std::u16string& subkey = u"");
// A DWORD value of the suite's tree, or -1 when missing.
long long dword_value(ppc::kernel::Device& device, const std::u16string& name);

// The programs started since the device opened, as "path|command line".
std::vector<std::string> launched(ppc::kernel::Device& device);

}  // namespace today_test
