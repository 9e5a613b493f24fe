/*
 * Loads the libraries registered as Today items, stacks their windows from the top of the host
 * window, and relays refreshes, keys and selection to them as messages. load_items needs window_
 * to exist, as it is handed to each library; it ends by querying and laying out the new items, and
 * tick repeats the query later. Host and library share each item's record: its cyp is the height
 * layout uses, and an item may change it while answering a query. An item's window can go at any
 * time, so the code checks for it before sending to it.
 */
#include "shell/TodayHost.h"

#include <algorithm>
#include <optional>

#include "kernel/Current.h"
#include "kernel/Device.h"
#include "kernel/Text.h"
#include "shell/ShellArt.h"
#include "shell/TodayItems.h"

namespace ppc::shell {

namespace {

using kernel::to_utf8;

void record(std::string kind, std::vector<std::pair<std::string, std::string>> fields) {
  kernel::current_device().trace().record(std::move(kind), std::move(fields));
}

void copy_text(WCHAR* out, std::size_t capacity, const std::u16string& text) {
  const std::size_t n = std::min(text.size(), capacity - 1);
  std::copy_n(text.data(), n, out);
  out[n] = 0;
}

// A bare library name is looked for in \Windows, as the handset's loader does.
std::u16string library_path(const std::u16string& dll) {
  if (dll.empty() || dll.front() == u'\\') return dll;
  return u"\\Windows\\" + dll;
}

}  // namespace

TodayHost::~TodayHost() = default;

// Tells whether the item's window still exists, not whether it is visible; the library can destroy
// it, so callers ask again instead of remembering the answer.
bool TodayHost::item_shown(const LoadedItem& item) const {
  return item.record->hwndCustom && IsWindow(item.record->hwndCustom);
}

void TodayHost::load_items() {
  unload_items();
  for (const TodayItemRegistration& registration : read_today_items()) {
    const std::string name = to_utf8(registration.name);
    auto result = [&](const std::string& what) {
      record("today.load", {{"item", name}, {"dll", to_utf8(registration.dll)}, {"result", what}});
    };
    if (!registration.problem.empty()) {
      result(registration.problem);
      continue;
    }
    if (registration.type != TODAY_ITEM_CUSTOM) {
      // The handset's built-in item kinds are not part of this Today screen.
      result("not a library item (type " + std::to_string(registration.type) + ")");
      continue;
    }
    if (!registration.enabled) {
      result("disabled");
      continue;
    }
    const std::u16string path = library_path(registration.dll);
    HMODULE module = LoadLibraryW(path.c_str());
    if (!module) {
      result("the library " + to_utf8(path) + " cannot be loaded (error " +
             std::to_string(GetLastError()) + ")");
      continue;
    }
    auto initialize = reinterpret_cast<PFNCUSTOMINITIALIZEITEM>(
        GetProcAddressW(module, PPC_ORDINAL(TODAY_ORDINAL_INITIALIZE_ITEM)));
    if (!initialize) {
      FreeLibrary(module);
      result("the library " + to_utf8(path) + " has no export 240");
      continue;
    }
    LoadedItem item;
    // On the heap, because the library is handed the record's address, which must hold while the
    // item moves into items_ and that vector grows.
    item.record = std::make_unique<TODAYLISTITEM>();
    TODAYLISTITEM& r = *item.record;
    copy_text(r.szName, TODAY_MAX_ITEM_NAME, registration.name);
    copy_text(r.szDLLPath, TODAY_MAX_PATH, registration.dll);
    r.tlit = TODAY_ITEM_CUSTOM;
    r.dwOrder = registration.order;
    r.fEnabled = TRUE;
    r.fOptions = registration.options ? TRUE : FALSE;
    r.grfFlags = registration.flags;
    r.hinstDLL = module;
    item.module = module;
    HWND window = initialize(item.record.get(), window_);
    if (!window || !IsWindow(window)) {
      FreeLibrary(module);
      result("the library made no item window");
      continue;
    }
    r.hwndCustom = window;
    // A library that left the height at 0 gets its window's own: a window from y = 40 to y = 76
    // gives 36.
    if (r.cyp == 0) {
      RECT placed{};
      GetWindowRect(window, &placed);
      r.cyp = static_cast<DWORD>(std::max<LONG>(0, placed.bottom - placed.top));
    }
    result("loaded");
    items_.push_back(std::move(item));
  }
  // The query can change heights, so the placement comes last; query_items lays out only when a
  // height changed, which is why layout is called here as well.
  query_items();
  layout();
}

void TodayHost::unload_items() {
  if (selected_ >= 0 && selected_ < static_cast<int>(items_.size()) &&
      item_shown(items_[selected_]))
    SendMessageW(items_[selected_].record->hwndCustom, WM_TODAYCUSTOM_LOSTSELECTION, 0, 0);
  selected_ = -1;
  // items_ is emptied first, so that a call back into the host while a window is going finds no
  // half-removed item.
  std::vector<LoadedItem> going = std::move(items_);
  items_.clear();
  for (LoadedItem& item : going) {
    TODAYLISTITEM& r = *item.record;
    if (item_shown(item)) {
      SendMessageW(r.hwndCustom, WM_TODAYCUSTOM_CLEARCACHE, reinterpret_cast<WPARAM>(&r), 0);
      if (IsWindow(r.hwndCustom)) DestroyWindow(r.hwndCustom);
    }
    r.hwndCustom = nullptr;
    r.prgbCachedData = nullptr;
    r.cbCachedData = 0;
    // Last, because the item's window runs the library's code, which must stay loaded until the
    // window is gone.
    FreeLibrary(item.module);
    record("today.unload", {{"item", to_utf8(r.szName)}});
  }
}

void TodayHost::layout() {
  RECT client{};
  GetClientRect(window_, &client);
  const int width = client.right - client.left;
  int y = 0;
  for (const LoadedItem& item : items_) {
    if (!item_shown(item)) continue;
    const int height = static_cast<int>(std::min<DWORD>(item.record->cyp, 0x7FFF));
    HWND w = item.record->hwndCustom;
    RECT now{};
    GetWindowRect(w, &now);
    POINT origin{now.left, now.top};
    ScreenToClient(window_, &origin);
    if (origin.x != 0 || origin.y != y || now.right - now.left != width ||
        now.bottom - now.top != height)
      SetWindowPos(w, nullptr, 0, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    y += height;
  }
}

void TodayHost::query_items() {
  // The top of the first item whose height changed: everything above it stays as it is.
  std::optional<LONG> moved_from;
  for (LoadedItem& item : items_) {
    if (!item_shown(item)) continue;
    TODAYLISTITEM& r = *item.record;
    const DWORD height = r.cyp;
    const LRESULT answer = SendMessageW(r.hwndCustom, WM_TODAYCUSTOM_QUERYREFRESHCACHE,
                                        reinterpret_cast<WPARAM>(&r), 0);
    record("today.query", {{"item", to_utf8(r.szName)}, {"answer", answer ? "1" : "0"}});
    if (!answer) {
      // Only an item that asks to be re-measured gets its new height.
      r.cyp = height;
      continue;
    }
    // Measured before layout runs, while the window is still in its old place. With heights 20, 36
    // and 18, a change to the second gives 20, and the host is repainted from there down.
    if (r.cyp != height && !moved_from) {
      RECT placed{};
      GetWindowRect(r.hwndCustom, &placed);
      POINT top{placed.left, placed.top};
      ScreenToClient(window_, &top);
      moved_from = top.y;
    }
    if (item_shown(item)) InvalidateRect(r.hwndCustom, nullptr, TRUE);
  }
  if (moved_from) {
    layout();
    RECT below{};
    GetClientRect(window_, &below);
    below.top = std::max(below.top, *moved_from);
    InvalidateRect(window_, &below, TRUE);
  }
}

// Asks the items only while the host is visible and the foreground window belongs to its thread;
// behind another thread's window they are left alone.
void TodayHost::tick() {
  if (!window_ || !IsWindowVisible(window_)) return;
  HWND foreground = GetForegroundWindow();
  if (!foreground ||
      GetWindowThreadProcessId(foreground, nullptr) != GetWindowThreadProcessId(window_, nullptr))
    return;
  query_items();
}

LRESULT TodayHost::color(WPARAM id) const {
  switch (id) {
    case TODAYCOLOR_TEXT: return static_cast<LRESULT>(art::kTodayText);
    case TODAYCOLOR_LINE: return static_cast<LRESULT>(art::kTodayLine);
    case TODAYCOLOR_HIGHLIGHT: return static_cast<LRESULT>(art::kTodayHighlight);
    case TODAYCOLOR_HIGHLIGHTEDTEXT: return static_cast<LRESULT>(art::kTodayHighlightedText);
    default: return static_cast<LRESULT>(CLR_INVALID);
  }
}

void TodayHost::paint_background(HDC dc, const RECT& rect, POINT origin) const {
  RECT client{};
  GetClientRect(window_, &client);
  // The size is that of the whole client area, not of rect, because the background's colours
  // depend on a row's place in the full height.
  background_.paint(dc, rect, origin, SIZE{client.right - client.left, client.bottom - client.top});
}

LRESULT TodayHost::draw_watermark(const TODAYDRAWWATERMARKINFO* info) const {
  if (!info || !info->hdc) return FALSE;
  // The rectangle is in the item's coordinates; the background continues the host's own.
  POINT origin{0, 0};
  // An item at y = 56 gives the origin (0, 56), so its row 0 gets the background's row 56. Without
  // a window the rectangle is taken as the host's own.
  if (info->hwnd && IsWindow(info->hwnd)) {
    ClientToScreen(info->hwnd, &origin);
    ScreenToClient(window_, &origin);
  }
  paint_background(info->hdc, info->rc, origin);
  return TRUE;
}

// Tells the old item that it lost the selection, but not the new one that it gained it: that item
// has already accepted it in key_down or is the one named to took_selection.
void TodayHost::select(int index, UINT key) {
  if (index == selected_) return;
  if (selected_ >= 0 && selected_ < static_cast<int>(items_.size()) &&
      item_shown(items_[selected_]))
    SendMessageW(items_[selected_].record->hwndCustom, WM_TODAYCUSTOM_LOSTSELECTION, key, 0);
  selected_ = index;
}

bool TodayHost::key_down(UINT key) {
  const int count = static_cast<int>(items_.size());
  if (selected_ >= count) selected_ = -1;
  if (key == VK_RETURN) {
    if (selected_ < 0 || !item_shown(items_[selected_])) return false;
    SendMessageW(items_[selected_].record->hwndCustom, WM_TODAYCUSTOM_ACTION, key, 0);
    return true;
  }
  if (key != VK_UP && key != VK_DOWN) return false;
  if (selected_ >= 0 && item_shown(items_[selected_]) &&
      SendMessageW(items_[selected_].record->hwndCustom, WM_TODAYCUSTOM_USERNAVIGATION, key, 0))
    return true;
  const int step = key == VK_DOWN ? 1 : -1;
  // With nothing selected, Down starts at the first item and Up at the last. The walk does not
  // wrap: from the last item Down finds nothing, returns false and leaves the selection where it
  // was.
  int start = selected_ >= 0 ? selected_ + step : (key == VK_DOWN ? 0 : count - 1);
  for (int i = start; i >= 0 && i < count; i += step) {
    if (!item_shown(items_[i])) continue;
    TODAYLISTITEM& r = *items_[i].record;
    if (SendMessageW(r.hwndCustom, WM_TODAYCUSTOM_RECEIVEDSELECTION, key,
                     reinterpret_cast<LPARAM>(&r))) {
      select(i, key);
      return true;
    }
  }
  return false;
}

void TodayHost::took_selection(HWND item_window) {
  for (int i = 0; i < static_cast<int>(items_.size()); ++i)
    if (items_[i].record->hwndCustom == item_window) select(i, 0);
}

// The pointers refer to records the host owns and hold until the next load_items or unload_items.
std::vector<const TODAYLISTITEM*> TodayHost::items() const {
  std::vector<const TODAYLISTITEM*> out;
  for (const LoadedItem& item : items_) out.push_back(item.record.get());
  return out;
}

}  // namespace ppc::shell
