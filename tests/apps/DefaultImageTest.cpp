// The default device image starts the resident program from the Startup folder exactly when
// its module is installed, and installs the platform programs.
#include <gtest/gtest.h>

#include <fstream>

#include "apps/Programs.h"
#include "device/Device.h"
#include "fs/FileSystemLevers.h"
#include "kernel/Device.h"
#include "support/TestDevice.h"

namespace {

// Opens the default device image over a chosen module directory and checks what the image then
// holds. Both tests go through open_with_modules; the first varies only the directory's contents,
// so a difference between its two devices comes from the module listed there. The second looks up
// program paths and scans the boot list.
std::unique_ptr<ppc::kernel::Device> open_with_modules(const std::filesystem::path& module_dir) {
  ppc::kernel::DeviceOptions options;
  options.module_dir = module_dir;
  std::string error;
  auto device = ppc::device::open_device(options, error);
  EXPECT_TRUE(device) << error;
  return device;
}

}  // namespace

TEST(DefaultImage, TheStartupFolderStartsTheResidentProgramWhenItIsInstalled) {
  ppc::test::TempDir modules;
  {
    // The module is only listed here, never loaded.
    std::ofstream(modules.path() / "kivoplus.exe.so") << "";
  }
  // The module file must be in the directory before this call, which builds the image from it.
  auto with = open_with_modules(modules.path());
  ASSERT_TRUE(with);
  std::string text;
  ASSERT_EQ(ppc::fs::read_file(*with, u"\\Windows\\StartUp\\kivoplus.lnk", text), ERROR_SUCCESS);
  EXPECT_EQ(text, "23#\\Windows\\kivoplus.exe");

  ppc::test::TempDir empty;
  auto without = open_with_modules(empty.path());
  ASSERT_TRUE(without);
  // Only the result code counts here, as `text` was already filled from the first device.
  EXPECT_NE(ppc::fs::read_file(*without, u"\\Windows\\StartUp\\kivoplus.lnk", text), ERROR_SUCCESS);
}

TEST(DefaultImage, ThePlatformProgramsAreInstalledAndThePhoneStartsAtBoot) {
  // With no modules at all, the platform programs must still resolve.
  ppc::test::TempDir empty;
  auto device = open_with_modules(empty.path());
  ASSERT_TRUE(device);
  for (const char16_t* path : {ppc::apps::kControlPanelProgram, ppc::apps::kFileExplorerProgram,
                               ppc::apps::kCalculatorProgram, ppc::apps::kNotesProgram,
                               ppc::apps::kBusinessCardProgram, ppc::apps::kPhoneProgram}) {
    EXPECT_TRUE(device->programs().resolve(path)) << ppc::kernel::to_utf8(path);
  }
  bool phone_at_boot = false;
  // The command lines and the order of the list are ignored.
  for (const auto& [path, command_line] : device->boot_programs())
    if (path == ppc::apps::kPhoneProgram) phone_at_boot = true;
  EXPECT_TRUE(phone_at_boot);
}
