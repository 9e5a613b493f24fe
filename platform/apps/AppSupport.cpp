/*
 * Win32 helpers that a program's start-up function calls in turn: take a named mutex, hand over to
 * an earlier instance or register a class and create a window, then pump messages until WM_QUIT.
 * The mutex exists before its owner's window does, which is why a second start has to poll for
 * that window. The drawing and trace helpers keep no state of their own.
 */
#include "apps/AppSupport.h"

#include "controls/DialogWindow.h"
#include "kernel/Current.h"
#include "kernel/Device.h"
#include "kernel/Text.h"

namespace ppc::apps {

namespace {

// How long a second start waits for the first one's window to appear.
constexpr DWORD kWindowWaitMs = 2000;
constexpr DWORD kWindowPollMs = 20;
constexpr int kLineHeight = 16;

}  // namespace

DWORD run_message_loop() {
  MSG msg{};
  // GetMessageW gives 0 for WM_QUIT and -1 for an error; the test for > 0 ends the loop on both.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<DWORD>(msg.wParam);
}

SingleInstance::SingleInstance(const std::u16string& name) {
  mutex_ = CreateMutexW(nullptr, FALSE, name.c_str());
  // The error code has to be read straight after CreateMutexW, before another call replaces it. A
  // mutex that could not be created counts as no other instance.
  another_runs_ = mutex_ && GetLastError() == ERROR_ALREADY_EXISTS;
}

SingleInstance::~SingleInstance() {
  if (mutex_) CloseHandle(mutex_);
}

HWND wait_for_window(const char16_t* class_name, const char16_t* title) {
  for (DWORD waited = 0;; waited += kWindowPollMs) {
    if (HWND window = FindWindowW(class_name, title)) return window;
    // The limit is tested after the search, so a last look happens at 2000 ms: 101 looks and 100
    // sleeps at most.
    if (waited >= kWindowWaitMs) return nullptr;
    Sleep(kWindowPollMs);
  }
}

void bring_to_front(HWND window) {
  if (!window) return;
  controls::show_dialog(window);
  // On Pocket PC the lowest bit set in the handle asks for the window's owned windows to come
  // forward too.
  SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(window) | 1u));
}

bool register_program_class(const char16_t* class_name, WNDPROC procedure) {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = procedure;
  // A system colour index plus one may stand in for a brush; the one keeps index 0 apart from a
  // null brush.
  window_class.hbrBackground =
      reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
  window_class.lpszClassName = class_name;
  return RegisterClassW(&window_class) != 0;
}

HWND create_main_window(const char16_t* class_name, const char16_t* title, void* create_param) {
  HWND window =
      CreateWindowExW(0, class_name, title, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, nullptr, nullptr, nullptr, create_param);
  if (window) SetForegroundWindow(window);
  return window;
}

void trace(std::string kind, std::vector<std::pair<std::string, std::string>> fields) {
  fields.emplace_back("pid", std::to_string(GetCurrentProcessId()));
  kernel::current_device().trace().record(std::move(kind), std::move(fields));
}

int draw_lines(HDC dc, const RECT& client, int top, const std::vector<std::u16string>& lines) {
  const int old_mode = SetBkMode(dc, TRANSPARENT);
  for (const auto& line : lines) {
    RECT row{client.left + 6, top, client.right - 6, top + kLineHeight};
    DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &row,
              DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    // Three lines from top 4 fill y 4 to 52, and 52 is returned.
    top += kLineHeight;
  }
  SetBkMode(dc, old_mode);
  return top;
}

}  // namespace ppc::apps
