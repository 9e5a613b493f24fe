// The Options dialog's Applications page and the add-application dialog on a booted device,
// driven by taps: the fonts the list and the tree get for the traditional-Chinese interface,
// the pictures and image lists they release, and the divert list's marks, which the tree's own
// image list leaves alone.
#include <gtest/gtest.h>

#include <string>

#include "controls/UiTreeLevers.h"
#include "gdi/Gdi.h"
#include "ppc/dialogbox.h"
#include "ppc/gdi.h"
#include "ppc/listview.h"
#include "ppc/registry.h"
#include "ppc/treeview.h"
#include "ppc/user.h"
#include "registry/Registry.h"
#include "shell/Boot.h"
#include "shell/InputLevers.h"
#include "support/TestDevice.h"
#include "user/WindowLevers.h"

namespace {

using ppc::kernel::Device;

constexpr UINT kShowOptions = 1124;
constexpr UINT kDivertIcon = 3004;
constexpr LPARAM kTap = 513;
constexpr int kTabs = 1038;
constexpr int kAppList = 1043;
constexpr int kAddButton = 1045;
constexpr int kTree = 1049;
constexpr int kDivertList = 1051;

struct FontFacts {
  HFONT font = nullptr;
  LOGFONTW description{};
};

class AddApplicationTest : public ::testing::Test {
 protected:
  void boot(DWORD language = 0, const std::function<void()>& prepare = {}) {
    device_ = ppc::test::make_device();
    if (prepare) prepare();
    if (language) {
      auto& registry = device_->registry();
      auto key = registry.create_key(
          ppc::registry::Registry::root(ppc::registry::Root::CurrentUser), u"MUI");
      ASSERT_TRUE(key.ok());
      std::vector<std::uint8_t> bytes(4);
      for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(language >> (8 * i));
      ASSERT_TRUE(registry.set_value(key.value().id, u"CurLang", REG_DWORD, bytes).ok());
    }
    std::string error;
    ASSERT_TRUE(ppc::shell::boot_device(*device_, error)) << error;
    ASSERT_TRUE(device_->run_for(10'000).ok());
  }

  void in_process(const std::function<void()>& body) {
    ppc::test::run_in_process(*device_, [&] {
      body();
      return DWORD{0};
    });
    settle();
  }

  void post_to_resident(UINT message, LPARAM lparam = 0) {
    in_process([&] {
      HWND main = FindWindowW(u"__KIVOPLUS__", nullptr);
      ASSERT_NE(main, nullptr);
      PostMessageW(main, message, 0, lparam);
    });
  }

  void settle() {
    std::string error;
    ASSERT_TRUE(ppc::controls::settle(*device_, error)) << error;
  }
  void tap_control(int id) {
    std::string error;
    ASSERT_TRUE(ppc::controls::tap_control(*device_, id, error)) << error;
  }
  void tap_item(int id, int index) {
    std::string error;
    ASSERT_TRUE(ppc::controls::tap_item(*device_, id, index, ppc::controls::Taps::One, error))
        << error;
  }
  void press_key(UINT key) {
    ppc::user::key_down(*device_, key);
    ppc::user::key_up(*device_, key);
    settle();
  }
  void press_ok() {
    std::string error;
    ASSERT_TRUE(ppc::shell::press_ok_button(*device_, &error)) << error;
    settle();
  }

  // Opens the Options dialog on its Applications page.
  void open_applications_page() {
    post_to_resident(kShowOptions);
    tap_item(kTabs, 3);
  }

  // The font a control of a dialog with that title uses (null: the system font), described.
  FontFacts font_of(const char16_t* title, int id) {
    FontFacts facts;
    in_process([&] {
      HWND dialog = FindWindowW(u"Dialog", title);
      ASSERT_NE(dialog, nullptr);
      HWND control = id ? GetDlgItem(dialog, id) : dialog;
      ASSERT_NE(control, nullptr);
      facts.font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
      if (facts.font) GetObjectW(facts.font, sizeof facts.description, &facts.description);
    });
    return facts;
  }

  std::unique_ptr<Device> device_;
};

ppc::registry::KeyId suite_key(Device& device) {
  auto key = device.registry().create_key(
      ppc::registry::Registry::root(ppc::registry::Root::CurrentUser), u"Software\\Kivo\\KivoPlus");
  EXPECT_TRUE(key.ok());
  return key.value().id;
}

std::vector<std::uint8_t> string_bytes(const std::u16string& text) {
  std::vector<std::uint8_t> bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

std::u16string face_of(const LOGFONTW& font) { return std::u16string(font.lfFaceName); }

TEST_F(AddApplicationTest, TraditionalChineseDrawsTheListAndTheTreeInAnElevenPixelTahoma) {
  boot(1028);
  open_applications_page();
  const FontFacts list = font_of(u"Options", kAppList);
  const FontFacts dialog = font_of(u"Options", 0);
  ASSERT_NE(list.font, nullptr);
  EXPECT_NE(list.font, dialog.font);
  EXPECT_EQ(list.description.lfHeight, -11);
  EXPECT_EQ(list.description.lfWeight, FW_NORMAL);
  EXPECT_EQ(list.description.lfCharSet, DEFAULT_CHARSET);
  EXPECT_EQ(list.description.lfPitchAndFamily & 0xF0, FF_SWISS);
  EXPECT_EQ(face_of(list.description), u"Tahoma");

  tap_control(kAddButton);
  const FontFacts tree = font_of(u"Add Application Shortcut", kTree);
  EXPECT_EQ(tree.font, list.font);
  press_ok();
  press_ok();
}

TEST_F(AddApplicationTest, OtherLanguagesKeepTheDialogFont) {
  for (DWORD language : {DWORD{0}, DWORD{1033}}) {
    SCOPED_TRACE(language);
    boot(language);
    open_applications_page();
    const FontFacts list = font_of(u"Options", kAppList);
    const FontFacts dialog = font_of(u"Options", 0);
    EXPECT_EQ(list.font, dialog.font);
    tap_control(kAddButton);
    const FontFacts tree = font_of(u"Add Application Shortcut", kTree);
    const FontFacts addDialog = font_of(u"Add Application Shortcut", 0);
    EXPECT_EQ(tree.font, addDialog.font);
    press_ok();
    press_ok();
  }
}

TEST_F(AddApplicationTest, TheTreeKeepsCopiesOfItsIconsAndEverythingIsReleasedOnClosing) {
  boot();
  const std::size_t atRest = device_->gdi().object_count();
  open_applications_page();
  const std::size_t withOptions = device_->gdi().object_count();
  // The About page's picture, the list's images and the heading's font go with the dialog.
  press_ok();
  EXPECT_EQ(device_->gdi().object_count(), atRest);
  open_applications_page();
  EXPECT_EQ(device_->gdi().object_count(), withOptions);
  tap_control(kAddButton);
  const std::size_t withTree = device_->gdi().object_count();
  int images = 0;
  in_process([&] {
    HWND dialog = FindWindowW(u"Dialog", u"Add Application Shortcut");
    ASSERT_NE(dialog, nullptr);
    auto list = reinterpret_cast<HIMAGELIST>(
        SendDlgItemMessageW(dialog, kTree, TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
    ASSERT_NE(list, nullptr);
    images = ImageList_GetImageCount(list);
  });
  // The program window and the folder, then one picture for each file and special entry that
  // has an icon: the games, the documents, the Start Menu's shortcuts, the settings rows.
  ASSERT_GT(images, 20);
  // What the open dialog holds beyond the Options dialog does not grow with the pictures: the
  // icons themselves were destroyed once the image list had its copies.
  EXPECT_LT(withTree - withOptions, static_cast<std::size_t>(images - 2));
  press_ok();
  EXPECT_EQ(device_->gdi().object_count(), withOptions);
  press_ok();
  EXPECT_EQ(device_->gdi().object_count(), atRest);
}

TEST_F(AddApplicationTest, TheDivertListKeepsItsMarksWhileTheTreeComesAndGoes) {
  boot();
  post_to_resident(kDivertIcon, kTap);
  auto marks = [&] {
    int count = -1;
    in_process([&] {
      HWND dialog = FindWindowW(u"Dialog", u"Divert Profile");
      ASSERT_NE(dialog, nullptr);
      auto list = reinterpret_cast<HIMAGELIST>(
          SendDlgItemMessageW(dialog, kDivertList, LVM_GETIMAGELIST, LVSIL_STATE, 0));
      count = list ? ImageList_GetImageCount(list) : -1;
    });
    return count;
  };
  const int before = marks();
  ASSERT_GT(before, 0);
  open_applications_page();
  tap_control(kAddButton);
  press_ok();
  press_ok();
  EXPECT_EQ(marks(), before);
}

// A list of 256 entries takes no more: a ticked leaf is not appended, the dialog reports no
// change and the list is stored as it was.
TEST_F(AddApplicationTest, AFullListTakesNoMore) {
  boot(0, [&] {
    auto& registry = device_->registry();
    const auto key = suite_key(*device_);
    const std::vector<std::uint8_t> count{0, 1, 0, 0};
    ASSERT_TRUE(registry.set_value(key, u"NoOfApp", REG_DWORD, count).ok());
    for (int i = 0; i < 256; ++i) {
      const std::string name = "App" + std::to_string(i);
      ASSERT_TRUE(registry
                      .set_value(key, std::u16string(name.begin(), name.end()), REG_SZ,
                                 string_bytes(u"*.1"))
                      .ok());
    }
  });
  open_applications_page();
  tap_control(kAddButton);
  tap_item(kTree, 3);  // Settings
  const auto tree = [&] {
    std::string error;
    auto control = ppc::controls::foreground_control(*device_, kTree, error);
    EXPECT_TRUE(control) << error;
    return control ? control->state : ppc::controls::ControlState{};
  };
  const auto before = tree();
  ASSERT_GT(before.items.size(), 4u);
  ASSERT_EQ(before.items[4].text, u"Add Ringtone");
  ASSERT_EQ(before.items[4].state_image, 1);
  tap_item(kTree, 4);
  press_key(VK_SPACE);
  ASSERT_EQ(tree().items[4].state_image, 2);
  press_ok();
  std::string error;
  auto list = ppc::controls::foreground_control(*device_, kAppList, error);
  ASSERT_TRUE(list) << error;
  EXPECT_EQ(list->state.items.size(), 256u);
  press_ok();
  auto stored = device_->registry().query_value(suite_key(*device_), u"NoOfApp");
  ASSERT_TRUE(stored.ok());
  EXPECT_EQ(stored.value().data, (std::vector<std::uint8_t>{0, 1, 0, 0}));
  EXPECT_FALSE(device_->registry().query_value(suite_key(*device_), u"App256").ok());
}

}  // namespace
