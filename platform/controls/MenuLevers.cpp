/*
 * Finds the pop-up menus open on the device, describes their items with screen rectangles, and
 * presses an item chosen by its label. Both entry points take the kernel lock, then walk the
 * top-level windows and join each menu window's extra data with its record in the menu table.
 * Choosing an item doesn't run its command directly: it sends a stylus press and release to the
 * middle of the item, so the menu window gets it as input.
 */
#include "controls/MenuLevers.h"

#include "controls/PopupMenu.h"
#include "kernel/CaseFold.h"
#include "kernel/Device.h"
#include "kernel/Text.h"
#include "user/WindowManager.h"

namespace ppc::controls {

namespace {

bool is_popup_menu(const user::Window& w) {
  // The window procedure identifies a menu. The size check must pass before describe reads the
  // extra slots.
  return w.stage == user::WindowStage::Live && w.shown() && w.window_class &&
         w.window_class->procedure == &popup_menu_procedure &&
         w.extra.size() >= static_cast<std::size_t>(kPopupExtraBytes);
}

PopupMenuInfo describe(const user::WindowManager& wm, const user::Window& w) {
  PopupMenuInfo info;
  info.window = w.handle;
  info.process_id = w.process_id;
  info.rect = wm.tree().window_on_screen(w).to_api();
  // The slot holds the highlighted index plus one, so 0 becomes -1 for none and 3 becomes item 2.
  info.highlighted = static_cast<int>(w.extra[kPopupHighlightSlot]) - 1;
  const auto menu = reinterpret_cast<HMENU>(w.extra[kPopupMenuSlot]);
  const user::MenuRecord* record = wm.menus().find(menu);
  // If the menu is no longer in the table, the window is still reported, without items.
  if (!record) return info;
  const gdi::Rect client = wm.tree().client_on_screen(w);
  const std::vector<ItemSpan> spans = menu_item_spans(record->items);
  for (std::size_t i = 0; i < record->items.size(); ++i) {
    const user::MenuItemRecord& item = record->items[i];
    MenuItemInfo out;
    out.text = item.text;
    out.id = item.id;
    out.separator = (item.flags & MF_SEPARATOR) != 0;
    out.popup = item.submenu != nullptr;
    out.enabled = !(item.flags & (MF_GRAYED | MF_DISABLED));
    out.checked = (item.flags & MF_CHECKED) != 0;
    // Spans count from the top of the client area: with that at 100, a span of 20 to 40 becomes
    // 120 to 140 on screen.
    out.rect = {client.left, client.top + spans[i].top, client.right, client.top + spans[i].bottom};
    info.items.push_back(std::move(out));
  }
  return info;
}

std::vector<PopupMenuInfo> collect(const user::WindowManager& wm) {
  std::vector<PopupMenuInfo> out;
  for (const user::Window* w : wm.tree().top_levels())
    if (is_popup_menu(*w)) out.push_back(describe(wm, *w));
  return out;
}

}  // namespace

std::vector<PopupMenuInfo> open_popup_menus(kernel::Device& device) {
  user::Lock lock(device.kernel_lock());
  return collect(device.windows());
}

// Gives the text as shown, without the tab part and mnemonic marks: "&Open\tCtrl+O" becomes "Open"
// and "A && B" becomes "A & B". A single & at the end is dropped.
std::u16string menu_item_label(std::u16string_view text) {
  const std::u16string_view label = text.substr(0, text.find(u'\t'));
  std::u16string out;
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (label[i] == u'&') {
      if (i + 1 < label.size() && label[i + 1] == u'&') {
        out.push_back(u'&');
        ++i;
      }
      continue;
    }
    out.push_back(label[i]);
  }
  return out;
}

bool choose_menu_item(kernel::Device& device, std::u16string_view text, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  user::Lock lock(device.kernel_lock());
  user::WindowManager& wm = device.windows();
  const std::vector<PopupMenuInfo> menus = collect(wm);
  if (menus.empty()) return fail("no menu is open");
  std::string labels;
  for (const PopupMenuInfo& menu : menus) {
    for (const MenuItemInfo& item : menu.items) {
      if (item.separator) continue;
      const std::u16string label = menu_item_label(item.text);
      labels += (labels.empty() ? "\"" : ", \"") + kernel::to_utf8(label) + "\"";
      if (!kernel::equal_folded(label, text)) continue;
      // The first match decides, so a greyed item fails at once even if a later menu has an
      // enabled one with the same label.
      if (!item.enabled) return fail("the menu item \"" + kernel::to_utf8(label) + "\" is greyed");
      const int x = (item.rect.left + item.rect.right) / 2;
      const int y = (item.rect.top + item.rect.bottom) / 2;
      // The lock is still held, so the rectangles just collected are the ones pressed.
      wm.stylus().down({x, y});
      wm.stylus().up({x, y});
      device.trace().record("menu.press", {{"text", kernel::to_utf8(label)}});
      return true;
    }
  }
  return fail("no open menu has the item \"" + kernel::to_utf8(std::u16string(text)) +
              "\" (the menu shows " + labels + ")");
}

}  // namespace ppc::controls
