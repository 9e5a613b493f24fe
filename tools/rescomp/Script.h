// What a resource source says, as the parser understands it: string tables, menus, dialogs,
// icons and bitmaps, each with its id, language and the line that declared it. The encoder
// turns this into the platform's resource layouts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Error.h"
#include "PixelArt.h"

namespace rescomp {

struct StringEntry {
  std::uint16_t id = 0;
  std::u16string text;
  SourcePlace place;
};

struct StringTable {
  std::uint16_t language = 0;
  std::vector<StringEntry> entries;
  SourcePlace place;
};

struct MenuNode {
  enum class Kind { Popup, Command, Separator };
  Kind kind = Kind::Command;
  std::u16string text;
  std::uint16_t id = 0;
  std::uint16_t flags = 0;  // MF_GRAYED, MF_CHECKED, ... (MF_POPUP and MF_END are structural)
  std::vector<MenuNode> children;
};

struct Menu {
  std::uint16_t id = 0;
  std::uint16_t language = 0;
  std::vector<MenuNode> items;
  SourcePlace place;
};

// A class or a text that is either a name or a number.
struct NameOrOrdinal {
  std::u16string name;
  std::optional<std::uint16_t> ordinal;
};

struct DialogRect {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t cx = 0;
  std::int16_t cy = 0;
};

struct DialogControl {
  NameOrOrdinal text;
  std::uint16_t id = 0;
  NameOrOrdinal window_class;
  std::uint32_t style = 0;
  std::uint32_t ex_style = 0;
  DialogRect rect;
};

struct Dialog {
  std::uint16_t id = 0;
  std::uint16_t language = 0;
  DialogRect rect;
  std::uint32_t style = 0;
  std::uint32_t ex_style = 0;
  std::u16string caption;
  std::optional<std::uint16_t> font_size;
  std::u16string font_face;
  std::optional<std::uint16_t> menu;
  std::u16string window_class;
  std::vector<DialogControl> controls;
  SourcePlace place;
};

struct IconResource {
  std::uint16_t id = 0;
  std::uint16_t language = 0;
  std::vector<PixelImage> images;
  SourcePlace place;
};

struct BitmapResource {
  std::uint16_t id = 0;
  std::uint16_t language = 0;
  PixelImage image;
  SourcePlace place;
};

struct Script {
  std::vector<StringTable> string_tables;
  std::vector<Menu> menus;
  std::vector<Dialog> dialogs;
  std::vector<IconResource> icons;
  std::vector<BitmapResource> bitmaps;
  // Every file the result depends on besides the source itself: headers and pixel art.
  std::vector<std::string> dependencies;
};

}  // namespace rescomp
