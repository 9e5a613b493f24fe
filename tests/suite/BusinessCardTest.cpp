// The business card: the owner record as read, the name value, the quoted-printable encoding and
// the whole card as the file holds it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "contacts/BusinessCard.h"

namespace {

// Zeroing the whole record first leaves the other text fields as empty strings, and an empty field
// gets no line in the card. The name has to fit owner.name together with its terminator.
OwnerInfo owner_named(const char16_t* name) {
  OwnerInfo owner;
  std::memset(&owner, 0, sizeof owner);
  std::u16string text = name;
  std::memcpy(owner.name, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  return owner;
}

// size counts the terminator, so the longest text that passes has size - 1 characters. A failed
// ASSERT returns from this helper alone: the field stays as it was and the calling test goes on.
void set(WCHAR* field, std::size_t size, const char16_t* text) {
  std::u16string value = text;
  ASSERT_LT(value.size(), size);
  std::memcpy(field, value.c_str(), (value.size() + 1) * sizeof(WCHAR));
}

// The buffer starts full of 0xAA, so a zero at out[n] shows that the encoder wrote the terminator
// itself and left it out of its count. With size 10, two accented letters would need 12 bytes, so
// what comes back is the first one's 6.
std::string encode(const char16_t* text, std::size_t size = 256) {
  std::string out(size, '\xAA');
  const std::size_t n =
      EncodeQuotedPrintableUtf8(reinterpret_cast<const WCHAR*>(text), out.data(), size);
  EXPECT_EQ(out[n], '\0');
  return out.substr(0, n);
}

std::u16string name_value(const char16_t* name) {
  WCHAR out[128];
  BuildCardName(name, out, 128);
  return out;
}

// The third value is the day of the week, which the card leaves out; the day of the month is 22.
// Hour 9, minute 5 and second 7 show the zero padding, as 090507.
constexpr SYSTEMTIME kRev{2026, 12, 2, 22, 9, 5, 7, 0};

// The last word goes first, the first word second, and whatever lies between shares the third part
// with its spaces kept. A single word is treated as the last one.
TEST(BusinessCard, NameValues) {
  const struct {
    const char16_t* name;
    const char16_t* value;
  } cases[] = {
      {u"Lee", u"Lee;;;"},
      {u"Ann Lee", u"Lee;Ann;;"},
      {u"Ann Marie Lee", u"Lee;Ann;Marie;"},
      {u"Ann Marie Jo Lee", u"Lee;Ann;Marie Jo;"},
  };
  for (const auto& c : cases) EXPECT_EQ(name_value(c.name), c.value);
}

TEST(BusinessCard, QuotedPrintableUtf8) {
  const struct {
    const char16_t* text;
    const char* encoded;
  } cases[] = {
      {u"Lee;Jos\u00e9;;", "Lee;Jos=C3=A9;;"},
      {u"A=B", "A=3DB"},
      {u"1 High St\r\nTown", "1 High St=0D=0ATown"},
      {u"\u4e2d", "=E4=B8=AD"},
      // A pair is one character: one four-byte sequence, never two invalid halves.
      {u"\U0001F600", "=F0=9F=98=80"},
      // An unpaired half keeps its own three-byte form.
      {u"\xD83D!", "=ED=A0=BD!"},
  };
  for (const auto& c : cases) EXPECT_EQ(encode(c.text), c.encoded);
  // Output that does not fit is cut at a whole character, terminated, never overrun.
  EXPECT_EQ(encode(u"\u00e9\u00e9", 10), "=C3=A9");
}

TEST(BusinessCard, AnOwnerWithOnlyANameGivesTheShortestCard) {
  char card[4096];
  const std::size_t n = BuildVCard(owner_named(u"Lee"), kRev, card, sizeof card);
  EXPECT_EQ(std::string(card, n),
            "BEGIN:VCARD\r\nVERSION:2.1\r\n"
            "N;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Lee;;;\r\n"
            "FN;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Lee;;;\r\n"
            "REV:20261222T090507Z\r\nEND:VCARD");
}

TEST(BusinessCard, EveryFieldInItsLineAndOrder) {
  // The fields are filled in record order here, but the card puts NOTE ahead of TEL and ADR. TEL
  // and EMAIL go out as plain text, without the encoding the other fields get.
  OwnerInfo owner = owner_named(u"Ann Marie Lee");
  set(owner.company, 37, u"A=B Ltd");
  set(owner.notes, 194, u"Call me");
  set(owner.telephone, 26, u"+44 20 7946");
  set(owner.address, 187, u"1 High St\r\nTown");
  set(owner.email, 38, u"ann@example.com");
  char card[4096];
  const std::size_t n = BuildVCard(owner, kRev, card, sizeof card);
  EXPECT_EQ(std::string(card, n),
            "BEGIN:VCARD\r\nVERSION:2.1\r\n"
            "N;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Lee;Ann;Marie;\r\n"
            "FN;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Lee;Ann;Marie;\r\n"
            "ORG;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:A=3DB Ltd\r\n"
            "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Call me\r\n"
            "TEL;WORK;VOICE:+44 20 7946\r\n"
            "ADR;WORK;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:;;1 High St=0D=0ATown;;;;\r\n"
            "EMAIL;PREF;INTERNET:ann@example.com\r\n"
            "REV:20261222T090507Z\r\nEND:VCARD");
}

TEST(BusinessCard, FullFieldsOfTheWidestCharactersStillFit) {
  // One such character takes 9 bytes encoded, and the name is written twice, so name, company,
  // address and notes alone come to (36 * 3 + 186 + 193) * 9 = 4383 bytes, more than the 4096 the
  // other tests allow.
  OwnerInfo owner;
  for (auto* field : {owner.name, owner.company}) {
    for (int i = 0; i < 36; ++i) field[i] = u'\u4e2d';
    field[36] = 0;
  }
  for (int i = 0; i < 186; ++i) owner.address[i] = u'\u4e2d';
  owner.address[186] = 0;
  for (int i = 0; i < 193; ++i) owner.notes[i] = u'\u4e2d';
  owner.notes[193] = 0;
  for (int i = 0; i < 25; ++i) owner.telephone[i] = u'\u00e9';
  owner.telephone[25] = 0;
  for (int i = 0; i < 37; ++i) owner.email[i] = u'x';
  owner.email[37] = 0;
  char card[8192];
  const std::size_t n = BuildVCard(owner, kRev, card, sizeof card);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(std::string(card + n - 9), "END:VCARD");
}

TEST(BusinessCard, NamesThatCannotBeFileNames) {
  for (const char16_t* bad : {u"", u"a\\b", u"..\\evil", u"a/b", u"a:b", u"what?", u"x*", u"<me>"})
    EXPECT_FALSE(IsCardFileName(bad));
  for (const char16_t* good : {u"Lee", u"Ann Marie Lee", u"Jos\u00e9", u"O'Brien"})
    EXPECT_TRUE(IsCardFileName(good));
}

}  // namespace
