// The dialog template reader: turns an RT_DIALOG resource (the classic layout described in
// ppc/resources.h) into a record the dialog manager creates the dialog and its controls from.
// Geometry stays in dialog units; converting them to pixels is the dialog manager's business,
// since it depends on the dialog's font.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ppc/resources.h"

namespace ppc::res {

// A field that holds either a name or a number (a class atom, a menu or picture id).
struct NameOrId {
  std::u16string name;
  std::optional<WORD> id;

  bool empty() const { return name.empty() && !id; }
  friend bool operator==(const NameOrId&, const NameOrId&) = default;
};

struct DialogUnitRect {
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  friend bool operator==(const DialogUnitRect&, const DialogUnitRect&) = default;
};

struct DialogItemTemplate {
  DWORD style = 0;
  DWORD ex_style = 0;
  DialogUnitRect rect;
  WORD id = 0;  // 0xFFFF for a control nobody addresses
  NameOrId window_class;
  NameOrId text;  // an id when the text names a picture (a static icon)
  std::vector<std::uint8_t> creation_data;

  // The class by name: an atom becomes "Button", "Edit", "Static", "ListBox", "ScrollBar" or
  // "ComboBox"; an unknown atom gives an empty name.
  std::u16string class_name() const;
};

struct DialogTemplate {
  DWORD style = 0;
  DWORD ex_style = 0;
  DialogUnitRect rect;
  NameOrId menu;          // empty: no menu
  NameOrId window_class;  // empty: the dialog class
  std::u16string caption;
  WORD font_size = 0;  // points; 0 with an empty face when the template names no font
  std::u16string font_face;
  std::vector<DialogItemTemplate> items;

  bool has_font() const { return (style & DS_SETFONT) != 0; }
};

// The class name of a predefined class atom, or empty.
std::u16string_view class_name_of_atom(WORD atom);

// Null with `error` set when the bytes are cut short or use the extended template form.
std::optional<DialogTemplate> parse_dialog_template(std::span<const std::uint8_t> bytes,
                                                    std::string* error = nullptr);

}  // namespace ppc::res
