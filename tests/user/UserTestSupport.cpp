/*
 * Logs the messages that test windows receive and checks the log against a table of expected rows.
 * Recorder::procedure is static, so it reaches the live recorder through the file-wide pointer
 * g_current, which the constructor sets. Naming and filtering happen as a message comes in;
 * compare then empties the log, walks it beside the table and reports the first difference. Window
 * names are looked up at that point, so a message logged before its window was named still matches
 * by name. The remaining functions register classes and run message loops on the calling thread.
 */
#include "UserTestSupport.h"

#include <sstream>

namespace ppc::test {

namespace {

Recorder* g_current = nullptr;

}  // namespace

std::string message_name(UINT message) {
  static const std::map<UINT, const char*> names = {
      {WM_CREATE, "WM_CREATE"},
      {WM_DESTROY, "WM_DESTROY"},
      {WM_MOVE, "WM_MOVE"},
      {WM_SIZE, "WM_SIZE"},
      {WM_ACTIVATE, "WM_ACTIVATE"},
      {WM_SETFOCUS, "WM_SETFOCUS"},
      {WM_KILLFOCUS, "WM_KILLFOCUS"},
      {WM_ENABLE, "WM_ENABLE"},
      {WM_SETTEXT, "WM_SETTEXT"},
      {WM_GETTEXT, "WM_GETTEXT"},
      {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"},
      {WM_PAINT, "WM_PAINT"},
      {WM_CLOSE, "WM_CLOSE"},
      {WM_QUIT, "WM_QUIT"},
      {WM_ERASEBKGND, "WM_ERASEBKGND"},
      {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
      {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
      {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
      {WM_NCDESTROY, "WM_NCDESTROY"},
      {WM_KEYDOWN, "WM_KEYDOWN"},
      {WM_KEYUP, "WM_KEYUP"},
      {WM_CHAR, "WM_CHAR"},
      {WM_COMMAND, "WM_COMMAND"},
      {WM_TIMER, "WM_TIMER"},
      {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
      {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
      {WM_LBUTTONUP, "WM_LBUTTONUP"},
      {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
      {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
  };
  if (auto it = names.find(message); it != names.end()) return it->second;
  std::ostringstream out;
  // Unlisted messages come out in hex, so 1024 reads "0x400".
  out << "0x" << std::hex << message;
  return out.str();
}

Recorder::Recorder() { g_current = this; }

Recorder::~Recorder() {
  // Checked because a newer recorder may have taken over; destroying the older one must not detach
  // it.
  if (g_current == this) g_current = nullptr;
}

Recorder& Recorder::current() { return *g_current; }

LRESULT Recorder::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Recorded before the default handling, so messages that DefWindowProcW sends in turn are logged
  // after the one that caused them. With no recorder alive the window just gets default handling.
  if (g_current) g_current->record(window, message, wparam, lparam);
  return DefWindowProcW(window, message, wparam, lparam);
}

void Recorder::record(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  std::lock_guard lock(mutex_);
  // Runs ahead of the filters, so a window gets its name even when only() leaves out WM_CREATE. A
  // name already given is kept, and later title changes do not alter it.
  if (message == WM_CREATE && lparam) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    std::string name;
    for (const char16_t* p = cs->lpszName; p && *p; ++p) name.push_back(static_cast<char>(*p));
    if (!names_.count(window)) names_[window] = name;
  }
  if (!only_.empty() && !only_.count(message)) return;
  // Applied after only_, so a message in both sets is dropped.
  if (ignored_.count(message)) return;
  seen_.push_back({window, message, wparam, lparam});
}

void Recorder::only(std::set<UINT> messages) {
  // Replaces the earlier set and affects later messages only; what is already logged stays.
  std::lock_guard lock(mutex_);
  only_ = std::move(messages);
}

void Recorder::ignore(std::set<UINT> messages) {
  std::lock_guard lock(mutex_);
  ignored_ = std::move(messages);
}

void Recorder::name(HWND window, std::string name) {
  std::lock_guard lock(mutex_);
  names_[window] = std::move(name);
}

HWND Recorder::window(const std::string& name) const {
  std::lock_guard lock(mutex_);
  // When several windows share a name, the first in handle order is returned.
  for (const auto& [handle, n] : names_)
    if (n == name) return handle;
  return nullptr;
}

std::vector<Seen> Recorder::take() {
  std::lock_guard lock(mutex_);
  std::vector<Seen> out;
  // Swapping leaves the log empty, so the next take or compare sees only what arrives afterwards.
  out.swap(seen_);
  return out;
}

void Recorder::clear() { take(); }

std::string Recorder::name_of(HWND window) const {
  auto it = names_.find(window);
  if (it != names_.end()) return it->second;
  std::ostringstream out;
  out << window;
  return out.str();
}

HWND Recorder::handle_named(const std::string& name) const {
  // Lets a table row ask for a zero parameter with l_window("null"). The search below repeats
  // window() without its lock, because compare already holds mutex_, which is not recursive.
  if (name == "null") return nullptr;
  for (const auto& [handle, n] : names_)
    if (n == name) return handle;
  return reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));  // matches no message
}

bool Recorder::matches(const Seen& seen, const Expect& e) const {
  if (seen.message != e.message || name_of(seen.window) != e.window) return false;
  if (e.wparam && seen.wparam != *e.wparam) return false;
  if (e.lparam && seen.lparam != *e.lparam) return false;
  if (!e.lparam_window.empty() &&
      seen.lparam != reinterpret_cast<LPARAM>(handle_named(e.lparam_window)))
    return false;
  if (!e.wparam_window.empty() &&
      seen.wparam != reinterpret_cast<WPARAM>(handle_named(e.wparam_window)))
    return false;
  return true;
}

std::string Recorder::describe(const std::vector<Seen>& seen) const {
  std::ostringstream out;
  for (const Seen& s : seen)
    out << "  " << name_of(s.window) << " " << message_name(s.message) << " w=0x" << std::hex
        << s.wparam << " l=0x" << s.lparam << std::dec << "\n";
  return out.str();
}

std::string Recorder::compare(const std::vector<Expect>& expected,
                              const std::set<std::string>& windows) {
  // Must come before the lock, since take locks the same mutex.
  std::vector<Seen> seen = take();
  std::lock_guard lock(mutex_);
  if (!windows.empty())
    std::erase_if(seen, [&](const Seen& s) { return !windows.count(name_of(s.window)); });
  std::size_t i = 0;
  std::size_t j = 0;
  bool ok = true;
  // One pass without backtracking: an optional row takes a message if it matches and is skipped if
  // not. With rows A, B (optional), C and messages A, C, the second message fails B, j moves on to
  // 2, and C matches. Messages left over after the last row are a mismatch, as are required rows
  // left over after the last message.
  while (ok && (i < seen.size() || j < expected.size())) {
    if (j < expected.size() && i < seen.size() && matches(seen[i], expected[j])) {
      ++i;
      ++j;
    } else if (j < expected.size() && expected[j].optional) {
      ++j;
    } else {
      ok = false;
    }
  }
  if (ok) return {};
  std::ostringstream out;
  // Both positions count from zero, and the received one counts after the window filter. If no
  // received row is marked below, the log ended too early.
  out << "message sequence differs at received #" << i << ", expected #" << j << "\nexpected:\n";
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const Expect& e = expected[k];
    out << (k == j ? "> " : "  ") << e.window << " " << message_name(e.message);
    if (e.wparam) out << " w=0x" << std::hex << *e.wparam << std::dec;
    if (e.lparam) out << " l=0x" << std::hex << *e.lparam << std::dec;
    if (!e.wparam_window.empty()) out << " w=" << e.wparam_window;
    if (!e.lparam_window.empty()) out << " l=" << e.lparam_window;
    if (e.optional) out << " (optional)";
    out << "\n";
  }
  out << "received:\n";
  for (std::size_t k = 0; k < seen.size(); ++k) {
    const Seen& s = seen[k];
    out << (k == i ? "> " : "  ") << name_of(s.window) << " " << message_name(s.message) << " w=0x"
        << std::hex << s.wparam << " l=0x" << s.lparam << std::dec << "\n";
  }
  return out.str();
}

ATOM register_test_class(const char16_t* name, WNDPROC procedure, UINT style, int window_extra) {
  WNDCLASSW wc{};
  wc.style = style;
  wc.lpfnWndProc = procedure ? procedure : &Recorder::procedure;
  wc.cbWndExtra = window_extra;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = name;
  return RegisterClassW(&wc);
}

void pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void pump_for(DWORD ms) {
  // The condition never holds, so only the deadline ends the loop; waiting messages are still
  // handled once when ms is 0.
  pump_until([] { return false; }, ms);
}

int run_message_loop() {
  MSG msg;
  // GetMessageW gives 0 for WM_QUIT and -1 for an error; comparing with > 0 ends the loop on both.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace ppc::test
