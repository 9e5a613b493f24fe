// The menu template reader: turns an RT_MENU resource (the classic layout described in
// ppc/resources.h) into a tree of items for the menu code to build its menus from.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ppc/resources.h"

namespace ppc::res {

struct MenuItem {
  std::u16string text;
  WORD id = 0;     // the command id; 0 for pop-ups and separators
  WORD flags = 0;  // the stored MF_ flags without MF_END (which only ends a level)
  std::vector<MenuItem> children;

  bool is_popup() const { return (flags & MF_POPUP) != 0; }
  // MF_SEPARATOR, or a command with id 0 and no text (the older way of writing one).
  bool is_separator() const {
    return !is_popup() && ((flags & MF_SEPARATOR) != 0 || (id == 0 && text.empty()));
  }
};

struct MenuTemplate {
  std::vector<MenuItem> items;
};

// Pop-ups nest at most this deep; deeper data is refused as corrupt.
constexpr int kMaxMenuDepth = 16;

// Null with `error` set when the bytes are cut short, nest too deep or use the extended
// template form.
std::optional<MenuTemplate> parse_menu_template(std::span<const std::uint8_t> bytes,
                                                std::string* error = nullptr);

}  // namespace ppc::res
