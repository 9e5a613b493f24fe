// Creating and destroying windows.
//
// CreateWindowExW sends WM_CREATE (with its CREATESTRUCTW), then WM_SIZE and WM_MOVE, then shows
// the window if WS_VISIBLE was asked for. A WM_CREATE answer of -1 destroys the window again
// (WM_DESTROY, WM_NCDESTROY) and the call returns NULL.
//
// DestroyWindow first destroys the window's owned pop-ups of the same thread, hides the window
// (passing activation and focus on), then sends WM_DESTROY to the window and to its descendants,
// parents before children, and WM_NCDESTROY children before parents; only then do the handles
// become invalid. Windows of other threads inside the tree are removed without messages; owned
// windows of other threads lose their owner.
//
// When a thread ends, its windows are removed without running any procedure (the program is
// gone); when a process ends, its classes go too.
#pragma once

#include "user/Window.h"

namespace ppc::kernel {
class Process;
class Thread;
}  // namespace ppc::kernel

namespace ppc::user {

class WindowManager;

struct CreateRequest {
  DWORD ex_style = 0;
  LPCWSTR class_name = nullptr;
  LPCWSTR title = nullptr;
  DWORD style = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  HWND parent = nullptr;
  HMENU menu = nullptr;
  HINSTANCE instance = nullptr;
  LPVOID param = nullptr;
};

class WindowLifecycle {
 public:
  explicit WindowLifecycle(WindowManager& wm) : wm_(wm) {}

  // Null with `error` set on failure (error 0 when WM_CREATE refused).
  HWND create(Lock& lock, kernel::Thread& self, const CreateRequest& request, DWORD& error);
  bool destroy(Lock& lock, kernel::Thread& self, HWND window, DWORD& error);
  // Removes the window with its descendants without running any procedure.
  void remove_silently(HWND window);
  void thread_ended(kernel::Thread& thread);
  void process_ended(kernel::Process& process);

 private:
  gdi::Rect initial_rect(const CreateRequest& request, bool top_level) const;
  // Frees the record (and any children still left), with the bookkeeping of its going.
  void remove_record(HWND window);

  WindowManager& wm_;
};

}  // namespace ppc::user
