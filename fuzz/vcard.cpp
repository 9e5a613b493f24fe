// The business card: the owner's fields (any UTF-16 units, each at most its width) become a
// vCard whose encoded lines hold only printable ASCII and decode back to the fields' units; a
// card that does not fit its buffer is refused whole, never cut or overrun. And the contact made
// from a text message's sender (any length) and the names typed for it.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "contacts/AddSender.h"
#include "contacts/BusinessCard.h"

namespace {

// Deals out the input front to back through one cursor shared by all reads, so the order of calls
// decides which bytes each value gets. It borrows the data, which must outlive it.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // Past the end this gives 0 instead of failing, so a short input still fills every later value.
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  // The low byte is read in its own statement because the operands of | have no fixed order: bytes
  // 41 30 must give 0x3041.
  char16_t unit() {
    const unsigned low = byte();
    return static_cast<char16_t>(low | byte() << 8);
  }
  // Up to `most` units, ending at a NUL unit or the input's end.
  void text(WCHAR* out, std::size_t most) {
    // The terminator comes on top of `most`, so `out` needs most + 1 units. A NUL unit is
    // consumed, and the next field starts after it; a single leftover byte stays unread.
    std::size_t n = 0;
    while (n < most && at_ + 1 < size_) {
      const char16_t c = unit();
      if (!c) break;
      out[n++] = c;
    }
    out[n] = 0;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Lower-case digits give -1 on purpose, so "=c3" fails in decode while "=C3" passes.
int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Quoted-printable back to bytes, then those bytes (UTF-8, with an unpaired surrogate in its own
// three-byte form) back to UTF-16 units.
std::u16string decode(const char* encoded) {
  std::string bytes;
  for (std::size_t i = 0; encoded[i]; ++i) {
    if (encoded[i] == '=') {
      // At the end of the string this reads the terminator, which is no hex digit, so the check
      // fails before the second digit is looked at.
      const int hi = hex(encoded[i + 1]);
      FUZZ_CHECK(hi >= 0, "'=' is followed by two upper-case hex digits");
      const int lo = hex(encoded[i + 2]);
      FUZZ_CHECK(lo >= 0, "'=' is followed by two upper-case hex digits");
      bytes.push_back(static_cast<char>(hi << 4 | lo));
      // Skips the two digits; the loop's own step passes the '='.
      i += 2;
    } else {
      bytes.push_back(encoded[i]);
    }
  }
  std::u16string units;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    // Returns the low six bits of the k-th byte after the lead. It sees `i` by reference, so it
    // must be called before `i` moves on.
    auto cont = [&](std::size_t k) {
      FUZZ_CHECK(i + k < bytes.size(), "a UTF-8 sequence is whole");
      const auto c = static_cast<unsigned char>(bytes[i + k]);
      FUZZ_CHECK((c & 0xC0) == 0x80, "a UTF-8 continuation byte");
      return static_cast<unsigned>(c & 0x3F);
    };
    if (b < 0x80) {
      units.push_back(b);
      i += 1;
    } else if ((b & 0xE0) == 0xC0) {
      // Bytes C3 A9 give 3 << 6 | 0x29, which is 0xE9.
      units.push_back(static_cast<char16_t>((b & 0x1F) << 6 | cont(1)));
      i += 2;
    } else if ((b & 0xF0) == 0xE0) {
      // Surrogate values are let through here: ED A0 80 gives the lone unit 0xD800.
      units.push_back(static_cast<char16_t>((b & 0x0F) << 12 | cont(1) << 6 | cont(2)));
      i += 3;
    } else {
      // A continuation byte standing where a lead byte belongs also ends up here and fails.
      FUZZ_CHECK((b & 0xF8) == 0xF0, "a UTF-8 lead byte");
      // F0 9F 98 80 gives 0x1F600; less 0x10000 that is 0xF600, which splits into the pair D83D
      // DE00.
      const unsigned code = (b & 0x07) << 18 | cont(1) << 12 | cont(2) << 6 | cont(3);
      FUZZ_CHECK(code >= 0x10000 && code < 0x110000, "a four-byte sequence is a pair");
      units.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
      i += 4;
    }
  }
  return units;
}

void check_encoding(const WCHAR* text, std::size_t room) {
  // One byte more than the encoder is told about serves as a guard: a different value there
  // afterwards means it wrote past `room`.
  std::vector<char> out(room + 1, '\x7F');
  const std::size_t length = EncodeQuotedPrintableUtf8(text, out.data(), room);
  FUZZ_CHECK(out[room] == '\x7F', "the encoder stays inside its buffer");
  // Without room there is not even a terminator, so this must return before strlen reads the
  // buffer.
  if (room == 0) {
    FUZZ_CHECK(length == 0, "nothing fits no room");
    return;
  }
  // The length leaves out the terminator, hence strictly below `room`; the strlen match also rules
  // out a NUL inside the output.
  FUZZ_CHECK(length < room && std::strlen(out.data()) == length, "the output is terminated");
  for (std::size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    FUZZ_CHECK(c >= 0x20 && c <= 0x7F, "the encoded text is 7-bit and free of control bytes");
  }
  // What was written is a whole prefix of the text.
  const std::u16string decoded = decode(out.data());
  // A cut in the middle of a character fails in decode or differs here, and output longer than the
  // text fails too. An empty output passes.
  const std::u16string original(text);
  FUZZ_CHECK(original.compare(0, decoded.size(), decoded) == 0,
             "the output decodes to the start of the text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  // Ranges from 0 to 65535 and is used twice: modulo 64 for the field encoder, and whole as a card
  // limit.
  const std::size_t room = in.byte() | in.byte() << 8;
  OwnerInfo owner;
  std::memset(&owner, 0, sizeof owner);
  // The counts leave out the terminator, so each array must hold one unit more. Reordering these
  // reads changes what an existing input means.
  in.text(owner.name, 36);
  in.text(owner.company, 36);
  in.text(owner.address, 186);
  in.text(owner.telephone, 25);
  in.text(owner.email, 37);
  in.text(owner.notes, 193);

  for (const WCHAR* field : {owner.name, owner.company, owner.address, owner.notes}) {
    // Ample even for the notes: 193 units of at most three bytes, each written as "=XX", take 1737
    // characters.
    check_encoding(field, 2000);
    // Sizes 0 to 63 exercise cut output and the case without room.
    check_encoding(field, room % 64);
  }

  WCHAR cardName[3 * 37 + 4];
  BuildCardName(owner.name, cardName, sizeof cardName / sizeof cardName[0]);
  int separators = 0;
  for (int i = 0; cardName[i]; ++i) separators += cardName[i] == u';';
  FUZZ_CHECK(separators >= 3, "a structured name has its three separators");

  (void)IsCardFileName(owner.name);

  SYSTEMTIME when = {};
  // The date parts are not limited to valid ranges, so month 0 or hour 65535 reaches the card
  // builder.
  when.wYear = static_cast<WORD>(in.unit());
  when.wMonth = static_cast<WORD>(in.unit());
  when.wDay = static_cast<WORD>(in.unit());
  when.wHour = static_cast<WORD>(in.unit());
  when.wMinute = static_cast<WORD>(in.unit());
  when.wSecond = static_cast<WORD>(in.unit());
  for (const std::size_t limit : {std::size_t{8192}, room}) {
    std::vector<char> card(limit + 1, '\x7F');
    const std::size_t length = BuildVCard(owner, when, card.data(), limit);
    FUZZ_CHECK(card[limit] == '\x7F', "the card stays inside its buffer");
    // Every field at its full width of the widest units still fits the suite's buffer.
    if (limit == 8192) FUZZ_CHECK(length != 0, "an owner's card fits the suite's buffer");
    // Zero means the card was refused, so there is no content to check.
    if (length == 0) continue;
    FUZZ_CHECK(length < limit && std::strlen(card.data()) == length, "the card is terminated");
    const std::string text(card.data(), length);
    FUZZ_CHECK(text.rfind("BEGIN:VCARD\r\nVERSION:2.1\r\n", 0) == 0, "the card's first lines");
    // The size test comes first because size() - 11 would wrap around for a shorter card. Nothing
    // may follow the last line, not even a line break.
    FUZZ_CHECK(text.size() >= 11 && text.compare(text.size() - 11, 11, "\r\nEND:VCARD") == 0,
               "the card's last line");
  }

  // Static storage keeps old units from earlier inputs behind the new terminators.
  static WCHAR first[600], last[600], sender[1200];
  in.text(first, 599);
  in.text(last, 599);
  in.text(sender, 1199);
  static SenderContact contact;
  BuildSenderContact(first, last, sender, contact);
  FUZZ_CHECK(contact.count >= 0 && contact.count <= 4, "a contact has at most four properties");
  // The properties must point into the contact itself, not at the caller's name buffers; the range
  // checked is half open.
  const auto* begin = reinterpret_cast<const char*>(&contact);
  const auto* end = begin + sizeof contact;
  for (int i = 0; i < contact.count; ++i) {
    const auto* text = reinterpret_cast<const char*>(contact.properties[i].val.lpwstr);
    FUZZ_CHECK(text >= begin && text < end, "a property's text lies in the record");
  }
  for (const WCHAR* field : {contact.firstName, contact.lastName, contact.mobile}) {
    std::size_t n = 0;
    while (n < 256 && field[n]) ++n;
    // The scan stops at 256 units, so an unterminated field fails the check instead of being read
    // without end.
    FUZZ_CHECK(n < 256, "a contact's field ends inside it");
  }
  std::size_t n = 0;
  while (n < sizeof contact.fileAs / sizeof(WCHAR) && contact.fileAs[n]) ++n;
  FUZZ_CHECK(n < sizeof contact.fileAs / sizeof(WCHAR), "the file-as name ends inside it");
  (void)IsPhoneNumberText(sender);
  return 0;
}
