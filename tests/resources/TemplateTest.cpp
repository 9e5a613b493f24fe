// Menu and dialog templates: found with FindResourceW / LoadResource / LockResource /
// SizeofResource and read back with their ids, texts, flags and geometry as the source wrote
// them; damaged templates are refused with a reason instead of being read past their end.
#include <vector>

#include "res/DialogTemplate.h"
#include "res/MenuTemplate.h"
#include "resources/ResourceTestSupport.h"

namespace {

using ppc::res::DialogTemplate;
using ppc::res::MenuTemplate;
using ppc::res::parse_dialog_template;
using ppc::res::parse_menu_template;
using ppc::test::make_device;
using ppc::test::with_resource_library;

using Bytes = std::vector<std::uint8_t>;

// The raw bytes of one resource of the test library, copied out of the module.
Bytes resource_bytes(WORD id, LPCWSTR type) {
  Bytes bytes;
  auto device = make_device();
  with_resource_library(*device, [&](HINSTANCE library) {
    HRSRC found = FindResourceW(library, MAKEINTRESOURCE(id), type);
    // ASSERT macros return from the enclosing function, which works here because the lambda
    // returns void. A failure ends only the lambda: resource_bytes still returns, with an empty
    // vector, so the parsing tests then stop at their own ASSERT_TRUE while the truncation loops
    // run zero times.
    ASSERT_NE(found, nullptr) << "error " << GetLastError();
    HGLOBAL loaded = LoadResource(library, found);
    ASSERT_NE(loaded, nullptr);
    const auto* data = static_cast<const std::uint8_t*>(LockResource(loaded));
    ASSERT_NE(data, nullptr);
    const DWORD size = SizeofResource(library, found);
    ASSERT_GT(size, 0u);
    bytes.assign(data, data + size);
  });
  return bytes;
}

TEST(MenuTemplates, TheCompiledMenuReadsBackAsWritten) {
  const Bytes bytes = resource_bytes(kMenuCard, RT_MENU);
  std::string error;
  auto menu = parse_menu_template(bytes, &error);
  ASSERT_TRUE(menu) << error;
  // Size checks are fatal wherever the next lines index into the vector; an EXPECT would carry on
  // and read past its end.
  ASSERT_EQ(menu->items.size(), 2u);

  const auto& task = menu->items[0];
  EXPECT_TRUE(task.is_popup());
  EXPECT_EQ(task.text, u"Task");
  ASSERT_EQ(task.children.size(), 3u);
  EXPECT_EQ(task.children[0].text, u"Options...");
  EXPECT_EQ(task.children[0].id, kCommandOptions);
  EXPECT_EQ(task.children[0].flags, 0);
  EXPECT_TRUE(task.children[1].is_separator());
  EXPECT_EQ(task.children[2].text, u"Exit");
  EXPECT_EQ(task.children[2].id, kCommandExit);
  // Exit is the last entry of its popup, so its flags word in the template also carries MF_END.
  // The exact comparison with MF_GRAYED shows that the parser leaves that bit out of flags.
  EXPECT_EQ(task.children[2].flags, MF_GRAYED);

  const auto& card = menu->items[1];
  EXPECT_EQ(card.text, u"CardEx");
  ASSERT_EQ(card.children.size(), 2u);
  EXPECT_EQ(card.children[0].text, u"Send via IR");
  EXPECT_EQ(card.children[0].id, kCommandSendIr);
  EXPECT_EQ(card.children[0].flags, MF_CHECKED);
  EXPECT_FALSE(card.children[0].is_separator());
  const auto& more = card.children[1];
  ASSERT_TRUE(more.is_popup());
  EXPECT_EQ(more.text, u"More");
  ASSERT_EQ(more.children.size(), 1u);
  EXPECT_EQ(more.children[0].text, u"Beam\tAction");
  EXPECT_EQ(more.children[0].id, kCommandBeam);
}

TEST(DialogTemplates, TheCompiledDialogReadsBackAsWritten) {
  const Bytes bytes = resource_bytes(kDialogProfiles, RT_DIALOG);
  std::string error;
  auto dialog = parse_dialog_template(bytes, &error);
  ASSERT_TRUE(dialog) << error;
  // DS_SETFONT matters beyond the comparison: it says that a point size and a face name follow the
  // caption, which the font checks below rely on.
  EXPECT_EQ(dialog->style, 0x80000000u | 0x00C00000u | 0x80u | DS_SETFONT);
  EXPECT_EQ(dialog->ex_style, 0x80000000u);
  // Coordinates are signed 16-bit words. The template holds -3 as 0xFFFD, which would come out as
  // 65533 if read without its sign.
  EXPECT_EQ(dialog->rect, (ppc::res::DialogUnitRect{2, -3, 160, 120}));
  EXPECT_EQ(dialog->caption, u"Phone Profiles");
  EXPECT_TRUE(dialog->has_font());
  EXPECT_EQ(dialog->font_size, 8);
  EXPECT_EQ(dialog->font_face, u"Tahoma");
  EXPECT_TRUE(dialog->menu.empty());
  EXPECT_TRUE(dialog->window_class.empty());
  ASSERT_EQ(dialog->items.size(), 4u);

  struct Expected {
    WORD id;
    std::u16string class_name;
    // True where the template gives the class as a number instead of a string. class_name() must
    // return a readable name in both cases, such as Button for a numbered class.
    bool atom;
    ppc::res::NameOrId text;
    DWORD style;
    DWORD ex_style;
    ppc::res::DialogUnitRect rect;
  };
  const Expected expected[] = {
      {kControlProfileList,
       u"SysListView32",
       false,
       {u"", {}},
       0x50000005u,
       0x200u,
       {4, 4, 152, 90}},
      {kControlNew, u"Button", true, {u"&New", {}}, 0x50010000u, 0, {4, 100, 50, 14}},
      {kControlIcon, u"Static", true, {u"", kIconMain}, 0x50000003u, 0, {120, 98, 21, 20}},
      {0xFFFF, u"Static", true, {u"Status:", {}}, 0x50000000u, 0, {60, -2, 40, 8}},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE("control " + std::to_string(i + 1));
    const auto& item = dialog->items[i];
    EXPECT_EQ(item.id, expected[i].id);
    EXPECT_EQ(item.class_name(), expected[i].class_name);
    EXPECT_EQ(item.window_class.id.has_value(), expected[i].atom);
    EXPECT_EQ(item.text, expected[i].text);
    EXPECT_EQ(item.style, expected[i].style);
    EXPECT_EQ(item.ex_style, expected[i].ex_style);
    EXPECT_EQ(item.rect, expected[i].rect);
    EXPECT_TRUE(item.creation_data.empty());
  }
}

// Every shorter prefix of a good template is refused, and reading it stays inside the bytes
// (the sanitizer presets catch a read past them).
TEST(Templates, EveryTruncationIsRefused) {
  const Bytes menu = resource_bytes(kMenuCard, RT_MENU);
  const Bytes dialog = resource_bytes(kDialogProfiles, RT_DIALOG);
  for (std::size_t n = 0; n < menu.size(); ++n) {
    // Each cut gets its own vector, so the data really ends at byte n. A view into the full
    // template would leave readable bytes after the cut and hide an overrun. The full length is
    // left out because the tests above expect it to parse.
    const Bytes cut(menu.begin(), menu.begin() + static_cast<std::ptrdiff_t>(n));
    // Fresh for each cut, so a message left by an earlier refusal cannot satisfy the check.
    std::string error;
    EXPECT_FALSE(parse_menu_template(cut, &error)) << "menu cut to " << n << " bytes";
    EXPECT_FALSE(error.empty());
  }
  for (std::size_t n = 0; n < dialog.size(); ++n) {
    const Bytes cut(dialog.begin(), dialog.begin() + static_cast<std::ptrdiff_t>(n));
    std::string error;
    EXPECT_FALSE(parse_dialog_template(cut, &error)) << "dialog cut to " << n << " bytes";
    EXPECT_FALSE(error.empty());
  }
}

// Templates written by hand, for the forms the compiler never writes.
class TemplateWriter {
 public:
  // Low byte first: 0xABCD is stored as CD AB. u32 builds on this and writes its low word first.
  TemplateWriter& u16(WORD v) {
    bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    return *this;
  }
  TemplateWriter& u32(DWORD v) { return u16(static_cast<WORD>(v)).u16(static_cast<WORD>(v >> 16)); }
  TemplateWriter& text(std::u16string_view s) {
    for (char16_t c : s) u16(c);
    return u16(0);
  }
  // Pads relative to the start of the buffer, since dialog items begin on a four-byte boundary of
  // the template.
  TemplateWriter& align4() {
    while (bytes.size() % 4) bytes.push_back(0);
    return *this;
  }
  Bytes bytes;
};

TEST(MenuTemplates, HandWrittenFormsAndRefusals) {
  // An old-style separator (flags 0, id 0, no text) and a header offset that skips two bytes.
  TemplateWriter menu;
  menu.u16(0).u16(2).u16(0xBEEF);
  // A popup has no id word: its text follows the flags directly, then its children. MF_END here
  // closes the top level, and the MF_END on Quit closes the popup's own list.
  menu.u16(MF_POPUP | MF_END).text(u"File");
  menu.u16(0).u16(0).text(u"");
  menu.u16(MF_END).u16(7).text(u"Quit");
  auto parsed = parse_menu_template(menu.bytes);
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->items.size(), 1u);
  ASSERT_EQ(parsed->items[0].children.size(), 2u);
  EXPECT_TRUE(parsed->items[0].children[0].is_separator());
  EXPECT_EQ(parsed->items[0].children[1].id, 7);

  std::string error;
  TemplateWriter extended;
  extended.u16(1).u16(4).u32(0);
  EXPECT_FALSE(parse_menu_template(extended.bytes, &error));
  EXPECT_NE(error.find("version 1"), std::string::npos) << error;

  TemplateWriter deep;
  deep.u16(0).u16(0);
  // One popup more than the limit, each the last entry of its level, with a proper leaf at the
  // bottom. The template is otherwise well formed, so depth is the only reason to refuse it.
  for (int i = 0; i < ppc::res::kMaxMenuDepth + 1; ++i) deep.u16(MF_POPUP | MF_END).text(u"p");
  deep.u16(MF_END).u16(1).text(u"leaf");
  EXPECT_FALSE(parse_menu_template(deep.bytes, &error));
  EXPECT_NE(error.find("deeper"), std::string::npos) << error;
}

TEST(DialogTemplates, HandWrittenFormsAndRefusals) {
  // No font, a menu by id, a class by name, and an item with creation data and a class name.
  TemplateWriter dialog;
  dialog.u32(0x80000000u).u32(0).u16(1).u16(1).u16(2).u16(30).u16(40);
  dialog.u16(0xFFFF).u16(125).text(u"MyDialogClass").text(u"Title");
  // The header takes 18 bytes, the menu id 4, the class name 28 and the title 12, which makes 62,
  // so align4 adds two zero bytes before the item.
  dialog.align4().u32(0x50000000u).u32(0).u16(0).u16(0).u16(10).u16(10).u16(99);
  // The count of 6 includes its own two bytes, so four bytes of creation data remain.
  dialog.text(u"msctls_trackbar32").text(u"").u16(6).u16(0xABCD).u16(0x1234);
  auto parsed = parse_dialog_template(dialog.bytes);
  ASSERT_TRUE(parsed);
  EXPECT_FALSE(parsed->has_font());
  EXPECT_EQ(parsed->font_size, 0);
  EXPECT_EQ(parsed->menu.id, std::optional<WORD>(125));
  EXPECT_EQ(parsed->window_class.name, u"MyDialogClass");
  ASSERT_EQ(parsed->items.size(), 1u);
  EXPECT_EQ(parsed->items[0].class_name(), u"msctls_trackbar32");
  EXPECT_EQ(parsed->items[0].creation_data, (Bytes{0xCD, 0xAB, 0x34, 0x12}));

  std::string error;
  TemplateWriter extended;
  // The old form starts with a style, and these first two words would pass for style 0xFFFF0001,
  // so the parser has to recognise the extended marker before it trusts that field.
  extended.u16(1).u16(0xFFFF).u32(0).u32(0).u32(0);
  EXPECT_FALSE(parse_dialog_template(extended.bytes, &error));
  EXPECT_NE(error.find("extended"), std::string::npos) << error;
}

}  // namespace
