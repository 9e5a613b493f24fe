// Dates as text: every picture element, quoted text, the default formats, and the buffer and
// date checks of GetDateFormatW.
#include <gtest/gtest.h>

#include "kernel/DateFormat.h"
#include "kernel/Text.h"
#include "ppc/kernel.h"
#include "ppc/locale.h"
#include "support/TestDevice.h"

namespace {

// Leaves the time fields zero and checks nothing, so that tests can also build dates that do not
// exist.
SYSTEMTIME day(WORD year, WORD month, WORD day_of_month) {
  SYSTEMTIME t{};
  t.wYear = year;
  t.wMonth = month;
  t.wDay = day_of_month;
  t.wDayOfWeek = 3;  // deliberately wrong: the day of the week comes from the date
  return t;
}

}  // namespace

// Less obvious cases: a single y gives the year's last digit without a zero (2009 is 9), and a
// doubled quote outside quoted text gives one quote mark. December 22, 2026 must read Tue,
// although wDayOfWeek says 3, a Wednesday.
TEST(DateFormat, PicturesAsTheHandsetShowsThem) {
  const struct {
    SYSTEMTIME date;
    const char16_t* picture;
    const char16_t* text;
  } cases[] = {
      {day(2026, 12, 22), u"ddd MMM d", u"Tue Dec 22"},
      {day(2026, 1, 5), u"ddd MMM d", u"Mon Jan 5"},
      {day(2024, 2, 29), u"dddd, MMMM dd, yyyy", u"Thursday, February 29, 2024"},
      {day(2026, 3, 1), u"M/d/yy", u"3/1/26"},
      {day(2009, 7, 4), u"MM-dd-y", u"07-04-9"},
      {day(2026, 8, 9), u"'Day' d 'of' MMMM", u"Day 9 of August"},
      {day(2026, 8, 9), u"d''MMM", u"9'Aug"},
      {day(2026, 8, 9), u"yyyy gg", u"2026 A.D."},
      {day(2026, 8, 9), u"", u""},
  };
  for (const auto& c : cases) {
    const auto text = ppc::kernel::format_date(c.date, c.picture);
    // Asks whether there is a text, not whether it has characters: the empty picture must succeed
    // with an empty text.
    ASSERT_TRUE(text) << ppc::kernel::to_utf8(c.picture);
    EXPECT_EQ(*text, c.text) << ppc::kernel::to_utf8(c.picture);
  }
}

// In turn: February 29 outside a leap year, month 13, April 31, month 0, and a year before 1601,
// where Windows file time begins.
TEST(DateFormat, ADateThatIsNoCalendarDateHasNoText) {
  for (const SYSTEMTIME& bad :
       {day(2026, 2, 29), day(2026, 13, 1), day(2026, 4, 31), day(2026, 0, 1), day(1600, 1, 1)})
    EXPECT_FALSE(ppc::kernel::format_date(bad, u"d"));
}

TEST(DateFormat, TheCallMeasuresChecksItsBufferAndUsesTodayForNoDate) {
  auto device = ppc::test::make_device();
  ppc::test::run_in_process(*device, [] {
    const SYSTEMTIME date = day(2026, 12, 22);
    // With no buffer the call returns the size needed, terminator included: "Tue Dec 22" has 10
    // characters, so 11.
    EXPECT_EQ(GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, &date, u"ddd MMM d", nullptr, 0), 11);
    char16_t text[16] = {};
    EXPECT_EQ(GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, &date, u"ddd MMM d", text, 16), 11);
    EXPECT_EQ(std::u16string(text), u"Tue Dec 22");
    // One short: the 10 characters would fit, but not their terminator.
    EXPECT_EQ(GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, &date, u"ddd MMM d", text, 10), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // The long date has 26 characters and needs 27, so 16 is too small.
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, &date, nullptr, text, 16), 0);
    char16_t long_text[40] = {};
    EXPECT_GT(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, &date, nullptr, long_text, 40), 0);
    EXPECT_EQ(std::u16string(long_text), u"Tuesday, December 22, 2026");
    EXPECT_GT(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, text, 16), 0);
    EXPECT_EQ(std::u16string(text), u"12/22/26");
    // A flag that picks a default format and a picture of the caller's own exclude each other.
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, u"d", text, 16), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    const SYSTEMTIME bad = day(2026, 2, 30);
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, 0, &bad, u"d", text, 16), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // No date: today's local date.
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char16_t today[12] = {};
    // Eight digits and the terminator make 9. Of the digits only the year is compared with the
    // clock.
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, 0, nullptr, u"yyyyMMdd", today, 12), 9);
    EXPECT_EQ(std::u16string(today).size(), 8u);
    EXPECT_EQ(std::u16string(today).substr(0, 4), ppc::kernel::to_utf16(std::to_string(now.wYear)));
    return 0u;
  });
}
