/*
 * Lays out a parsed Script as little-endian resource data. `encode` goes through strings, menus,
 * dialogs, icons and bitmaps in turn, fills a `Bytes` buffer for each resource and hands the
 * result to one `Collector`, which refuses a repeated key and sorts the list at the end. The
 * layouts lean on limits the parser enforces, such as non-empty menus, at most 0xFFFF controls and
 * a font wherever DS_SETFONT is set; a Script built another way must keep them too.
 */
#include "Encoder.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "ppc/resources.h"

namespace rescomp {

namespace {

// Grows one resource's data, low byte first: u32(0x00010002) appends 02 00 01 00. `take` moves the
// buffer out, so an instance serves one resource.
class Bytes {
 public:
  void u16(std::uint16_t v) {
    out_.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
  void u32(std::uint32_t v) {
    u16(static_cast<std::uint16_t>(v & 0xFFFF));
    u16(static_cast<std::uint16_t>(v >> 16));
  }
  void text(const std::u16string& s, bool terminated = true) {
    for (char16_t c : s) u16(static_cast<std::uint16_t>(c));
    if (terminated) u16(0);
  }
  // The ordinal wins over the name and is written behind the mark 0xFFFF, so 0x80 becomes FF FF 80
  // 00. A name must therefore not begin with that unit.
  void name_or_ordinal(const NameOrOrdinal& n) {
    if (n.ordinal) {
      u16(0xFFFF);
      u16(*n.ordinal);
    } else {
      text(n.name);
    }
  }
  void align4() {
    while (out_.size() % 4 != 0) out_.push_back(0);
  }
  std::vector<std::uint8_t> take() { return std::move(out_); }

 private:
  std::vector<std::uint8_t> out_;
};

// No item count is stored, so MF_END on the last entry of each level is what closes a list. A
// pop-up has no id; its children follow its text directly, with an MF_END of their own. An empty
// list would write nothing and leave its level unclosed.
void encode_items(Bytes& out, const std::vector<MenuNode>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    const MenuNode& item = items[i];
    std::uint16_t flags = item.flags;
    if (i + 1 == items.size()) flags |= MF_END;
    if (item.kind == MenuNode::Kind::Popup) {
      out.u16(static_cast<std::uint16_t>(flags | MF_POPUP));
      out.text(item.text);
      encode_items(out, item.children);
    } else {
      out.u16(flags);
      out.u16(item.id);
      out.text(item.text);
    }
  }
}

// One 32-bit value per pixel follows the two sizes, so a 2 by 1 image takes 16 bytes. Without
// `keep_alpha` the top byte is cleared.
std::vector<std::uint8_t> image_bytes(const PixelImage& image, bool keep_alpha) {
  Bytes out;
  out.u32(static_cast<std::uint32_t>(image.width));
  out.u32(static_cast<std::uint32_t>(image.height));
  for (std::uint32_t pixel : image.pixels) out.u32(keep_alpha ? pixel : (pixel & 0x00FFFFFFu));
  return out.take();
}

class Collector {
 public:
  void add(CompiledResource resource, const SourcePlace& place) {
    const auto key = std::make_tuple(resource.type, resource.id, resource.language);
    // try_emplace leaves an existing entry alone, so `it` still holds the first definition's place
    // for the message.
    auto [it, added] = places_.try_emplace(key, place);
    if (!added) {
      throw SourceError(place, type_name(resource.type) + " " + std::to_string(resource.id) +
                                   " of language " + std::to_string(resource.language) +
                                   " is already defined at " + it->second.file + ":" +
                                   std::to_string(it->second.line));
    }
    resources_.push_back(std::move(resource));
  }

  std::vector<CompiledResource> take() {
    std::sort(resources_.begin(), resources_.end(),
              [](const CompiledResource& a, const CompiledResource& b) {
                return std::tie(a.type, a.id, a.language) < std::tie(b.type, b.id, b.language);
              });
    return std::move(resources_);
  }

 private:
  static std::string type_name(std::uint16_t type) {
    switch (type) {
      case PPC_RT_STRING: return "string";
      case PPC_RT_MENU: return "menu";
      case PPC_RT_DIALOG: return "dialog";
      case PPC_RT_GROUP_ICON: return "icon";
      case PPC_RT_BITMAP: return "bitmap";
      default: return "resource of type " + std::to_string(type);
    }
  }

  std::map<std::tuple<std::uint16_t, std::uint16_t, std::uint16_t>, SourcePlace> places_;
  std::vector<CompiledResource> resources_;
};

std::vector<std::uint8_t> encode_menu(const Menu& menu) {
  Bytes out;
  out.u16(0);  // version
  out.u16(0);  // offset of the items past the header
  encode_items(out, menu.items);
  return out.take();
}

std::vector<std::uint8_t> encode_dialog(const Dialog& dialog) {
  Bytes out;
  out.u32(dialog.style);
  out.u32(dialog.ex_style);
  out.u16(static_cast<std::uint16_t>(dialog.controls.size()));
  out.i16(dialog.rect.x);
  out.i16(dialog.rect.y);
  out.i16(dialog.rect.cx);
  out.i16(dialog.rect.cy);
  if (dialog.menu) {
    out.u16(0xFFFF);
    out.u16(*dialog.menu);
  } else {
    out.u16(0);
  }
  if (dialog.window_class.empty()) {
    out.u16(0);
  } else {
    out.text(dialog.window_class);
  }
  out.text(dialog.caption);
  // The font fields exist only under this style bit, so a reader has to test the style before it
  // can find the controls.
  if (dialog.style & DS_SETFONT) {
    out.u16(*dialog.font_size);  // the parser requires FONT with DS_SETFONT
    out.text(dialog.font_face);
  }
  for (const DialogControl& c : dialog.controls) {
    // Controls start on multiples of four: with no font, menu or class, the caption "A" ends the
    // header at byte 26 and the first control goes to 28.
    out.align4();
    out.u32(c.style);
    out.u32(c.ex_style);
    out.i16(c.rect.x);
    out.i16(c.rect.y);
    out.i16(c.rect.cx);
    out.i16(c.rect.cy);
    out.u16(c.id);
    out.name_or_ordinal(c.window_class);
    out.name_or_ordinal(c.text);
    out.u16(0);  // no creation data
  }
  return out.take();
}

}  // namespace

std::vector<CompiledResource> encode(const Script& script) {
  Collector collector;
  for (const StringTable& table : script.string_tables) {
    for (const StringEntry& entry : table.entries) {
      Bytes out;
      out.text(entry.text, /*terminated=*/false);
      collector.add({PPC_RT_STRING, entry.id, table.language, out.take(), true}, entry.place);
    }
  }
  for (const Menu& menu : script.menus) {
    collector.add({PPC_RT_MENU, menu.id, menu.language, encode_menu(menu), false}, menu.place);
  }
  for (const Dialog& dialog : script.dialogs) {
    collector.add({PPC_RT_DIALOG, dialog.id, dialog.language, encode_dialog(dialog), false},
                  dialog.place);
  }
  // Image numbers run on across icons and languages: if the first icon takes 1 and 2, the next
  // begins at 3.
  std::uint16_t next_image = 1;
  for (const IconResource& icon : script.icons) {
    Bytes group;
    group.u16(0);
    group.u16(1);
    group.u16(static_cast<std::uint16_t>(icon.images.size()));
    for (const PixelImage& image : icon.images) {
      // After image 65535 the 16-bit counter wraps to 0, which stops the next image before a
      // number is reused.
      if (next_image == 0) throw SourceError(icon.place, "too many icon images");
      group.u16(static_cast<std::uint16_t>(image.width));
      group.u16(static_cast<std::uint16_t>(image.height));
      group.u16(next_image);
      group.u16(0);
      collector.add({PPC_RT_ICON, next_image, icon.language, image_bytes(image, true), false},
                    icon.place);
      ++next_image;
    }
    collector.add({PPC_RT_GROUP_ICON, icon.id, icon.language, group.take(), false}, icon.place);
  }
  for (const BitmapResource& bitmap : script.bitmaps) {
    collector.add(
        {PPC_RT_BITMAP, bitmap.id, bitmap.language, image_bytes(bitmap.image, false), false},
        bitmap.place);
  }
  return collector.take();
}

}  // namespace rescomp
