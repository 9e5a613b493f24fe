// The owner information the control panel's owner page edits: the binary value "Owner" under
// HKEY_CURRENT_USER\ControlPanel\Owner, 640 bytes of NUL-terminated UTF-16 fields at fixed
// offsets (each runs to the start of the next, the last to the end), and the string "Notes".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ppc::pim {

enum class OwnerField { Name, Company, Address, Telephone, Email };

inline constexpr std::size_t kOwnerRecordBytes = 640;
inline constexpr std::size_t kOwnerNotesUnits = 193;

struct OwnerFieldLayout {
  OwnerField field;
  const char* word;    // as the levers name it
  std::size_t offset;  // in bytes
  std::size_t units;   // room for text and terminator
};

inline constexpr std::array<OwnerFieldLayout, 5> kOwnerLayout = {{
    {OwnerField::Name, "name", 0, 36},
    {OwnerField::Company, "company", 72, 36},
    {OwnerField::Address, "address", 144, 186},
    {OwnerField::Telephone, "telephone", 516, 25},
    {OwnerField::Email, "email", 566, 37},
}};

struct OwnerInfo {
  std::u16string name, company, address, telephone, email, notes;
  std::u16string& field(OwnerField f);
  const std::u16string& field(OwnerField f) const;
};

// The record's fields (a short or missing record reads as empty fields).
OwnerInfo decode_owner_record(const std::vector<std::uint8_t>& record);
// The 640-byte record. Text longer than its field leaves room for the terminator and is cut
// there, as the owner page's boxes limit it.
std::vector<std::uint8_t> encode_owner_record(const OwnerInfo& owner);

std::optional<OwnerField> owner_field_named(std::string_view word);

}  // namespace ppc::pim
