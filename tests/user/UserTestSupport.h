// Helpers for the window manager's tests: a recording window procedure whose log is compared
// with an expected message table (entries may be optional), window classes made in one line,
// and message loops that run for a stretch of virtual time.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ppc/user.h"

namespace ppc::test {

struct Seen {
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

// One row of an expected message table. Windows are named by the title they were created
// with; parameters are checked only when given.
struct Expect {
  std::string window;
  UINT message;
  std::optional<WPARAM> wparam;
  std::optional<LPARAM> lparam;
  std::string lparam_window;  // the lParam is this window's handle
  std::string wparam_window;  // the wParam is this window's handle
  bool optional = false;

  Expect(std::string w, UINT m) : window(std::move(w)), message(m) {}
  Expect& w(WPARAM value) {
    wparam = value;
    return *this;
  }
  Expect& l(LPARAM value) {
    lparam = value;
    return *this;
  }
  Expect& l_window(std::string name) {
    lparam_window = std::move(name);
    return *this;
  }
  Expect& w_window(std::string name) {
    wparam_window = std::move(name);
    return *this;
  }
  Expect& maybe() {
    optional = true;
    return *this;
  }
};

// Records what windows using its procedure receive. One recorder is current at a time (the
// test's); its procedure records and then passes the message to DefWindowProcW.
class Recorder {
 public:
  Recorder();
  ~Recorder();

  static Recorder& current();
  static LRESULT procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // Records without answering: for procedures of a test's own.
  void record(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  // Only these messages are recorded (all when empty).
  void only(std::set<UINT> messages);
  void ignore(std::set<UINT> messages);
  void name(HWND window, std::string name);
  HWND window(const std::string& name) const;
  std::vector<Seen> take();
  void clear();
  // Empty when the log matches the table, else both, side by side. With `windows`, only what
  // those windows received counts (threads interleave their windows' messages freely).
  std::string compare(const std::vector<Expect>& expected,
                      const std::set<std::string>& windows = {});
  std::string describe(const std::vector<Seen>& seen) const;

 private:
  bool matches(const Seen& seen, const Expect& expected) const;
  std::string name_of(HWND window) const;
  HWND handle_named(const std::string& name) const;

  mutable std::mutex mutex_;
  std::vector<Seen> seen_;
  std::map<HWND, std::string> names_;
  std::set<UINT> only_;
  std::set<UINT> ignored_;
};

// The message's name for reports ("WM_CREATE"), or its number.
std::string message_name(UINT message);

// Registers a class of the calling process with that procedure (the recorder's by default)
// and a white background. Returns its atom.
ATOM register_test_class(const char16_t* name, WNDPROC procedure = nullptr, UINT style = 0,
                         int window_extra = 0);

// Handles every message that is there now.
void pump();
// A message loop for `ms` of virtual time.
void pump_for(DWORD ms);
// A message loop until the condition holds or `ms` pass. Returns whether it held.
template <typename Condition>
bool pump_until(Condition condition, DWORD ms) {
  const DWORD end = GetTickCount() + ms;
  for (;;) {
    pump();
    if (condition()) return true;
    const DWORD now = GetTickCount();
    if (now >= end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
  }
}
// GetMessage / Dispatch until WM_QUIT; returns its exit code.
int run_message_loop();

}  // namespace ppc::test

#define EXPECT_SEQUENCE(recorder, ...)                             \
  do {                                                             \
    const std::string mismatch_ = (recorder).compare(__VA_ARGS__); \
    EXPECT_TRUE(mismatch_.empty()) << mismatch_;                   \
  } while (0)
