/*
 * Joins the window components of one device and gives outside callers locked access to them. The
 * driver-side methods take the kernel lock, then read the tree or hand input to the stylus and
 * message components. Helpers such as info_locked, record and notify_observers take no lock and
 * rely on the caller holding it. Exits of threads and processes arrive through hooks set in the
 * constructor and go to the lifecycle first, then to the clipboard or the menus.
 */
#include "user/WindowManager.h"

#include <sstream>

#include "kernel/Device.h"
#include "kernel/Process.h"
#include "kernel/Text.h"
#include "kernel/Thread.h"

namespace ppc::user {

namespace {

// The navigation bar's height: the work area starts below it.
constexpr int kNavigationBarHeight = 26;

// Writes position and size, not the right and bottom edges: (0,26)-(240,320) becomes 0,26,240,294.
std::string rect_text(const gdi::Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.width()) +
         "," + std::to_string(r.height());
}

std::string handle_text(HWND h) {
  std::ostringstream out;
  out << "0x" << std::hex << reinterpret_cast<std::uintptr_t>(h);
  return out.str();
}

}  // namespace

WindowManager::WindowManager(kernel::Device& device)
    : device_(device),
      tree_({device.options().screen_width, device.options().screen_height}),
      messaging_(*this),
      activation_(*this),
      placement_(*this),
      lifecycle_(*this),
      painting_(*this),
      stylus_(*this),
      dcs_(*this) {
  work_area_ = {0, kNavigationBarHeight, device.options().screen_width,
                device.options().screen_height};
  // The screen starts as bare desktop.
  dcs_.paint_system_parts(gdi::Region(tree_.desktop().rect));
  // The hooks keep a pointer to this manager, so they must not run once it has been destroyed.
  device_.add_thread_exit_hook([this](kernel::Thread& thread) { thread_ended(thread); });
  device_.add_process_exit_hook([this](kernel::Process& process) { process_ended(process); });
}

WindowManager::~WindowManager() = default;

void WindowManager::thread_ended(kernel::Thread& thread) {
  lifecycle_.thread_ended(thread);
  clipboard_.thread_ended(thread.id());
}

void WindowManager::process_ended(kernel::Process& process) {
  lifecycle_.process_ended(process);
  menus_.process_ended(process.id());
}

ThreadMessages& WindowManager::queue_of(kernel::Thread& thread) {
  if (!thread.messages) thread.messages = std::make_shared<ThreadMessages>(thread);
  return *thread.messages;
}

std::uint64_t WindowManager::now_ms() const { return device_.clock().now_ms(); }

// Names differing only in case share a number, since the folded name is the key. Numbers run from
// 0xC000 to 0xFFFF, 16384 in all, and are not given back. The lookup comes before the range check,
// so known names still resolve when the range is used up.
UINT WindowManager::register_message(std::u16string_view name) {
  if (name.empty()) return 0;
  const std::u16string key = kernel::fold_case(name);
  if (auto it = message_names_.find(key); it != message_names_.end()) return it->second;
  if (next_message_ > 0xFFFF) return 0;
  const UINT number = next_message_++;
  message_names_.emplace(key, number);
  return number;
}

// Observers run in the order they were added. One must not add another from inside its callback,
// because growing the vector would invalidate this loop.
void WindowManager::notify_observers(WindowEvent::Kind kind, HWND window) {
  const WindowEvent event{kind, window};
  for (const auto& observer : observers_) observer(event);
}

WindowInfo WindowManager::info_locked(const Window& w) const {
  WindowInfo info;
  info.handle = w.handle;
  // A window without a class record is reported under this fixed class name.
  info.class_name = w.window_class ? w.window_class->name : u"#32769";
  info.title = w.text;
  info.rect = tree_.window_on_screen(w).to_api();
  info.visible = tree_.visible(w);
  info.enabled = w.enabled();
  info.style = w.style;
  info.ex_style = w.ex_style;
  info.process_id = w.process_id;
  info.thread_id = w.thread_id;
  // For a window that is not a child the parent is reported as null, even though the tree hangs it
  // under the desktop.
  info.parent = w.is_child() && w.parent ? w.parent->handle : nullptr;
  info.owner = w.owner ? w.owner->handle : nullptr;
  return info;
}

void WindowManager::record(const char* kind, const Window& w) {
  std::vector<std::pair<std::string, std::string>> fields = {
      {"class", w.window_class ? kernel::to_utf8(w.window_class->name) : ""},
      {"title", kernel::to_utf8(w.text)},
      {"pid", std::to_string(w.process_id)},
  };
  // Foreground traces leave the rectangle out; the other kinds include it, in screen coordinates.
  if (std::string_view(kind) != "window.foreground")
    fields.emplace_back("rect", rect_text(tree_.window_on_screen(w)));
  device_.trace().record(kind, std::move(fields));
}

// --- Driver side -------------------------------------------------------------------------------

HWND WindowManager::find_window(std::u16string_view class_name,
                                std::optional<std::u16string_view> title) const {
  Lock lock(device_.kernel_lock());
  // The walk is topmost first, so the first match is the answer. Hidden windows match too, and the
  // title must be equal including case.
  for (const Window* w : tree_.top_levels()) {
    if (!w->window_class || !kernel::equal_folded(w->window_class->name, class_name)) continue;
    if (title && w->text != *title) continue;
    return w->handle;
  }
  return nullptr;
}

std::optional<WindowInfo> WindowManager::info(HWND window) const {
  Lock lock(device_.kernel_lock());
  const Window* w = tree_.find(window);
  if (!w) return std::nullopt;
  return info_locked(*w);
}

std::vector<WindowInfo> WindowManager::top_level_windows() const {
  Lock lock(device_.kernel_lock());
  std::vector<WindowInfo> out;
  for (const Window* w : tree_.top_levels()) out.push_back(info_locked(*w));
  return out;
}

HWND WindowManager::foreground_window() const {
  Lock lock(device_.kernel_lock());
  return activation_.foreground();
}

bool WindowManager::post_close(HWND window) {
  Lock lock(device_.kernel_lock());
  Window* w = tree_.find(window);
  if (!w || tree_.is_desktop(*w)) return false;
  // Also false when the message could not be queued. True means queued, not closed: the window's
  // own thread decides what to do with it.
  return messaging_.post(*w, WM_CLOSE, 0, 0) == ERROR_SUCCESS;
}

std::string WindowManager::describe() const {
  Lock lock(device_.kernel_lock());
  std::ostringstream out;
  const HWND foreground = activation_.foreground();
  // A std::function, because the lambda has to call itself for the children. Each level indents by
  // two spaces, so a grandchild of a top-level window starts at column four.
  std::function<void(const Window&, int)> visit = [&](const Window& w, int depth) {
    const WindowInfo i = info_locked(w);
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << handle_text(w.handle) << " \""
        << kernel::to_utf8(i.class_name) << "\" \"" << kernel::to_utf8(i.title) << "\" "
        << rect_text(tree_.window_on_screen(w)) << (w.shown() ? "" : " hidden")
        << (w.enabled() ? "" : " disabled") << (w.topmost() ? " topmost" : "")
        << (w.handle == foreground ? " foreground" : "") << " pid " << w.process_id;
    if (w.is_child()) out << " id " << w.id;
    if (w.owner) out << " owner " << handle_text(w.owner->handle);
    out << "\n";
    for (const Window* child : w.children) visit(*child, depth + 1);
  };
  for (const Window* top : tree_.top_levels()) visit(*top, 0);
  return out.str();
}

std::vector<RECT> WindowManager::visible_region(HWND window, bool client_only) const {
  Lock lock(device_.kernel_lock());
  std::vector<RECT> out;
  const Window* w = tree_.find(window);
  // An unknown window gives an empty list, which the caller cannot tell from a window that is
  // completely covered.
  if (!w) return out;
  const gdi::Region region = tree_.visible_region(*w, client_only);
  for (const gdi::Rect& r : region.rects()) out.push_back(r.to_api());
  return out;
}

void WindowManager::set_screen_size(int width, int height) {
  Lock lock(device_.kernel_lock());
  tree_.set_screen_size({std::max(width, 0), std::max(height, 0)});
  // Rebuilt from the navigation bar's height, so an area given to set_work_area is lost and has to
  // be set again after a rotation. The minimum keeps the top from passing the bottom: a height of
  // 20 gives a top of 20 and an empty area.
  work_area_ = {0, std::min(kNavigationBarHeight, height), width, height};
  painting_.expose(gdi::Region(tree_.desktop().rect));
}

void WindowManager::set_work_area(const RECT& area) {
  Lock lock(device_.kernel_lock());
  work_area_ = area;
}

RECT WindowManager::work_area() const {
  Lock lock(device_.kernel_lock());
  return work_area_;
}

bool WindowManager::register_device_class(const WNDCLASSW& description) {
  Lock lock(device_.kernel_lock());
  DWORD error = 0;
  // The class is added under process id 0 instead of a real process. The error code is dropped;
  // the caller learns only whether it worked.
  return classes_.add(description, 0, error) != nullptr;
}

// Observers stay for the manager's lifetime, so whatever the callable refers to must live as long.
void WindowManager::add_observer(std::function<void(const WindowEvent&)> observer) {
  Lock lock(device_.kernel_lock());
  observers_.push_back(std::move(observer));
}

void WindowManager::stylus_down(int x, int y) {
  Lock lock(device_.kernel_lock());
  stylus_.down({x, y});
}

void WindowManager::stylus_move(int x, int y) {
  Lock lock(device_.kernel_lock());
  stylus_.move({x, y});
}

void WindowManager::stylus_up(int x, int y) {
  Lock lock(device_.kernel_lock());
  stylus_.up({x, y});
}

// Both halves happen under one hold of the lock, so input from another thread cannot fall between
// them.
void WindowManager::tap(int x, int y) {
  Lock lock(device_.kernel_lock());
  stylus_.down({x, y});
  stylus_.up({x, y});
}

void WindowManager::key_down(UINT virtual_key) {
  Lock lock(device_.kernel_lock());
  stylus_.key(virtual_key, true);
}

void WindowManager::key_up(UINT virtual_key) {
  Lock lock(device_.kernel_lock());
  stylus_.key(virtual_key, false);
}

void WindowManager::type_text(std::u16string_view text) {
  Lock lock(device_.kernel_lock());
  // Goes by UTF-16 units: a character outside the basic plane arrives as two calls, one for each
  // surrogate. The lock is held for the whole text, which keeps it in one piece.
  for (char16_t c : text) stylus_.character(c);
}

}  // namespace ppc::user
