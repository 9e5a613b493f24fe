// A brush: how areas are filled. A solid colour, nothing (the null brush), or a system colour
// that follows the device's system colour table (the brushes GetSysColorBrush returns).
#pragma once

#include <optional>

#include "gdi/Color.h"
#include "gdi/GdiObject.h"
#include "gdi/SysColors.h"

namespace ppc::gdi {

class Brush : public GdiObject {
 public:
  enum class Type { Solid, Null, System };

  static Brush solid(Rgb colour) { return Brush(Type::Solid, colour, 0); }
  static Brush null() { return Brush(Type::Null, 0, 0); }
  static Brush system(int index) { return Brush(Type::System, 0, index); }

  ObjectKind kind() const override { return ObjectKind::Brush; }
  Type type() const { return type_; }
  int system_index() const { return system_index_; }
  // The colour the brush paints with now, or null for the null brush.
  std::optional<Rgb> colour(const SysColors& colours) const {
    switch (type_) {
      case Type::Solid: return colour_;
      case Type::Null: return std::nullopt;
      case Type::System: return to_rgb(colours.colour(system_index_));
    }
    return std::nullopt;
  }

 private:
  Brush(Type type, Rgb colour, int index) : type_(type), colour_(colour), system_index_(index) {}

  Type type_;
  Rgb colour_;
  int system_index_;
};

}  // namespace ppc::gdi
