// The Today settings page (cplmain.cpl,13,0): it lists the registered items with their check
// boxes, runs an item's options dialog from the item's own library (export 241, dialog 500),
// and on OK writes the switched items and has the Today screen load its items again.
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "controls/UiTreeLevers.h"
#include "kernel/Text.h"
#include "registry/Registry.h"
#include "shell/Boot.h"
#include "shell/InputLevers.h"
#include "user/WindowLevers.h"

namespace {

using ppc::kernel::to_utf8;

// Checks the Today settings page from the outside, on a device of its own for each test. The
// fixture registers a second item, boots the shell and opens the page; a test then works the page
// by taps and the OK button, letting the device run after each so that its effects have happened
// before they are checked. Results are read from the page's controls, the registry, the open
// windows and the trace.
class TodayPageTest : public ::testing::Test {
 protected:
  // A fatal assertion here makes gtest skip the test body, so the tests can use device_ without
  // checking it.
  void SetUp() override {
    device_ = ppc::test::make_shell_device(ppc::test::Programs::Default);
    ASSERT_TRUE(device_);
    // The item must be registered before the boot, because the Today screen is expected to have
    // its window up before a test touches anything.
    auto imported = device_->registry().import_reg(R"(REGEDIT4

[HKEY_LOCAL_MACHINE\Software\Microsoft\Today\Items\Test item]
"DLL"="testtoday.dll"
"Type"=dword:00000004
"Enabled"=dword:00000001
"Options"=dword:00000001
"Order"=dword:00000005
)");
    ASSERT_TRUE(imported.ok()) << imported.message();
    std::string error;
    ASSERT_TRUE(ppc::shell::boot_device(*device_, error)) << error;
    ASSERT_TRUE(device_->run_for(500).ok());
    device_->start_program(u"\\Windows\\ctlpnl.exe", u"cplmain.cpl,13,0");
    ASSERT_TRUE(device_->run_for(500).ok());
  }
  const ppc::controls::UiWindow* control(const ppc::controls::UiWindow& page, int id) {
    return ppc::controls::find_control(page, id);
  }
  std::string events() {
    auto& registry = device_->registry();
    auto key = registry.open_key(ppc::registry::Registry::root(ppc::registry::Root::LocalMachine),
                                 u"Software\\Test\\TodayItems\\Test item");
    if (!key.ok()) return {};
    auto value = registry.query_value(key.value(), u"Events");
    if (!value.ok()) return {};
    std::string text;
    // Takes the low byte of each two-byte unit and drops zeros, terminators included: 6F 00 3B 00
    // 00 00 gives "o;". An odd last byte is ignored.
    for (std::size_t i = 0; i + 1 < value.value().data.size(); i += 2)
      if (value.value().data[i]) text += static_cast<char>(value.value().data[i]);
    return text;
  }

  std::unique_ptr<ppc::kernel::Device> device_;
};

}  // namespace

TEST_F(TodayPageTest, ThePageListsTheItemsWithTheirStateAndOptions) {
  auto page = ppc::controls::foreground_ui(*device_);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->text, u"Today");
  // Row n has its check box at 1100 + n and its options button at 1200 + n, so the test item, in
  // row 1, has 1101 and 1201.
  const auto* first = control(*page, 1100);
  const auto* second = control(*page, 1101);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->text, u"Kivo Plus");
  EXPECT_EQ(second->text, u"Test item");
  EXPECT_TRUE(second->state.checked);
  EXPECT_TRUE(control(*page, 1200));  // both have options
  EXPECT_TRUE(control(*page, 1201));
  EXPECT_FALSE(control(*page, 1102));
}

TEST_F(TodayPageTest, OptionsRunsTheItemsOwnDialogWithItsRecord) {
  std::string error;
  ASSERT_TRUE(ppc::controls::tap_control(*device_, 1201, error)) << error;
  ASSERT_TRUE(device_->run_for(500).ok());
  // The test item's dialog procedure logs "options" under the record's name and ends at once.
  EXPECT_NE(events().find("options;"), std::string::npos) << events();
  const auto traced = device_->trace().events_of("today.options");
  ASSERT_FALSE(traced.empty());
  EXPECT_EQ(traced.back().field("item"), "Test item");
  EXPECT_EQ(traced.back().field("result"), "1");
  auto page = ppc::controls::foreground_ui(*device_);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->text, u"Today");  // the page is back in front
}

TEST_F(TodayPageTest, OkWritesTheSwitchedItemsAndTheTodayScreenReloads) {
  // The item's window must exist first, or its absence at the end would prove nothing.
  ASSERT_EQ(ppc::user::windows_of_class(*device_, u"TestTodayItem").size(), 1u);
  std::string error;
  ASSERT_TRUE(ppc::controls::tap_control(*device_, 1101, error)) << error;
  // Nothing changes before OK.
  ASSERT_TRUE(device_->run_for(500).ok());
  EXPECT_EQ(ppc::user::windows_of_class(*device_, u"TestTodayItem").size(), 1u);
  ASSERT_TRUE(ppc::shell::press_ok_button(*device_, &error)) << error;
  ASSERT_TRUE(device_->run_for(1000).ok());
  auto& registry = device_->registry();
  auto key = registry.open_key(ppc::registry::Registry::root(ppc::registry::Root::LocalMachine),
                               u"Software\\Microsoft\\Today\\Items\\Test item");
  ASSERT_TRUE(key.ok());
  auto enabled = registry.query_value(key.value(), u"Enabled");
  ASSERT_TRUE(enabled.ok());
  // The low byte of the DWORD comes first, so the 1 set by the fixture would show here.
  EXPECT_EQ(enabled.value().data[0], 0);
  EXPECT_TRUE(ppc::user::windows_of_class(*device_, u"TestTodayItem").empty());
  bool disabled = false;
  // The item was enabled at boot, so a "disabled" load can only come from the reload after OK.
  for (const auto& e : device_->trace().events_of("today.load"))
    if (e.field("item") == "Test item" && e.field("result") == "disabled") disabled = true;
  EXPECT_TRUE(disabled);
}
