// What the platform programs share: the message loop, the single-instance rule of Pocket PC
// programs (a second start brings the running instance to the front and exits) and their
// trace records.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ppc/user.h"

namespace ppc::apps {

// GetMessageW / TranslateMessage / DispatchMessageW until WM_QUIT; returns its exit code.
DWORD run_message_loop();

// Holds the program's instance mutex for the life of the process.
class SingleInstance {
 public:
  explicit SingleInstance(const std::u16string& name);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Another process of the program started first (and still runs).
  bool another_runs() const { return another_runs_; }

 private:
  HANDLE mutex_ = nullptr;
  bool another_runs_ = false;
};

// The running instance's top-level window, waited for a little (it may still be starting).
HWND wait_for_window(const char16_t* class_name, const char16_t* title);

// Brings the window and its pop-ups to the front, as a second start of a program does.
void bring_to_front(HWND window);

// Registers a window class of the calling program with the window colour as background. False
// when it cannot be registered.
bool register_program_class(const char16_t* class_name, WNDPROC procedure);

// The program's main window: a visible top-level window of that class and title over the work
// area (WM_CREATE gets `create_param`), put in front. Null when it cannot be made.
HWND create_main_window(const char16_t* class_name, const char16_t* title, void* create_param);

// Records an event of the calling program's in the device's trace.
void trace(std::string kind, std::vector<std::pair<std::string, std::string>> fields = {});

// Draws lines of text top-down from `top` inside `client` with the default font; returns the
// y below the last line.
int draw_lines(HDC dc, const RECT& client, int top, const std::vector<std::u16string>& lines);

}  // namespace ppc::apps
