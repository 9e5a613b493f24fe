// The memory tip's text at the edges of its three formats.
#include <gtest/gtest.h>

#include <string>

#include "resident/IconActions.h"

TEST(MemoryTip, FormatsByAvailableBytes) {
  struct Case {
    int percent;
    DWORD available;
    const char16_t* text;
  };
  // Both limits are exclusive: 1048576 bytes still shows as 1024.0K and one more byte switches to
  // M, just as 1024 stays a plain count and 1025 becomes 1.0K.
  const Case cases[] = {
      {37, 1048577, u"Memory: 37% 1.0M"}, {37, 1048576, u"Memory: 37% 1024.0K"},
      {5, 1025, u"Memory: 5% 1.0K"},      {5, 1024, u"Memory: 5% 1024"},
      {100, 0, u"Memory: 100% 0"},        {80, 52428800, u"Memory: 80% 50.0M"},
  };
  for (const Case& c : cases) {
    WCHAR buffer[64];
    FormatMemoryTip(buffer, 64, c.percent, c.available);
    EXPECT_EQ(std::u16string(buffer), c.text) << c.available;
  }
}
