// The contact built from a text message's sender: which properties, in which order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contacts/AddSender.h"

namespace {

// Runs the contact builder over combinations of first name, last name and sender text and compares
// the filled property list with the expected one. The build helper copies the id and text of each
// filled entry into a vector, so a single comparison checks ids, texts, order and count together.
// The other two tests cover names of 255 characters and the rule for what counts as a phone
// number.
struct Property {
  CEPROPID id;
  std::u16string text;
  bool operator==(const Property&) const = default;
};

std::vector<Property> build(const char16_t* first, const char16_t* last, const char16_t* sender) {
  SenderContact contact;
  BuildSenderContact(first, last, sender, contact);
  std::vector<Property> out;
  // Going by count rather than by the array's size makes an extra or missing property show up in
  // the comparison.
  for (int i = 0; i < contact.count; ++i)
    out.push_back({contact.properties[i].propid, contact.properties[i].val.lpwstr});
  return out;
}

// The number ends at the first blank, so "+44 0123 456" is stored as "+44", and a ";" is dropped.
// The file-as text is "Last, First" with both names, the one name if only one is given, and absent
// without names.
TEST(SenderContact, PropertiesInOrderEachOnlyWhenGiven) {
  const struct {
    const char16_t *first, *last, *sender;
    std::vector<Property> properties;
  } cases[] = {
      {u"Ann",
       u"Lee",
       u"+44 0123 456",
       {{PIMPR_FIRST_NAME, u"Ann"},
        {PIMPR_LAST_NAME, u"Lee"},
        {PIMPR_FILEAS, u"Lee, Ann"},
        {PIMPR_MOBILE_TELEPHONE_NUMBER, u"+44"}}},
      {u"Ann",
       u"",
       u"123",
       {{PIMPR_FIRST_NAME, u"Ann"},
        {PIMPR_FILEAS, u"Ann"},
        {PIMPR_MOBILE_TELEPHONE_NUMBER, u"123"}}},
      {u"", u"Lee", u"", {{PIMPR_LAST_NAME, u"Lee"}, {PIMPR_FILEAS, u"Lee"}}},
      {u"", u"", u"123", {{PIMPR_MOBILE_TELEPHONE_NUMBER, u"123"}}},
      {u"A",
       u"B",
       u"0123456;",
       {{PIMPR_FIRST_NAME, u"A"},
        {PIMPR_LAST_NAME, u"B"},
        {PIMPR_FILEAS, u"B, A"},
        {PIMPR_MOBILE_TELEPHONE_NUMBER, u"0123456"}}},
      // Only a ";" left once the blank cuts the number: written, now empty.
      {u"A",
       u"",
       u"; 1",
       {{PIMPR_FIRST_NAME, u"A"}, {PIMPR_FILEAS, u"A"}, {PIMPR_MOBILE_TELEPHONE_NUMBER, u""}}},
  };
  for (const auto& c : cases) EXPECT_EQ(build(c.first, c.last, c.sender), c.properties);
}

// The file-as text needs 255 + 2 + 255 = 512 characters plus its terminator. It is at index 2
// because the empty sender adds no property after it.
TEST(SenderContact, LongNamesFitTheirBuffers) {
  std::u16string first(255, u'a'), last(255, u'b');
  const auto properties = build(first.c_str(), last.c_str(), u"");
  ASSERT_EQ(properties.size(), 3u);
  EXPECT_EQ(properties[2].text, last + u", " + first);
}

TEST(SenderContact, PhoneNumberTexts) {
  for (const char16_t* yes : {u"", u"+44 0123 456", u"0123456;", u"12;34"})
    EXPECT_TRUE(IsPhoneNumberText(yes));
  for (const char16_t* no : {u"ann@example.com", u"+44-123", u"Mum", u"12a"})
    EXPECT_FALSE(IsPhoneNumberText(no));
}

}  // namespace
