/*
 * Runs an application's callback from messages on its hidden window. An arm message or the timer
 * leads to `deliver`, which collects the due answers under the telephony lock, makes the callbacks
 * without it and sets the timer for the next answer. The window's user data holds the application
 * handle, and clearing it cuts the window off from the application's record.
 */
#include "telephony/TapiWindow.h"

#include "kernel/Current.h"
#include "kernel/Process.h"
#include "ppc/tapi.h"
#include "ppc/user.h"
#include "telephony/Telephony.h"

namespace ppc::telephony {

namespace {

constexpr char16_t kWindowClass[] = u"TapiHiddenWindow";
constexpr UINT kArmMessage = WM_USER + 0x100;
constexpr UINT_PTR kReplyTimer = 1;

HLINEAPP app_of(HWND window) { return static_cast<HLINEAPP>(GetWindowLongW(window, GWL_USERDATA)); }

// Hands the answers that are due to the callback, then sets the timer for the next one.
void deliver(HWND window) {
  // Window timers repeat until killed, and this one is set anew for each due time.
  KillTimer(window, kReplyTimer);
  Telephony& telephony = current_telephony();
  const DWORD process = kernel::current_process().id();
  std::vector<ForwardRequest> replies;
  LINECALLBACK callback = nullptr;
  std::optional<std::uint64_t> next;
  std::uint64_t now = 0;
  // The window's data is read before the telephony lock is taken: the kernel's lock comes first.
  const HLINEAPP handle = app_of(window);
  {
    std::lock_guard lock(telephony.lock());
    LineApp* app = telephony.app(handle, process);
    if (!app) return;
    telephony.settle();
    replies = telephony.network().take_replies(app->handle);
    callback = app->callback;
    next = telephony.network().next_due(app->handle);
    now = telephony.now_ms();
  }
  // The lock is free by now because a callback may call the line functions, which take it. The
  // inner cast to DWORD keeps a negative error code from being sign-extended into a wider
  // DWORD_PTR.
  for (const auto& reply : replies)
    callback(0, LINE_REPLY, reply.callback_instance, reply.id,
             static_cast<DWORD_PTR>(static_cast<DWORD>(reply.fails ? LINEERR_OPERATIONFAILED : 0)),
             0);
  if (!next) return;
  // Subtracting a later time would wrap, as both are unsigned. Otherwise, an answer due at 1500
  // with the clock at 1200 sets a timer of 300 ms.
  if (*next <= now) {
    PostMessageW(window, kArmMessage, 0, 0);
    return;
  }
  SetTimer(window, kReplyTimer, static_cast<UINT>(*next - now), nullptr);
}

LRESULT window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kArmMessage: deliver(window); return 0;
    case WM_TIMER:
      if (wparam == kReplyTimer) deliver(window);
      return 0;
    case WM_CLOSE: DestroyWindow(window); return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

HWND create_tapi_window() {
  WNDCLASSW c{};
  c.lpfnWndProc = window_procedure;
  c.lpszClassName = kWindowClass;
  // Later calls in a process find the class registered already, which counts as success.
  if (!RegisterClassW(&c) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
  return CreateWindowExW(0, kWindowClass, u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                         nullptr);
}

void destroy_tapi_window(HWND window) {
  if (!window) return;
  SetWindowLongW(window, GWL_USERDATA, 0);
  // Only the thread that created a window can destroy it, so from another thread WM_CLOSE leaves
  // that to the window procedure.
  if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
    DestroyWindow(window);
  else
    PostMessageW(window, WM_CLOSE, 0, 0);
}

void arm_tapi_window(HWND window) { PostMessageW(window, kArmMessage, 0, 0); }

}  // namespace ppc::telephony
