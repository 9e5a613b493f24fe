// Dialogs from the dialog test library's templates: a fixture that runs a program which opens
// one (modally or not) with a dialog procedure the test supplies, finds its controls, reads
// their state through the readable UI tree's describers and records the notifications the
// dialog receives.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "controls/ControlState.h"
#include "modules/DialogLibraryIds.h"
#include "ppc/dialogbox.h"
#include "user/ThreadMessages.h"
#include "user/Window.h"

namespace ppc::test {

struct Notification {
  int id = 0;
  int code = 0;
  friend bool operator==(const Notification&, const Notification&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Notification& n) {
  return out << "{" << n.id << ", " << n.code << "}";
}

class DialogTest : public ControlsTest {
 protected:
  // What the dialog procedure does beyond recording; return -1 to leave the message to the
  // recording defaults.
  static inline std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> handler;
  static inline std::vector<Notification> commands;
  static inline std::atomic<HWND> dialog{nullptr};
  static inline std::atomic<LPARAM> init_param{0};
  static inline std::atomic<INT_PTR> result{0};
  // Whether the owner was enabled and the foreground window once DialogBoxParamW returned.
  static inline std::atomic<bool> owner_enabled_after{false};
  static inline std::atomic<bool> owner_foreground_after{false};

  void SetUp() override {
    ControlsTest::SetUp();
    handler = nullptr;
    commands.clear();
    dialog = nullptr;
    init_param = 0;
    result = 0;
    owner_enabled_after = false;
    owner_foreground_after = false;
  }

  // Records WM_COMMAND; IDOK and IDCANCEL end the dialog with their id.
  static INT_PTR procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (handler) {
      const INT_PTR answer = handler(window, message, wparam, lparam);
      if (answer != -1) return answer;
    }
    switch (message) {
      case WM_INITDIALOG:
        dialog = window;
        init_param = lparam;
        return TRUE;
      case WM_COMMAND:
        commands.push_back({LOWORD(wparam), HIWORD(wparam)});
        if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) EndDialog(window, LOWORD(wparam));
        return TRUE;
      default: return FALSE;
    }
  }

  // Starts a program that loads dialogs.dll and runs the template modally owned by a plain
  // window of its own (`owner_out`), then ends with the dialog's result.
  DWORD start_modal(WORD template_id, LPARAM param = 0, std::atomic<HWND>* owner_out = nullptr) {
    return start([=] {
      HINSTANCE library = LoadLibraryW(u"dialogs.dll");
      if (!library) return DWORD{9000};
      HWND owner = CreateWindowExW(0, WC_STATIC, u"Owner", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268,
                                   nullptr, nullptr, nullptr, nullptr);
      if (owner_out) *owner_out = owner;
      result = DialogBoxParamW(library, MAKEINTRESOURCE(template_id), owner, procedure, param);
      owner_enabled_after = IsWindowEnabled(owner) != FALSE;
      owner_foreground_after = GetForegroundWindow() == owner;
      return static_cast<DWORD>(result.load());
    });
  }

  // Runs until the dialog is up and idle.
  HWND wait_for_dialog() {
    auto outcome = device->run_until([&] { return dialog.load() != nullptr; }, 10'000);
    EXPECT_TRUE(outcome.ok()) << "no dialog came up: " << outcome.report;
    device->run_until_idle();
    return dialog.load();
  }

  HWND control(int id) {
    std::unique_lock lock(device->kernel_lock());
    const user::Window* w = device->windows().tree().find(dialog.load());
    if (!w) return nullptr;
    for (const user::Window* child : w->children)
      if (static_cast<int>(child->id) == id) return child->handle;
    return nullptr;
  }

  controls::ControlState state(int id) {
    HWND window = control(id);
    std::unique_lock lock(device->kernel_lock());
    controls::ControlState out;
    if (const user::Window* w = device->windows().tree().find(window))
      controls::describe_control(*w, out);
    return out;
  }

  RECT rect(int id) { return device->windows().info(control(id))->rect; }
  void tap_control(int id) {
    tap_centre(rect(id));
    device->run_until_idle();
  }
  void key(UINT virtual_key) {
    device->windows().key_down(virtual_key);
    device->windows().key_up(virtual_key);
    device->run_until_idle();
  }
  void type(std::u16string_view text) {
    device->windows().type_text(text);
    device->run_until_idle();
  }
  HWND focus() {
    std::unique_lock lock(device->kernel_lock());
    const user::Window* w = device->windows().tree().find(dialog.load());
    return w && w->queue ? w->queue->focus : nullptr;
  }
};

}  // namespace ppc::test
