// Saving a phone profile says whether the registry took it, so that a rename the registry
// refuses is not shown as done.
#include <gtest/gtest.h>

#include "SuiteTestSupport.h"
#include "profiles/KivoRegistry.h"
#include "profiles/PhoneProfileStore.h"
#include "support/TestDevice.h"

using namespace suite_test;

TEST(PhoneProfileSave, ReportsWhetherTheRegistryTookTheProfile) {
  auto device = ppc::test::make_device();
  bool saved = false, refused = true;
  run_as_program(*device, [&] {
    LoadedPhoneProfile = PhoneProfile{};
    CopyString(LoadedPhoneProfile.name, 80, u"Work");
    saved = SavePhoneProfile(0);
  });
  EXPECT_TRUE(saved);
  EXPECT_EQ(value_bytes(*device, u"Software\\Kivo\\KivoPlus\\P0", u"Name"), sz(u"Work"));

  // The writers open Software and never create it: without it nothing can be saved.
  delete_key(*device, u"Software");
  run_as_program(*device, [&] {
    CopyString(LoadedPhoneProfile.name, 80, u"Office");
    refused = SavePhoneProfile(0);
  });
  EXPECT_FALSE(refused);
  EXPECT_FALSE(key_exists(*device, u"Software\\Kivo\\KivoPlus\\P0"));
}
