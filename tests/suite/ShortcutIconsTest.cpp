// The icons of shortcut entries: from a shortcut file's icon reference, alias or program, and
// from a file type's DefaultIcon.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "SuiteTestSupport.h"
#include "fs/FileSystem.h"
#include "ppc/gdi.h"
#include "registry/Registry.h"
#include "shortcuts/ShortcutIcons.h"
#include "support/TestDevice.h"

using namespace suite_test;
using ppc::registry::Registry;
using ppc::registry::Root;

namespace {

// Checks which shortcut files and file types lead to an icon and how the icon number in a
// reference is read. The tests put shortcut files and class entries on a test device, then ask for
// the icons inside a program run, where each handle received is also destroyed. Only whether a
// handle came back is compared, in the order of the entries. SetClassesValue creates a key under
// the classes root and sets its default value, the one with the empty name; a failed assertion in
// it leaves just the helper, not the calling test.
void SetClassesValue(ppc::kernel::Device& device, const std::u16string& key,
                     const std::u16string& text) {
  auto created = device.registry().create_key(Registry::root(Root::ClassesRoot), key);
  ASSERT_TRUE(created.ok());
  ASSERT_TRUE(device.registry().set_value(created.value().id, u"", REG_SZ, sz(text)).ok());
}

// Whether each entry gets an icon, and releases the icons.
std::vector<bool> LinkIcons(ppc::kernel::Device& device, const std::vector<std::u16string>& entries,
                            IconSize size = IconSize::Small) {
  std::vector<bool> found;
  run_as_program(device, [&] {
    for (const auto& entry : entries) {
      // The entry is relative to the Start Menu: the test stores its files there and passes the
      // bare file name.
      HICON icon = ShortcutIconForLink(entry.c_str(), size);
      found.push_back(icon != nullptr);
      if (icon) DestroyIcon(icon);
    }
  });
  return found;
}

}  // namespace

// Reading stops at the first character that is not a digit, so "12,rest" gives 12, and text
// without a leading number gives 0. Numbers beyond the range of int end at INT_MAX or INT_MIN
// instead of wrapping.
TEST(ParseIconNumber, ReadsSignedNumbersAndCannotOverflow) {
  struct Case {
    std::u16string text;
    int value;
  };
  const Case cases[] = {{u"0", 0},
                        {u"-5", -5},
                        {u"12,rest", 12},
                        {u"-8213", -8213},
                        {u"2147483647", INT_MAX},
                        {u"99999999999999999999", INT_MAX},
                        {u"-2147483648", INT_MIN},
                        {u"-99999999999999999999", INT_MIN},
                        {u"", 0},
                        {u"x", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(ParseIconNumber(c.text.c_str()), c.value);
  }
}

// The icon comes from the program itself for calc.lnk, from the file and number after the "?" for
// ref.lnk, and by way of the alias for alias.lnk. For ceshell.dll the number decides: -8213 has a
// picture and -8214 has none. A target or shortcut file that does not exist gives a null handle.
TEST(ShortcutIconForLink, FindsTheProgramTheReferenceOrTheAlias) {
  auto device = ppc::test::make_device();
  auto& files = device->files();
  const std::u16string menu = u"\\Windows\\Start Menu\\";
  ASSERT_EQ(files.put_file(menu + u"calc.lnk", "17#\\Windows\\calc.exe"), 0u);
  ASSERT_EQ(files.put_file(menu + u"ref.lnk", "30#:Nowhere?\\Windows\\calc.exe,0"), 0u);
  ASSERT_EQ(files.put_file(menu + u"alias.lnk", "7#:MSCALC"), 0u);
  ASSERT_EQ(files.put_file(menu + u"shell.lnk", "30#:Nowhere?ceshell.dll,-8213"), 0u);
  ASSERT_EQ(files.put_file(menu + u"other.lnk", "30#:Nowhere?ceshell.dll,-8214"), 0u);
  ASSERT_EQ(files.put_file(menu + u"gone.lnk", "20#\\Windows\\gone.exe"), 0u);
  EXPECT_EQ(LinkIcons(*device, {u"calc.lnk", u"ref.lnk", u"alias.lnk", u"shell.lnk", u"other.lnk",
                                u"gone.lnk", u"missing.lnk"}),
            (std::vector<bool>{true, true, true, true, false, false, false}));
  // The deliverable's own document picture comes in the size asked for.
  EXPECT_EQ(LinkIcons(*device, {u"shell.lnk"}, IconSize::Large), std::vector<bool>{true});
}

// The extension's default value names the type, and that type's DefaultIcon names a file and an
// icon number. A type without DefaultIcon, an empty type name and an unregistered extension each
// give no icon.
TEST(FileTypeIcon, FollowsTheTypeToItsDefaultIcon) {
  auto device = ppc::test::make_device();
  SetClassesValue(*device, u".calc", u"calcfile");
  SetClassesValue(*device, u"calcfile\\DefaultIcon", u"\\Windows\\calc.exe");  // no comma: 0
  // 2^32: a number that wraps to icon 0 if it is read into an int without a limit.
  SetClassesValue(*device, u".big", u"bigfile");
  // The .calc case shows that calc.exe has an icon 0, so the missing icon here is due to the
  // number alone.
  SetClassesValue(*device, u"bigfile\\DefaultIcon", u"\\Windows\\calc.exe,4294967296");
  SetClassesValue(*device, u".none", u"nonefile");
  SetClassesValue(*device, u".empty", u"");
  std::vector<bool> found;
  run_as_program(*device, [&] {
    for (const char16_t* extension : {u".TXT", u".calc", u".big", u".none", u".empty", u".xyz"}) {
      HICON icon = FileTypeIcon(extension, IconSize::Small);
      found.push_back(icon != nullptr);
      if (icon) DestroyIcon(icon);
    }
  });
  EXPECT_EQ(found, (std::vector<bool>{true, true, false, false, false, false}));
}
