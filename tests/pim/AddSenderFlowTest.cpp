// Saving a text message's sender as a contact, end to end on a booted handset: the Inbox shows
// the message, the resident program's hook adds its item to the message's menu, the dialog asks
// for the names, and the contact is in the contacts database, also after a reboot.
#include <gtest/gtest.h>

#include "controls/MenuLevers.h"
#include "controls/UiTreeLevers.h"
#include "device/Device.h"
#include "kernel/Device.h"
#include "pim/PimLevers.h"
#include "registry/Registry.h"
#include "shell/Boot.h"
#include "shell/ShellLayout.h"
#include "support/TestDevice.h"
#include "user/WindowManager.h"

namespace {

using ppc::pim::ContactInfo;

std::unique_ptr<ppc::kernel::Device> boot(const std::filesystem::path& image) {
  ppc::test::TestDeviceOptions options;
  options.image = image;
  auto device = ppc::test::make_device(options);
  std::string error;
  EXPECT_TRUE(ppc::shell::boot_device(*device, error)) << error;
  return device;
}

void enable_add_sender(ppc::kernel::Device& device) {
  auto& registry = device.registry();
  auto key = registry.create_key(ppc::registry::Registry::root(ppc::registry::Root::CurrentUser),
                                 u"Software\\Kivo\\KivoPlus");
  ASSERT_TRUE(key.ok());
  std::u16string settings = u"00000000000100000";
  std::vector<std::uint8_t> bytes;
  for (char16_t c : settings + u'\0') {
    bytes.push_back(static_cast<std::uint8_t>(c));
    bytes.push_back(0);
  }
  ASSERT_TRUE(registry.set_value(key.value().id, u"Settings", REG_SZ, bytes).ok());
}

bool foreground_is(ppc::kernel::Device& device, std::u16string_view title) {
  auto window = ppc::controls::foreground_ui(device);
  return window && window->text == title;
}

TEST(AddSenderFlow, TheSenderBecomesAContactThatOutlivesAReboot) {
  ppc::test::TempDir dir;
  const auto image = dir.path() / "device";
  {
    auto device = boot(image);
    enable_add_sender(*device);
    std::string error;
    ASSERT_TRUE(ppc::pim::receive_sms(*device, u"+44 0123 456", u"Call me", error)) << error;
    // The settings are read at start-up: start again with the option on.
    device.reset();
    device = boot(image);
    device->run_for(10'000);
    ASSERT_TRUE(ppc::pim::open_inbox_message(*device, 0, error)) << error;
    device->run_for(2'000);  // the watch tick finds the message window and hooks it
    ASSERT_TRUE(ppc::controls::tap_control(*device, 33101, error)) << error << "\n"
                                                                   << device->windows().describe();
    const auto menus = ppc::controls::open_popup_menus(*device);
    if (menus.empty()) {
      for (const auto& e : device->trace().events()) std::cerr << e.to_json() << "\n";
    }
    ASSERT_FALSE(menus.empty());
    ASSERT_EQ(menus[0].items.back().id, 12289u);
    ASSERT_TRUE(ppc::controls::choose_menu_item(*device, u"Add Sender to Contact", &error))
        << error;
    ASSERT_TRUE(
        device->run_until([&] { return foreground_is(*device, u"Add sender to contact"); }, 5'000));
    device->windows().type_text(u"Ann");
    ASSERT_TRUE(ppc::controls::tap_control(*device, 1035, error)) << error;
    device->windows().type_text(u"Lee");
    device->run_until_idle();
    const auto ok = ppc::shell::layout::ok_button(240);
    device->windows().tap((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
    device->run_for(500);
    EXPECT_FALSE(foreground_is(*device, u"Add sender to contact"));
  }
  auto device = boot(image);
  const auto contacts = ppc::pim::contacts(*device);
  ASSERT_EQ(contacts.size(), 1u);
  EXPECT_EQ(contacts[0].properties,
            (std::vector<std::pair<std::string, std::u16string>>{
                {"first", u"Ann"}, {"last", u"Lee"}, {"fileas", u"Lee, Ann"}, {"mobile", u"+44"}}));
}

}  // namespace
