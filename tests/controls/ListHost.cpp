/*
 * Runs a small program on the test device whose parent window logs what its child controls report,
 * and lets the test's thread drive it. host() spawns the program and waits for the parent window;
 * after that gui() leaves work in a shared pointer, which a 10 ms timer on the program's thread
 * picks up, runs and marks as done. The window procedure fills the log that take_heard() empties
 * and replies with what answer() stored. Log, answers and pending work are globals, so SetUp
 * clears them and only one host may run at a time.
 */
#include "ListHost.h"

#include <mutex>

#include "kernel/Scheduler.h"

namespace ppc::test {

namespace {

// Shared between the host's thread and the driver; the driver reads only while the device is
// idle, and the kernel lock orders the two.
std::vector<Heard> g_heard;
// Looked up by notification code alone, so an answer applies to any control that sends that code
// and lasts until the next SetUp.
std::map<UINT, LRESULT> g_answers;
// Not owned: it points at the argument of a gui() call that is still waiting. Null means there is
// no work.
std::function<void()>* g_pending = nullptr;
std::atomic<bool> g_pending_done{false};

constexpr UINT_PTR kPollTimer = 1;

void record_notify(const NMHDR& header) {
  Heard h;
  h.message = WM_NOTIFY;
  h.code = header.code;
  h.id = static_cast<int>(header.idFrom);
  char16_t name[64] = {};
  // NMHDR is only the head of a larger structure, and which one depends on the sender's class and
  // the code, so both are known before any cast.
  GetClassNameW(header.hwndFrom, name, 64);
  const std::u16string cls = name;
  if (cls == u"SysListView32") {
    if (header.code == LVN_BEGINLABELEDIT || header.code == LVN_ENDLABELEDIT) {
      const auto& info = reinterpret_cast<const NMLVDISPINFOW&>(header);
      h.item = info.item.iItem;
      // A cancelled edit sends a null pointer; the flag tells that apart from an edit that ended
      // with empty text.
      h.has_text = info.item.pszText != nullptr;
      if (h.has_text) h.text = info.item.pszText;
    } else if (header.code != NM_SETFOCUS && header.code != NM_KILLFOCUS &&
               header.code != LVN_KEYDOWN) {
      // The codes excluded above do not carry this structure: the focus ones are a bare header and
      // LVN_KEYDOWN has its own.
      const auto& nm = reinterpret_cast<const NMLISTVIEW&>(header);
      h.item = nm.iItem;
      h.new_state = nm.uNewState;
      h.old_state = nm.uOldState;
      h.changed = nm.uChanged;
    }
  } else if (cls == u"SysTreeView32") {
    if (header.code == TVN_SELCHANGING || header.code == TVN_SELCHANGED ||
        header.code == TVN_ITEMEXPANDING || header.code == TVN_ITEMEXPANDED) {
      const auto& nm = reinterpret_cast<const NMTREEVIEWW&>(header);
      // Tree items are recorded by their data word, which a test can choose, not by their handle.
      h.item = static_cast<int>(nm.itemNew.lParam);
      h.changed = nm.action;
      h.new_state = nm.itemNew.state;
    }
  }
  g_heard.push_back(h);
}

LRESULT host_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      record_notify(*header);
      auto it = g_answers.find(header->code);
      return it == g_answers.end() ? 0 : it->second;
    }
    case WM_COMMAND: {
      Heard h;
      h.message = WM_COMMAND;
      h.code = HIWORD(wparam);
      h.id = LOWORD(wparam);
      g_heard.push_back(h);
      return 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
      Heard h;
      h.message = message;
      h.code = LOWORD(wparam);
      h.position = static_cast<short>(HIWORD(wparam));
      h.id = GetDlgCtrlID(reinterpret_cast<HWND>(lparam));
      g_heard.push_back(h);
      return 0;
    }
    case WM_TIMER:
      if (wparam == kPollTimer && g_pending) {
        std::function<void()>* work = g_pending;
        // Cleared before the work runs, so a timer message handled inside that work cannot start
        // it a second time. The done flag is raised only afterwards.
        g_pending = nullptr;
        (*work)();
        g_pending_done = true;
      }
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

void ListHost::SetUp() {
  g_heard.clear();
  g_answers.clear();
  g_pending = nullptr;
  device = make_device();
}

void ListHost::TearDown() {
  // Null when the test never got a host running; then there is nothing to close.
  if (HWND p = parent.load()) {
    device->windows().post_close(p);
    device->run_until_idle();
  }
}

void ListHost::host(std::function<void(HWND)> setup) {
  pid = device->spawn(u"\\Windows\\listhost.exe", u"", [this, setup] {
    controls::ensure_control_classes();
    WNDCLASSW c{};
    c.lpfnWndProc = host_procedure;
    c.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
    c.lpszClassName = u"ListHost";
    RegisterClassW(&c);
    HWND p = CreateWindowExW(0, u"ListHost", u"Lists", WS_VISIBLE, 0, 26, 240, 268, nullptr,
                             nullptr, nullptr, nullptr);
    SetTimer(p, kPollTimer, 10, nullptr);
    setup(p);
    // Published only after the setup has returned, because host() takes a non-null parent as the
    // sign that the controls are ready.
    parent = p;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    return DWORD{0};
  });
  ASSERT_NE(pid, 0u);
  auto result = device->run_until([&] { return parent.load() != nullptr; }, 10'000);
  ASSERT_TRUE(result.ok()) << result.report;
  settle();
}

void ListHost::gui(std::function<void()> work) {
  // Lowered before the work is posted, or the flag left by the previous call would end the wait at
  // once.
  g_pending_done = false;
  {
    std::lock_guard<std::mutex> lock(device->kernel_lock());
    g_pending = &work;
  }
  auto result = device->run_until([&] { return g_pending_done.load(); }, 10'000);
  ASSERT_TRUE(result.ok()) << result.report;
  settle();
}

controls::ControlState ListHost::describe(HWND control) {
  // A handle that is not in the window tree gives this default state, not an error.
  controls::ControlState state;
  std::lock_guard<std::mutex> lock(device->kernel_lock());
  if (const user::Window* w = device->windows().tree().find(control))
    controls::describe_control(*w, state);
  return state;
}

RECT ListHost::screen_rect(HWND control) {
  auto info = device->windows().info(control);
  return info ? info->rect : RECT{};
}

POINT ListHost::screen_point(HWND control, int x, int y) {
  return gui_value<POINT>([&] {
    POINT p{x, y};
    ClientToScreen(control, &p);
    return p;
  });
}

void ListHost::tap(HWND control, int x, int y) {
  const POINT p = screen_point(control, x, y);
  device->windows().tap(p.x, p.y);
  settle();
}

void ListHost::double_tap(HWND control, int x, int y) {
  const POINT p = screen_point(control, x, y);
  // Both taps go in with no settling between them, so that they count as a pair.
  device->windows().tap(p.x, p.y);
  device->windows().tap(p.x, p.y);
  settle();
}

void ListHost::key(UINT virtual_key) {
  device->windows().key_down(virtual_key);
  device->windows().key_up(virtual_key);
  settle();
}

std::vector<Heard> ListHost::take_heard() {
  std::lock_guard<std::mutex> lock(device->kernel_lock());
  std::vector<Heard> heard;
  // The swap leaves the log empty, so the next call returns only what came later.
  heard.swap(g_heard);
  return heard;
}

std::vector<UINT> ListHost::take_codes() {
  std::vector<UINT> codes;
  for (const Heard& h : take_heard()) codes.push_back(h.code);
  return codes;
}

void ListHost::answer(UINT code, LRESULT result) {
  std::lock_guard<std::mutex> lock(device->kernel_lock());
  g_answers[code] = result;
}

}  // namespace ppc::test
