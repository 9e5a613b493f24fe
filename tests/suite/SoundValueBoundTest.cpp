// A phone profile's "Sound" that fills the 256-unit read buffer exactly (512 bytes, no
// terminator) must not be read past the buffer: it loads cut to the 255 characters the field
// keeps as loaded, both when loaded directly and when the resident program loads the current
// profile at boot. The address-sanitizer build turns any read past the buffer into a failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SuiteTestSupport.h"
#include "kernel/Text.h"
#include "profiles/PhoneProfileStore.h"
#include "shell/Boot.h"
#include "support/TestDevice.h"

using namespace suite_test;

namespace {

const std::u16string kP0 = u"Software\\Kivo\\KivoPlus\\P0";

// 256 UTF-16 units of a ringtone name with no terminator: exactly 512 bytes.
std::vector<std::uint8_t> unterminated_sound() {
  std::u16string name;
  for (int i = 0; i < 256; ++i) name.push_back(static_cast<char16_t>(u'a' + i % 26));
  return ppc::kernel::to_utf16le(name);
}

void store_raw_sound(ppc::kernel::Device& device) {
  auto key = device.registry().create_key(
      ppc::registry::Registry::root(ppc::registry::Root::CurrentUser), kP0);
  ASSERT_TRUE(key.ok());
  const auto bytes = unterminated_sound();
  ASSERT_EQ(bytes.size(), 512u);
  ASSERT_TRUE(device.registry().set_value(key->id, u"Sound", REG_SZ, bytes).ok());
}

std::u16string first_units(std::size_t count) {
  std::u16string text;
  for (std::size_t i = 0; i < count; ++i) text.push_back(static_cast<char16_t>(u'a' + i % 26));
  return text;
}

}  // namespace

TEST(PhoneProfileSound, AValueFillingTheReadBufferLoadsCutTo255Characters) {
  auto device = ppc::test::make_device();
  run_as_program(*device, [] { WriteDefaultPhoneProfiles(); });
  store_raw_sound(*device);
  PhoneProfile loaded{};
  run_as_program(*device, [&] {
    LoadPhoneProfile(0);
    loaded = LoadedPhoneProfile;
  });
  EXPECT_EQ(std::u16string(loaded.sound), first_units(255));
  // The values after it load as they are.
  EXPECT_EQ(std::u16string(loaded.name), u"Normal");
  EXPECT_EQ(loaded.sysVol, 4);
  EXPECT_EQ(loaded.callVibrate, 1);
}

TEST(PhoneProfileSound, TheResidentProgramBootsWithSuchAValueAsItsCurrentProfile) {
  auto device = ppc::test::make_device();
  run_as_program(*device, [] { WriteDefaultPhoneProfiles(); });
  store_raw_sound(*device);
  set_dword(*device, u"Software\\Kivo\\KivoPlus", u"phnProfile", 0);
  std::string error;
  ASSERT_TRUE(ppc::shell::boot_device(*device, error)) << error;
  ASSERT_TRUE(device->run_for(3000).ok());
  bool resident_running = false;
  for (const auto& p : device->processes())
    if (ppc::kernel::equal_folded(p.path, u"\\Windows\\kivoplus.exe") && !p.ended)
      resident_running = true;
  EXPECT_TRUE(resident_running) << "the resident program did not keep running";
  // Loading changed nothing: the value is still the one stored.
  EXPECT_EQ(value_bytes(*device, kP0, u"Sound"), unterminated_sound());
}
