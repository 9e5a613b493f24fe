// .reg text: export then import reproduces every byte and the order; the written form is the
// registry editor's; hand-written files with comments, continuations and deletions import; a
// bad line is reported by number and the import changes nothing.
#include <gtest/gtest.h>

#include "RegistryTestUtil.h"
#include "registry/Registry.h"

namespace ppc::registry {
namespace {

using testing::Bytes;
using testing::dump_all;
using testing::dword;
using testing::hkcu;
using testing::hklm;
using testing::sz;
using testing::Terminator;

// Values chosen to hit every branch of the writer: plain strings that need escapes, strings
// that only hex(1) reproduces, long lists that wrap, every type.
void fill(Registry& registry) {
  const KeyId kivo = registry.create_key(hkcu(), u"Software\\Kivo\\KivoPlus").value().id;
  // Rows whose stored bytes are exactly the text plus one terminator can be written as a quoted
  // string. Rows such as "No terminator", "Odd" (three bytes, so half a UTF-16 unit) and "Lone
  // surrogate" would come back changed from that form and need hex(1). The empty name is the key's
  // default value, and the 120-character name makes a line long before its data starts.
  const std::pair<std::u16string, std::pair<DWORD, Bytes>> values[] = {
      {u"Plain", {REG_SZ, sz(u"Kivo Plus")}},
      {u"Quotes \"and\" \\slashes\\", {REG_SZ, sz(u"C:\\Windows\\\"x\"\\")}},
      {u"Unicode Ωμέγα", {REG_SZ, sz(u"Привет, 世界 \U0001F600")}},
      {u"No terminator", {REG_SZ, sz(u"abc", Terminator::Omitted)}},
      {u"Odd", {REG_SZ, Bytes{0x41, 0x00, 0x42}}},
      {u"Embedded nul", {REG_SZ, sz(std::u16string(u"a\0b", 3))}},
      {u"Two terminators", {REG_SZ, sz(std::u16string(u"ab\0", 3))}},
      {u"Line break", {REG_SZ, sz(u"one\r\ntwo")}},
      {u"Lone surrogate", {REG_SZ, sz(std::u16string(1, char16_t(0xD800)))}},
      {u"Empty sz", {REG_SZ, {}}},
      {u"", {REG_SZ, sz(u"the default")}},
      {u"Count", {REG_DWORD, dword(10)}},
      {u"Short dword", {REG_DWORD, Bytes{1, 2, 3}}},
      {u"Expand", {REG_EXPAND_SZ, sz(u"%Windows%\\Rings")}},
      {u"List", {REG_MULTI_SZ, sz(std::u16string(u"one\0two\0", 8))}},
      {u"Long binary", {REG_BINARY, Bytes(300, 0xC3)}},
      {u"Empty binary", {REG_BINARY, {}}},
      {u"None", {REG_NONE, Bytes{0}}},
      {u"Big type", {0xABCDEF01, Bytes{9, 8, 7}}},
      {std::u16string(120, u'N'), {REG_BINARY, Bytes{1, 2}}},
  };
  for (const auto& [name, value] : values) {
    ASSERT_TRUE(registry.set_value(kivo, name, value.first, value.second).ok());
  }
  // Keys without values must still appear in the text, or the import would lose them. The next two
  // names test the header parser: a "]" inside the name must not end the header, the trailing
  // space must survive, and a leading dash in the last component is not a deletion.
  ASSERT_TRUE(registry.create_key(kivo, u"Empty key").ok());
  ASSERT_TRUE(registry.create_key(kivo, u"[Brackets] and spaces ").ok());
  ASSERT_TRUE(registry.create_key(kivo, u"-dash").ok());
  ASSERT_TRUE(registry.create_key(hklm(), u"System\\State").ok());
  // A value directly on a root gives a header with no subkey path. It also brings the total to 21:
  // 20 from the table and this one.
  ASSERT_TRUE(
      registry.set_value(Registry::root(Root::ClassesRoot), u"root value", REG_DWORD, dword(7))
          .ok());
}

TEST(RegText, ExportImportExportReproducesTextAndBytes) {
  auto original = Registry::in_memory();
  fill(*original);
  auto first = original->export_all();
  ASSERT_TRUE(first.ok()) << first.message();

  testing::TempDir dir;
  {
    // The inner scope closes the file-backed copy before it is opened again, so the second export
    // reads what reached the database and not what the import left in memory.
    auto copy = testing::open_or_fail(dir.file("registry.db"));
    ASSERT_NE(copy, nullptr);
    auto imported = copy->import_reg(*first);
    ASSERT_TRUE(imported.ok()) << imported.message();
    EXPECT_EQ(imported->values_set, 21u);
  }
  auto copy = testing::open_or_fail(dir.file("registry.db"));
  ASSERT_NE(copy, nullptr);
  auto second = copy->export_all();
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(*second, *first);
  // Equal text alone would also result if the writer dropped the same thing both times. The dump
  // compares the two registries without going through the .reg form.
  EXPECT_EQ(dump_all(*copy), dump_all(*original));
}

TEST(RegText, ExportUsesTheRegistryEditorsForms) {
  auto registry = Registry::in_memory();
  const KeyId kivo = registry->create_key(hkcu(), u"Software\\Kivo").value().id;
  ASSERT_TRUE(registry->set_value(kivo, u"Name", REG_SZ, sz(u"say \"hi\" C:\\")).ok());
  ASSERT_TRUE(registry->set_value(kivo, u"", REG_SZ, sz(u"x")).ok());
  ASSERT_TRUE(registry->set_value(kivo, u"Count", REG_DWORD, dword(10)).ok());
  // A quoted string implies a terminator, so this value must fall back to hex(1): "K" is 4b,00 and
  // "i" is 69,00 in little-endian UTF-16, with no 00,00 at the end.
  ASSERT_TRUE(registry->set_value(kivo, u"Raw", REG_SZ, sz(u"Ki", Terminator::Omitted)).ok());
  ASSERT_TRUE(registry->set_value(kivo, u"Bin", REG_BINARY, Bytes{0x00, 0xAB}).ok());
  ASSERT_TRUE(registry
                  ->set_value(kivo, u"List", REG_MULTI_SZ,
                              sz(std::u16string(u"a\0", 2), Terminator::Omitted))
                  .ok());
  // Thirty bytes force one wrap. The name and "hex:" take 11 characters, 22 bytes with their
  // commas take 66, and the backslash makes 78; the other 8 bytes follow on a line indented by two
  // spaces.
  ASSERT_TRUE(registry->set_value(kivo, u"Wide", REG_BINARY, Bytes(30, 0x11)).ok());
  ASSERT_TRUE(registry->create_key(kivo, u"Sub").ok());

  // The comparison is exact, so it also fixes the layout: values in the order they were set and
  // not sorted, "@" for the default value, eight lower-case digits for a dword, and a blank line
  // after each key, including the last.
  EXPECT_EQ(registry->export_reg(kivo).value(),
            "REGEDIT4\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Kivo]\n"
            "\"Name\"=\"say \\\"hi\\\" C:\\\\\"\n"
            "@=\"x\"\n"
            "\"Count\"=dword:0000000a\n"
            "\"Raw\"=hex(1):4b,00,69,00\n"
            "\"Bin\"=hex:00,ab\n"
            "\"List\"=hex(7):61,00,00,00\n"
            "\"Wide\"=hex:11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,\\\n"
            "  11,11,11,11,11,11,11,11\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Kivo\\Sub]\n"
            "\n");
}

TEST(RegText, HandWrittenFilesImport) {
  auto registry = Registry::in_memory();
  // The id of the inner key is kept so that the test can later ask about a key that went away with
  // its parent.
  const KeyId old = registry->create_key(hkcu(), u"Software\\Old\\Deep").value().id;
  const KeyId kivo = registry->create_key(hkcu(), u"Software\\Kivo").value().id;
  ASSERT_TRUE(registry->set_value(kivo, u"Stale", REG_DWORD, dword(1)).ok());

  // The file mixes what people write by hand: a UTF-8 byte order mark, CRLF line ends, a short
  // root name, other letter case in paths and in HEX, spaces around "=" and between bytes, a
  // one-digit dword and a value continued over three lines. It also deletes a value and a key that
  // do not exist, which must not be an error.
  const std::string text =
      "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
      "\r\n"
      "; profiles of the resident program\r\n"
      "[HKCU\\software\\KIVO\\Profiles]\r\n"
      "  \"Active\" = \"Normal\"\r\n"
      "@=dword:1\r\n"
      "\"Blob\"=HEX:01, 02 ,\\\r\n"
      "    03,\\\r\n"
      "    04\r\n"
      "\"Typed\"=hex(2):25,00,00,00\r\n"
      "[HKEY_CURRENT_USER\\Software\\Kivo]\r\n"
      "\"Stale\"=-\r\n"
      "\"NeverThere\"=-\r\n"
      "[-HKEY_CURRENT_USER\\Software\\Old]\r\n"
      "[-HKEY_CURRENT_USER\\Software\\NeverThere]\r\n";
  auto summary = registry->import_reg(text);
  ASSERT_TRUE(summary.ok()) << summary.message();
  // Only Profiles is new. The other path components match existing keys despite their case, and
  // opening those is not counted.
  EXPECT_EQ(summary->keys_created, 1u);
  EXPECT_EQ(summary->values_set, 4u);
  // Deletions count only when something was there, so "NeverThere" adds nothing.
  EXPECT_EQ(summary->values_deleted, 1u);
  // The count is per deleted tree: removing Old also removes Deep, yet it adds one.
  EXPECT_EQ(summary->keys_deleted, 1u);

  const KeyId profiles = registry->open_key(kivo, u"Profiles").value();
  // The path keeps the case the key was created with, "Software\\Kivo", although the file spelled
  // it "software\\KIVO".
  EXPECT_EQ(*registry->path_of(profiles), u"HKEY_CURRENT_USER\\Software\\Kivo\\Profiles");
  EXPECT_EQ(registry->query_value(profiles, u"Active")->data, sz(u"Normal"));
  EXPECT_EQ(registry->query_value(profiles, u"")->data, dword(1));
  EXPECT_EQ(registry->query_value(profiles, u"Blob")->data, (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(registry->query_value(profiles, u"Typed")->type, DWORD{REG_EXPAND_SZ});
  EXPECT_EQ(registry->query_value(kivo, u"Stale").code(), ERROR_FILE_NOT_FOUND);
  // An id of a deleted key stays recognizable as such, so the error is "key deleted" and not
  // "value not found".
  EXPECT_EQ(registry->query_value(old, u"").code(), ERROR_KEY_DELETED);
}

// A literal with every byte of it, NULs included.
template <std::size_t N>
std::string_view whole(const char (&text)[N]) {
  // N counts the literal's own terminator, which is dropped here. "A\0B" has N = 4 and gives a
  // view of 3 characters, where a conversion from a plain pointer would stop after "A".
  return {text, N - 1};
}

TEST(RegText, ABadLineIsReportedByNumberAndNothingChanges) {
  struct BadFile {
    std::string_view text;  // may hold a NUL
    const char* line;
  };
  const BadFile files[] = {
      {"[HKEY_CURRENT_USER\\A]\n", "line 1:"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"a\"=\"unclosed\n", "line 3:"},
      {"REGEDIT4\n\n[HKEY_NOWHERE\\A]\n", "line 3:"},
      {"REGEDIT4\n\"a\"=\"outside a key\"\n", "line 2:"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"a\"=dword:123456789\n", "line 3:"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"a\"=hex:01,zz\n", "line 3:"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"a\"=hex:01,\\\n  02,,03\n", "line 3:"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"a\"=\"x\\q\"\n", "line 3:"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"a\"=\"x\" trailing\n", "line 3:"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"a\"=maybe\n", "line 3:"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\A\n", "line 2:"},
      {"REGEDIT4\n[-HKEY_CURRENT_USER]\n", "line 2:"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\nstray text\n", "line 3:"},
      {"\xFF\xFEW", "line 1:"},  // a UTF-16 file
      {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"bad \xC3(\"=\"x\"\n", "line 3:"},
      // A NUL inside a name would make a key or value no program can reach by name.
      {whole("REGEDIT4\n[HKEY_CURRENT_USER\\A\0B]\n"), "line 2:"},
      {whole("REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"a\0b\"=\"x\"\n"), "line 3:"},
      // Found only while applying: the earlier lines were fine and must not stay applied.
      {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"a\"=\"1\"\n[HKEY_CURRENT_USER\\A\\\\B]\n", "line 4:"},
  };
  // One registry serves all the files, so a bad file that left anything behind would also spoil
  // the comparison for those after it. The existing value makes sure the dump is not trivially
  // empty.
  auto registry = Registry::in_memory();
  const KeyId kivo = registry->create_key(hkcu(), u"Software\\Kivo").value().id;
  ASSERT_TRUE(registry->set_value(kivo, u"Keep", REG_SZ, sz(u"me")).ok());
  const std::string before = dump_all(*registry);
  for (const BadFile& file : files) {
    SCOPED_TRACE(file.text);
    auto result = registry->import_reg(file.text);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.message().rfind(file.line, 0), 0u) << result.message();
    EXPECT_EQ(dump_all(*registry), before);
  }
}

TEST(RegText, NamesALineCannotHoldAreRefusedByExportNotMangled) {
  auto registry = Registry::in_memory();
  const KeyId key = registry->create_key(hkcu(), u"Software\\Odd").value().id;
  // The registry itself accepts this name. String data with a line break can be written as hex,
  // but the text has no such form for names, so the export has to fail as a whole.
  ASSERT_TRUE(registry->set_value(key, u"two\nlines", REG_DWORD, dword(1)).ok());
  auto text = registry->export_all();
  ASSERT_FALSE(text.ok());
  EXPECT_EQ(text.code(), ERROR_INVALID_DATA);
  // The message must name the key, since the caller exported everything and could not otherwise
  // find the offending entry.
  EXPECT_NE(text.message().find("HKEY_CURRENT_USER\\Software\\Odd"), std::string::npos)
      << text.message();
}

}  // namespace
}  // namespace ppc::registry
