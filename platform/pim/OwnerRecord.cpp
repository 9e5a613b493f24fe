/*
 * Converts between OwnerInfo and the fixed binary owner record. Both directions walk kOwnerLayout,
 * so a change to that table changes reading and writing together; the notes are not part of the
 * record.
 */
#include "pim/OwnerRecord.h"

namespace ppc::pim {

std::u16string& OwnerInfo::field(OwnerField f) {
  switch (f) {
    case OwnerField::Name: return name;
    case OwnerField::Company: return company;
    case OwnerField::Address: return address;
    case OwnerField::Telephone: return telephone;
    case OwnerField::Email: return email;
  }
  return name;
}

const std::u16string& OwnerInfo::field(OwnerField f) const {
  return const_cast<OwnerInfo*>(this)->field(f);
}

OwnerInfo decode_owner_record(const std::vector<std::uint8_t>& record) {
  OwnerInfo owner;
  for (const auto& layout : kOwnerLayout) {
    std::u16string& text = owner.field(layout.field);
    // The last unit is kept for the terminator: the 36 units of a name hold at most 35 of text.
    for (std::size_t i = 0; i + 1 < layout.units; ++i) {
      const std::size_t at = layout.offset + 2 * i;
      // A record that ends inside a field keeps the units read so far, and later fields stay
      // empty.
      if (at + 1 >= record.size()) break;
      const char16_t unit = static_cast<char16_t>(record[at] | record[at + 1] << 8);
      if (!unit) break;
      text += unit;
    }
  }
  return owner;
}

std::vector<std::uint8_t> encode_owner_record(const OwnerInfo& owner) {
  std::vector<std::uint8_t> record(kOwnerRecordBytes, 0);
  for (const auto& layout : kOwnerLayout) {
    const std::u16string& text = owner.field(layout.field);
    // The buffer starts zeroed, so stopping early leaves the terminator in place.
    for (std::size_t i = 0; i < text.size() && i + 1 < layout.units; ++i) {
      record[layout.offset + 2 * i] = static_cast<std::uint8_t>(text[i] & 0xFF);
      record[layout.offset + 2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
    }
  }
  return record;
}

std::optional<OwnerField> owner_field_named(std::string_view word) {
  for (const auto& layout : kOwnerLayout)
    if (word == layout.word) return layout.field;
  return std::nullopt;
}

}  // namespace ppc::pim
