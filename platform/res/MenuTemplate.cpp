/*
 * Reads a stored menu depth first into a tree of MenuItem. parse_menu_template checks the header,
 * skips to the items and hands one ByteReader to read_level, which calls itself for each pop-up,
 * so the read position runs through parents and children in stored order. Either the whole tree
 * comes back or nothing but an error text.
 */
#include "res/MenuTemplate.h"

#include "res/ByteReader.h"

namespace ppc::res {

namespace {

// Reads one level of items up to and including the one marked MF_END.
bool read_level(ByteReader& in, int depth, std::vector<MenuItem>& items, std::string& why) {
  if (depth > kMaxMenuDepth) {
    why = "pop-ups nest deeper than " + std::to_string(kMaxMenuDepth) + " levels";
    return false;
  }
  while (true) {
    MenuItem item;
    const WORD flags = in.u16();
    item.flags = static_cast<WORD>(flags & ~MF_END);
    // A pop-up is stored without an id word; reading one would put its text and everything after
    // it out of step.
    if (!item.is_popup()) item.id = in.u16();
    item.text = in.string();
    if (in.failed()) {
      why = "the template is cut short at byte " + std::to_string(in.position());
      return false;
    }
    if (item.is_popup() && !read_level(in, depth + 1, item.children, why)) return false;
    items.push_back(std::move(item));
    // Tested on the raw flags, as the item's copy has MF_END removed. On a pop-up the mark ends
    // the level the pop-up stands in, so its children are read first.
    if (flags & MF_END) return true;
  }
}

}  // namespace

std::optional<MenuTemplate> parse_menu_template(std::span<const std::uint8_t> bytes,
                                                std::string* error) {
  std::string why;
  ByteReader in(bytes);
  const WORD version = in.u16();
  const WORD offset = in.u16();
  MenuTemplate menu;
  if (in.failed()) {
    why = "the template is shorter than its header";
  } else if (version != 0) {
    why = "menu template version " + std::to_string(version) + " is not supported";
  } else {
    in.bytes(offset);  // the items start `offset` bytes past the header
    if (in.failed()) {
      why = "the header's offset points past the end";
    } else if (read_level(in, 1, menu.items, why)) {
      return menu;
    }
  }
  if (error) *error = "menu template: " + why;
  return std::nullopt;
}

}  // namespace ppc::res
