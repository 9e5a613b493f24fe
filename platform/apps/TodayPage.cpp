/*
 * Lists the registered Today items as rows, runs an item's options dialog and writes back the
 * items that were switched. create_today_page builds one item list, and the other functions find
 * it through a pointer on a hidden child of the dialog. The row number ties everything together:
 * it is the index into the list and the offset of both control ids. The window holds a bare
 * pointer while the returned shared_ptr owns the list, so destroy_today_page has to clear the
 * pointer before the owner lets go; after that, commands and apply do nothing.
 */
#include "apps/TodayPage.h"

#include <memory>
#include <vector>

#include "apps/AppSupport.h"
#include "kernel/Text.h"
#include "ppc/controls.h"
#include "ppc/dialogbox.h"
#include "ppc/today.h"
#include "shell/TodayItems.h"
#include "shell/TodayScreen.h"

namespace ppc::apps {

namespace {

constexpr int kRowHeight = 24;
constexpr int kTop = 28;
constexpr int kOptionsWidth = 64;

struct TodayPageState {
  std::vector<shell::TodayItemRegistration> items;
};

// The page's state hangs on a hidden child of its own, so that only the Today page has one.
constexpr int kStateHolder = 1099;

// Null when the dialog has no holder child or its pointer has been cleared; callers take both to
// mean that there is no Today page to work on.
TodayPageState* state_of(HWND dialog) {
  HWND holder = GetDlgItem(dialog, kStateHolder);
  return holder ? reinterpret_cast<TodayPageState*>(GetWindowLongW(holder, GWL_USERDATA)) : nullptr;
}

HWND add_control(HWND dialog, const char16_t* text, DWORD style, RECT r, int id) {
  return CreateWindowExW(0, u"Button", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, r.left,
                         r.top, r.right - r.left, r.bottom - r.top, dialog,
                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
}

void run_options(HWND dialog, const shell::TodayItemRegistration& item) {
  std::u16string path = item.dll;
  // A bare file name is taken to lie in \Windows, so "item.dll" becomes "\Windows\item.dll"; a
  // path that starts with a backslash is used as it stands.
  if (!path.empty() && path.front() != u'\\') path = u"\\Windows\\" + path;
  HMODULE module = LoadLibraryW(path.c_str());
  if (!module) {
    trace("today.options", {{"item", kernel::to_utf8(item.name)}, {"result", "no library"}});
    return;
  }
  auto procedure = reinterpret_cast<DLGPROC>(
      GetProcAddressW(module, PPC_ORDINAL(TODAY_ORDINAL_OPTIONS_DIALOG_PROC)));
  if (!procedure) {
    trace("today.options", {{"item", kernel::to_utf8(item.name)}, {"result", "no export 241"}});
    FreeLibrary(module);
    return;
  }
  TODAYLISTITEM record{};
  // The record starts zeroed, so stopping one character short of the limit leaves a terminator
  // behind even a name that had to be cut.
  const std::size_t name_length = std::min<std::size_t>(item.name.size(), TODAY_MAX_ITEM_NAME - 1);
  std::copy_n(item.name.data(), name_length, record.szName);
  const std::size_t dll_length = std::min<std::size_t>(item.dll.size(), TODAY_MAX_PATH - 1);
  std::copy_n(item.dll.data(), dll_length, record.szDLLPath);
  record.tlit = TODAY_ITEM_CUSTOM;
  record.dwOrder = item.order;
  record.fEnabled = item.enabled;
  record.fOptions = TRUE;
  record.grfFlags = item.flags;
  record.hinstDLL = module;
  // The dialog is modal: the call returns when it has ended. Until then `record` on this stack and
  // the loaded module, which holds both the template and the procedure, stay valid, so the library
  // is freed only afterwards.
  const INT_PTR result = DialogBoxParamW(module, MAKEINTRESOURCE(TODAY_OPTIONS_DIALOG_ID), dialog,
                                         procedure, reinterpret_cast<LPARAM>(&record));
  trace("today.options", {{"item", kernel::to_utf8(item.name)},
                          {"result", result == -1 ? "no dialog 500" : std::to_string(result)}});
  FreeLibrary(module);
}

}  // namespace

std::shared_ptr<void> create_today_page(HWND dialog) {
  auto state = std::make_shared<TodayPageState>();
  for (auto& item : shell::read_today_items()) {
    if (!item.problem.empty() || item.type != TODAY_ITEM_CUSTOM) continue;
    // Counted after the filter above, so skipped items take up no row. With ten rows the ids end
    // at 1109 and 1209, and the two ranges stay apart.
    if (static_cast<int>(state->items.size()) == kTodayPageRows) break;
    state->items.push_back(std::move(item));
  }
  RECT client{};
  GetClientRect(dialog, &client);
  CreateWindowExW(0, u"Static", u"Select the items to show on the Today screen:",
                  WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 8, 6, client.right - 16, 18,
                  dialog, nullptr, nullptr, nullptr);
  for (int row = 0; row < static_cast<int>(state->items.size()); ++row) {
    const auto& item = state->items[row];
    // Row 2 starts at 28 + 2 * 24 = 76 and its controls end at 96, four pixels above row 3. On a
    // client 240 wide the check box ends at 164 and the button runs from 170 to 234.
    const int top = kTop + row * kRowHeight;
    HWND check = add_control(dialog, item.name.c_str(), BS_AUTOCHECKBOX,
                             {8, top, client.right - kOptionsWidth - 12, top + kRowHeight - 4},
                             kTodayItemCheckBase + row);
    SendMessageW(check, BM_SETCHECK, item.enabled ? BST_CHECKED : BST_UNCHECKED, 0);
    if (item.options)
      add_control(dialog, u"Options...", BS_PUSHBUTTON,
                  {client.right - kOptionsWidth - 6, top, client.right - 6, top + kRowHeight - 4},
                  kTodayItemOptionsBase + row);
  }
  if (state->items.empty())
    CreateWindowExW(0, u"Static", u"No items are installed.",
                    WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 8, kTop, client.right - 16, 18,
                    dialog, nullptr, nullptr, nullptr);
  // Without WS_VISIBLE the holder is never shown; it exists only to carry the pointer.
  HWND holder = CreateWindowExW(0, u"Static", u"", WS_CHILD, 0, 0, 0, 0, dialog,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kStateHolder)),
                                nullptr, nullptr);
  if (holder) SetWindowLongW(holder, GWL_USERDATA, reinterpret_cast<LONG_PTR>(state.get()));
  return state;
}

bool today_page_command(HWND dialog, WORD id) {
  TodayPageState* state = state_of(dialog);
  if (!state) return false;
  const int rows = static_cast<int>(state->items.size());
  // The check box has already flipped its own mark, and apply_today_page reads it later, so there
  // is nothing to do but claim the command.
  if (id >= kTodayItemCheckBase && id < kTodayItemCheckBase + rows) return true;
  if (id >= kTodayItemOptionsBase && id < kTodayItemOptionsBase + rows) {
    run_options(dialog, state->items[id - kTodayItemOptionsBase]);
    return true;
  }
  return false;
}

void apply_today_page(HWND dialog) {
  TodayPageState* state = state_of(dialog);
  if (!state) return;
  bool changed = false;
  for (int row = 0; row < static_cast<int>(state->items.size()); ++row) {
    auto& item = state->items[row];
    HWND check = GetDlgItem(dialog, kTodayItemCheckBase + row);
    const bool on = check && SendMessageW(check, BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (on == item.enabled) continue;
    // The list takes over the new value only when the write succeeded. After a failure the row
    // still differs from its check box, and another apply would try again.
    if (shell::set_today_item_enabled(item.name, on)) {
      item.enabled = on;
      changed = true;
      trace("today.item-switched",
            {{"item", kernel::to_utf8(item.name)}, {"enabled", on ? "1" : "0"}});
    }
  }
  if (!changed) return;
  // Posted, not sent, so closing the page does not wait for the Today screen to reload.
  if (HWND today = FindWindowW(u"DesktopExplorerWindow", nullptr))
    PostMessageW(today, shell::kTodayReloadMessage, 0, 0);
}

// The holder may outlive the state, so its pointer is set to null and state_of finds nothing from
// then on.
void destroy_today_page(HWND dialog) {
  if (HWND holder = GetDlgItem(dialog, kStateHolder)) SetWindowLongW(holder, GWL_USERDATA, 0);
}

}  // namespace ppc::apps
