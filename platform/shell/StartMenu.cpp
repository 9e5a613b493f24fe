/*
 * Shows a folder's shortcuts and folders as a popup list and acts on taps. toggle_start_menu
 * creates the popup, whose WM_CREATE hangs a MenuState on the window's user data; show_folder then
 * fills that state and makes a child window for each row. A row window keeps its index in its own
 * user data, and painting and taps use it to find the row in the parent's state. run_row refills
 * the same popup or destroys it and acts on the entry. The state lives until the popup's
 * WM_DESTROY, so code that destroys the popup must first copy what it still needs.
 */
#include "shell/StartMenu.h"

#include <algorithm>
#include <memory>

#include "kernel/CaseFold.h"
#include "kernel/Current.h"
#include "kernel/Device.h"
#include "kernel/Text.h"
#include "ppc/files.h"
#include "ppc/shellapi.h"
#include "ppc/shellexecute.h"
#include "shell/ShellArt.h"
#include "shell/ShellLayout.h"
#include "shell/Shortcut.h"

namespace ppc::shell {

namespace {

constexpr int kWidth = 164;
constexpr int kRowHeight = 22;
constexpr int kIconSize = 16;

struct Row {
  StartMenuEntry entry;
  HICON icon = nullptr;
};

struct MenuState {
  std::u16string folder;
  std::vector<Row> rows;
  HFONT font = nullptr;
};

MenuState* state_of(HWND menu) {
  return reinterpret_cast<MenuState*>(GetWindowLongW(menu, GWL_USERDATA));
}

void record(std::string kind, std::vector<std::pair<std::string, std::string>> fields) {
  kernel::current_device().trace().record(std::move(kind), std::move(fields));
}

// A file named just ".lnk" does not count, since its shown name would be empty.
bool ends_with_link(const std::u16string& name) {
  return name.size() > 4 && kernel::equal_folded(name.substr(name.size() - 4), u".lnk");
}

// The small icon of what a row starts: the shortcut's program, or the shell's folder icon.
HICON icon_for(const StartMenuEntry& entry) {
  HICON small = nullptr;
  if (entry.kind == StartMenuEntry::Kind::Folder) {
    SHFILEINFO info{};
    if (SHGetFileInfoW(entry.path.c_str(), 0, &info, sizeof info, SHGFI_ICON | SHGFI_SMALLICON))
      small = info.hIcon;
    return small;
  }
  if (entry.kind != StartMenuEntry::Kind::Shortcut) return nullptr;
  HANDLE file = CreateFileW(entry.path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  char bytes[512];
  DWORD read = 0;
  const BOOL ok = ReadFile(file, bytes, sizeof bytes, &read, nullptr);
  CloseHandle(file);
  if (!ok) return nullptr;
  auto shortcut = parse_shortcut(kernel::to_utf16(std::string_view(bytes, read)));
  // A target that begins with ':' is an alias and no file, so there is nothing to extract an icon
  // from.
  if (!shortcut || shortcut->target.empty() || shortcut->target.front() == u':') return nullptr;
  // Any icon reference after '?' was dropped in parsing, so the picture is the target's own first
  // icon; small stays null when it has none.
  ExtractIconExW(shortcut->target.c_str(), 0, nullptr, &small, 1);
  return small;
}

void clear_rows(MenuState& state) {
  for (auto& row : state.rows)
    if (row.icon) DestroyIcon(row.icon);
  state.rows.clear();
}

// The rows' windows, gathered before any goes so that the walk never sees a dying window.
void destroy_row_windows(HWND menu) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(menu, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  for (HWND child : children) DestroyWindow(child);
}

void show_folder(HWND menu, const std::u16string& folder) {
  MenuState* state = state_of(menu);
  if (!state) return;
  destroy_row_windows(menu);
  clear_rows(*state);
  state->folder = folder;
  for (auto& entry : start_menu_entries(folder)) {
    Row row;
    row.icon = icon_for(entry);
    row.entry = std::move(entry);
    state->rows.push_back(std::move(row));
  }
  const int count = static_cast<int>(state->rows.size());
  // Three rows make the window 3 * 22 + 2 = 68 pixels high; position and width stay the same for
  // each folder.
  SetWindowPos(menu, nullptr, 0, layout::kBarHeight, kWidth, count * kRowHeight + 2,
               SWP_NOZORDER | SWP_NOACTIVATE);
  for (int i = 0; i < count; ++i) {
    HWND item = CreateWindowExW(
        0, kStartMenuItemClass, state->rows[i].entry.name.c_str(), WS_CHILD | WS_VISIBLE, 1,
        1 + i * kRowHeight, kWidth - 4, kRowHeight, menu,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kStartMenuFirstId + i)), nullptr, nullptr);
    // The index counts state rows, not windows, so a row whose window could not be made does not
    // shift the others.
    if (item) SetWindowLongW(item, GWL_USERDATA, i);
  }
  record("startmenu.open", {{"folder", kernel::to_utf8(folder)}});
  InvalidateRect(menu, nullptr, TRUE);
}

void run_row(HWND menu, int index) {
  MenuState* state = state_of(menu);
  if (!state || index < 0 || index >= static_cast<int>(state->rows.size())) return;
  // A copy, because show_folder clears the rows and DestroyWindow frees the whole state while the
  // entry's path is still needed.
  const StartMenuEntry entry = state->rows[index].entry;
  switch (entry.kind) {
    // This destroys the row window whose WM_LBUTTONUP is still being handled, so item_procedure
    // must not use that window after run_row returns.
    case StartMenuEntry::Kind::Folder: show_folder(menu, entry.path); return;
    case StartMenuEntry::Kind::Today:
      DestroyWindow(menu);
      if (HWND today = FindWindowW(u"DesktopExplorerWindow", nullptr)) SetForegroundWindow(today);
      return;
    case StartMenuEntry::Kind::Shortcut: {
      DestroyWindow(menu);
      SHELLEXECUTEINFOW info{};
      info.cbSize = sizeof info;
      info.lpVerb = u"open";
      // The shell is given the shortcut file itself, not its target, so finding the target and its
      // arguments is left to ShellExecuteEx.
      info.lpFile = entry.path.c_str();
      info.nShow = SW_SHOW;
      ShellExecuteEx(&info);
      return;
    }
  }
}

void paint_item(HWND item) {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint run even when the state or the row is gone; otherwise the window would
  // stay invalid and WM_PAINT would keep coming.
  HDC dc = BeginPaint(item, &ps);
  HWND menu = GetParent(item);
  MenuState* state = state_of(menu);
  const int index = static_cast<int>(GetWindowLongW(item, GWL_USERDATA));
  if (dc && state && index >= 0 && index < static_cast<int>(state->rows.size())) {
    RECT client{};
    GetClientRect(item, &client);
    // The pressed look is read from the capture instead of being stored, so the button handlers
    // invalidate the row whenever they change the capture.
    const bool pressed = GetCapture() == item;
    HBRUSH back = CreateSolidBrush(pressed ? art::kTodayHighlight : RGB(255, 255, 255));
    FillRect(dc, &client, back);
    DeleteObject(back);
    const Row& row = state->rows[index];
    const int icon_top = (kRowHeight - kIconSize) / 2;
    if (row.icon)
      DrawIconEx(dc, 4, icon_top, row.icon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, pressed ? RGB(255, 255, 255) : RGB(0, 0, 0));
    HGDIOBJ old = state->font ? SelectObject(dc, state->font) : nullptr;
    // In a row 160 pixels wide the name runs from 24 to 146 and a folder's arrow takes 146 to 158,
    // so a long name ends before the arrow.
    RECT text{8 + kIconSize, 0, client.right - 14, client.bottom};
    DrawTextW(dc, row.entry.name.c_str(), -1, &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    if (row.entry.kind == StartMenuEntry::Kind::Folder) {
      RECT arrow{client.right - 14, 0, client.right - 2, client.bottom};
      DrawTextW(dc, u"\u25B8", -1, &arrow, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (old) SelectObject(dc, old);
  }
  EndPaint(item, &ps);
}

LRESULT item_procedure(HWND item, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: paint_item(item); return 0;
    case WM_LBUTTONDOWN:
      SetCapture(item);
      InvalidateRect(item, nullptr, FALSE);
      return 0;
    case WM_LBUTTONUP: {
      const bool captured = GetCapture() == item;
      ReleaseCapture();
      RECT client{};
      GetClientRect(item, &client);
      // Under capture the point may lie left of or above the row; the casts to short keep -3 as
      // -3, where the bare word would read 65533.
      const POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
      InvalidateRect(item, nullptr, FALSE);
      // A lift outside the row starts nothing.
      if (captured && p.x >= 0 && p.y >= 0 && p.x < client.right && p.y < client.bottom)
        run_row(GetParent(item), static_cast<int>(GetWindowLongW(item, GWL_USERDATA)));
      return 0;
    }
  }
  return DefWindowProcW(item, message, wparam, lparam);
}

LRESULT menu_procedure(HWND menu, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      auto state = std::make_unique<MenuState>();
      LOGFONTW font{};
      font.lfHeight = -12;
      font.lfWeight = FW_NORMAL;
      const char16_t face[] = u"Tahoma";
      std::copy(std::begin(face), std::end(face), font.lfFaceName);
      state->font = CreateFontIndirectW(&font);
      // The window owns the state from here on; WM_DESTROY deletes it.
      SetWindowLongW(menu, GWL_USERDATA, reinterpret_cast<LONG_PTR>(state.release()));
      return 0;
    }
    // The close is posted, not done at once, so the window is not destroyed in the middle of the
    // activation change.
    case WM_ACTIVATE:
      // A tap anywhere else closes the menu.
      if (LOWORD(wparam) == WA_INACTIVE) PostMessageW(menu, WM_CLOSE, 0, 0);
      return 0;
    case WM_CLOSE: DestroyWindow(menu); return 0;
    case WM_DESTROY:
      // The rows' windows go with the menu; their pictures and names go here.
      if (MenuState* state = state_of(menu)) {
        clear_rows(*state);
        if (state->font) DeleteObject(state->font);
        delete state;
        // The row windows are destroyed after this message, so a cleared slot keeps them from
        // reaching the freed state.
        SetWindowLongW(menu, GWL_USERDATA, 0);
      }
      return 0;
  }
  return DefWindowProcW(menu, message, wparam, lparam);
}

bool register_classes() {
  WNDCLASSW existing{};
  if (GetClassInfoW(nullptr, kStartMenuClass, &existing)) return true;
  WNDCLASSW menu{};
  menu.lpfnWndProc = menu_procedure;
  menu.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  menu.lpszClassName = kStartMenuClass;
  WNDCLASSW item{};
  item.lpfnWndProc = item_procedure;
  item.lpszClassName = kStartMenuItemClass;
  return RegisterClassW(&menu) && RegisterClassW(&item);
}

}  // namespace

std::vector<StartMenuEntry> start_menu_entries(const std::u16string& folder) {
  std::vector<StartMenuEntry> shortcuts, folders;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder + u"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::u16string name = kernel::from_wide(found.cFileName);
      if (name == u"." || name == u"..") continue;
      const std::u16string path = folder + u"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        folders.push_back({StartMenuEntry::Kind::Folder, name, path});
      } else if (ends_with_link(name)) {
        shortcuts.push_back(
            {StartMenuEntry::Kind::Shortcut, name.substr(0, name.size() - 4), path});
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  auto by_name = [](const StartMenuEntry& a, const StartMenuEntry& b) {
    // "Programs" leads the folders, as on the handset.
    const bool a_programs = kernel::equal_folded(a.name, u"Programs");
    const bool b_programs = kernel::equal_folded(b.name, u"Programs");
    if (a_programs != b_programs) return a_programs;
    return kernel::fold_case(a.name) < kernel::fold_case(b.name);
  };
  std::sort(shortcuts.begin(), shortcuts.end(), by_name);
  std::sort(folders.begin(), folders.end(), by_name);
  std::vector<StartMenuEntry> out;
  // A missing or empty folder gives an empty list, except here, where Today is still offered; its
  // path is empty because run_row finds the screen by window class.
  if (kernel::equal_folded(folder, kStartMenuFolder))
    out.push_back({StartMenuEntry::Kind::Today, u"Today", u""});
  out.insert(out.end(), shortcuts.begin(), shortcuts.end());
  out.insert(out.end(), folders.begin(), folders.end());
  return out;
}

HWND toggle_start_menu() {
  if (HWND open = FindWindowW(kStartMenuClass, nullptr)) {
    DestroyWindow(open);
    return nullptr;
  }
  if (!register_classes()) return nullptr;
  // Created hidden and one row high; WM_CREATE has set the state by the time this returns, which
  // show_folder depends on to fill and size the window before it is shown.
  HWND menu =
      CreateWindowExW(WS_EX_TOPMOST, kStartMenuClass, u"Start", WS_POPUP | WS_BORDER, 0,
                      layout::kBarHeight, kWidth, kRowHeight, nullptr, nullptr, nullptr, nullptr);
  if (!menu) return nullptr;
  show_folder(menu, kStartMenuFolder);
  ShowWindow(menu, SW_SHOW);
  // The menu has to become active, because losing activation is what closes it on a tap elsewhere.
  SetForegroundWindow(menu);
  return menu;
}

}  // namespace ppc::shell
