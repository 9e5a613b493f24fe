/*
 * Parses the classic binary dialog template, a header followed by its items, into a
 * DialogTemplate. One ByteReader runs through all the helpers, so the order of the reads is the
 * format itself. Reads past the end give zeros and mark the reader failed, which is checked once
 * after the header and once per item. Any failure yields nullopt and, if the caller passed a
 * string, a message.
 */
#include "res/DialogTemplate.h"

#include "res/ByteReader.h"

namespace ppc::res {

namespace {

// 0 for nothing, 0xFFFF and a number, or a NUL-terminated name.
NameOrId read_name_or_id(ByteReader& in) {
  NameOrId result;
  const WORD first = in.u16();
  if (first == 0) return result;
  if (first == 0xFFFF) {
    result.id = in.u16();
    return result;
  }
  // The first unit is already consumed, so it is put back in front: for 'O', 'K', NUL, string()
  // returns only "K".
  result.name.push_back(static_cast<char16_t>(first));
  result.name += in.string();
  return result;
}

DialogUnitRect read_rect(ByteReader& in) {
  DialogUnitRect r;
  r.x = in.i16();
  r.y = in.i16();
  r.cx = in.i16();
  r.cy = in.i16();
  return r;
}

bool read_item(ByteReader& in, DialogItemTemplate& item, std::string& why) {
  // Items start on a multiple of four from the template's start: position 30 moves to 32.
  in.align4();
  item.style = in.u32();
  item.ex_style = in.u32();
  item.rect = read_rect(in);
  item.id = in.u16();
  item.window_class = read_name_or_id(in);
  item.text = read_name_or_id(in);
  const WORD extra = in.u16();
  // The size counts its own two bytes, so 2 means no data, 6 means four bytes, and 1 is
  // impossible.
  if (extra == 1) {
    why = "an item's creation data size is 1";
    return false;
  }
  if (extra >= 2) {
    const auto data = in.bytes(extra - 2u);
    item.creation_data.assign(data.begin(), data.end());
  }
  if (in.failed()) {
    why = "the template is cut short at byte " + std::to_string(in.position());
    return false;
  }
  return true;
}

}  // namespace

std::u16string_view class_name_of_atom(WORD atom) {
  switch (atom) {
    case PPC_ATOM_BUTTON: return u"Button";
    case PPC_ATOM_EDIT: return u"Edit";
    case PPC_ATOM_STATIC: return u"Static";
    case PPC_ATOM_LISTBOX: return u"ListBox";
    case PPC_ATOM_SCROLLBAR: return u"ScrollBar";
    case PPC_ATOM_COMBOBOX: return u"ComboBox";
    default: return {};
  }
}

std::u16string DialogItemTemplate::class_name() const {
  // An unknown atom gives an empty name.
  if (window_class.id) return std::u16string(class_name_of_atom(*window_class.id));
  return window_class.name;
}

std::optional<DialogTemplate> parse_dialog_template(std::span<const std::uint8_t> bytes,
                                                    std::string* error) {
  auto fail = [error](std::string why) -> std::optional<DialogTemplate> {
    if (error) *error = "dialog template: " + std::move(why);
    return std::nullopt;
  };
  ByteReader in(bytes);
  DialogTemplate dialog;
  dialog.style = in.u32();
  // The extended form starts with the WORDs 1 and 0xFFFF where the style would be.
  if (!in.failed() && dialog.style == 0xFFFF0001u) {
    return fail("the extended template form is not supported");
  }
  dialog.ex_style = in.u32();
  const WORD count = in.u16();
  dialog.rect = read_rect(in);
  dialog.menu = read_name_or_id(in);
  dialog.window_class = read_name_or_id(in);
  dialog.caption = in.string();
  // Read only when present; otherwise the items would be read from the wrong position.
  if (dialog.has_font()) {
    dialog.font_size = in.u16();
    dialog.font_face = in.string();
  }
  if (in.failed())
    return fail("the template is cut short at byte " + std::to_string(in.position()));
  for (WORD i = 0; i < count; ++i) {
    DialogItemTemplate item;
    std::string why;
    // Stopping at the first bad item keeps a large count in a short template from running on.
    // Messages count items from 1.
    if (!read_item(in, item, why)) return fail("item " + std::to_string(i + 1) + ": " + why);
    dialog.items.push_back(std::move(item));
  }
  return dialog;
}

}  // namespace ppc::res
