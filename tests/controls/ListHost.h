// A program hosting list-like controls for tests: a full-screen parent window that records what
// its controls tell it (WM_NOTIFY, WM_COMMAND, WM_HSCROLL) and answers the notifications that ask
// a question as the test says. The driver runs code on the program's thread with gui(), pulls
// the stylus and key levers, and reads a control's state the way the readable UI tree does.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "controls/ControlClasses.h"
#include "controls/ControlState.h"
#include "kernel/Device.h"
#include "ppc/commctrl.h"
#include "ppc/listbox.h"
#include "support/TestDevice.h"
#include "user/WindowManager.h"

namespace ppc::test {

// One message the parent received from a control.
struct Heard {
  UINT message = 0;  // WM_NOTIFY, WM_COMMAND or WM_HSCROLL
  UINT code = 0;     // NMHDR code, the WM_COMMAND notification, or the WM_HSCROLL TB_ code
  int id = 0;
  int item = -1;  // list view: iItem
  UINT new_state = 0;
  UINT old_state = 0;
  UINT changed = 0;
  int position = 0;     // WM_HSCROLL: the high word of wParam
  std::u16string text;  // label editing: the text offered (empty for none)
  bool has_text = false;
};

class ListHost : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the host program; `setup` runs on its thread with the parent window once it exists.
  void host(std::function<void(HWND parent)> setup);
  // Runs `work` on the host's thread and waits for it.
  void gui(std::function<void()> work);
  template <typename T>
  T gui_value(std::function<T()> work) {
    T value{};
    gui([&] { value = work(); });
    return value;
  }
  LRESULT send(HWND window, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    return gui_value<LRESULT>([&] { return SendMessageW(window, message, wparam, lparam); });
  }

  controls::ControlState describe(HWND control);
  // The control's rectangle on the screen.
  RECT screen_rect(HWND control);
  // The screen point of a point in the control's client area.
  POINT screen_point(HWND control, int x, int y);
  void tap(HWND control, int x, int y);
  void double_tap(HWND control, int x, int y);
  void key(UINT virtual_key);
  void settle() { device->run_until_idle(); }

  // What the parent heard since the last call, and the codes alone.
  std::vector<Heard> take_heard();
  std::vector<UINT> take_codes();

  // The answer the parent gives to a WM_NOTIFY code (0 unless set).
  void answer(UINT code, LRESULT result);

  std::unique_ptr<kernel::Device> device;
  std::atomic<HWND> parent{nullptr};
  DWORD pid = 0;
};

}  // namespace ppc::test
