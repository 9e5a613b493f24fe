/*
 * Puts the handset owner's details into the image's registry content: a binary record packed in
 * memory, and a text note beside it under the same key.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "device/ImageAreas.h"
#include "kernel/Text.h"
#include "ppc/registry.h"

namespace ppc::device {

namespace {

// The owner record: fixed-width UTF-16 fields in a 640-byte block.
std::vector<std::uint8_t> owner_record() {
  struct Field {
    std::size_t offset;
    const char* text;
  };
  const Field fields[] = {{0, "Alex Morgan"},
                          {72, "Mobra Wireless"},
                          {144, "12 Harbour Road, Porttown"},
                          {516, "+44 20 7946 0321"},
                          {566, "alex.morgan@example.com"}};
  // The zero fill also ends each text, so a text must leave its last unit free: the field at 0 has
  // 72 bytes before the next one, room for 35 units and a zero.
  std::vector<std::uint8_t> record(640, 0);
  for (const auto& field : fields) {
    std::u16string text = kernel::to_utf16(field.text);
    for (std::size_t i = 0; i < text.size(); ++i) {
      // Low byte first: the letter A (0x0041) is stored as 41 00.
      record[field.offset + 2 * i] = static_cast<std::uint8_t>(text[i] & 0xFF);
      record[field.offset + 2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
    }
  }
  return record;
}

}  // namespace

void add_owner_defaults(ImageContent& image) {
  image.add_registry(R"([HKEY_CURRENT_USER\ControlPanel\Owner]
"Notes"="Kivo Plus demonstration handset"
)");
  image.add_value(registry::Root::CurrentUser, u"ControlPanel\\Owner", u"Owner", REG_BINARY,
                  owner_record());
}

}  // namespace ppc::device
