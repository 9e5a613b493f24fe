// The booted default device's settled screen, pixel for pixel, against the reference image
// tests/shell/reference/boot.png. When the look changes on purpose, rewrite the reference with
//   PPC_UPDATE_REFERENCE=1 build/<preset>/bin/test_shell --gtest_filter='ReferenceScreen.*'
// and look at the new image before committing it. On a mismatch the fresh screenshot is
// written beside the test's working directory as boot.actual.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ShellTestSupport.h"
#include "gdi/Png.h"

namespace {

const std::filesystem::path kReference =
    std::filesystem::path(PPC_SOURCE_DIR) / "tests" / "shell" / "reference" / "boot.png";

bool updating() {
  const char* value = std::getenv("PPC_UPDATE_REFERENCE");
  return value && std::string(value) == "1";
}

}  // namespace

TEST(ReferenceScreen, TheBootedDefaultDeviceLooksAsRecorded) {
  auto device = ppc::test::make_booted_device(ppc::test::Programs::Default);
  ASSERT_TRUE(device);
  // The settled screen, after the suite's first status ticks and the phone hooks: what is drawn
  // a few milliseconds into the boot depends on how the boot's threads happen to interleave, and
  // moves whenever a program makes one call more or less.
  const auto settled = device->run_for(20000);
  ASSERT_TRUE(settled.ok()) << settled.report;
  const ppc::gdi::Surface shot = ppc::test::screen(*device);
  ASSERT_EQ(shot.size(), (ppc::gdi::Size{240, 320}));
  std::string error;
  if (updating()) {
    ASSERT_TRUE(ppc::gdi::write_png(shot, kReference, &error)) << error;
    GTEST_SKIP() << "rewrote " << kReference;
  }
  const auto reference = ppc::gdi::read_png(kReference, &error);
  ASSERT_TRUE(reference) << "cannot read the reference " << kReference << ": " << error
                         << " (PPC_UPDATE_REFERENCE=1 records it)";
  ASSERT_EQ(reference->size(), shot.size());
  int differing = 0;
  std::string first;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      if (shot.pixel(x, y) == reference->pixel(x, y)) continue;
      if (differing++ == 0) first = "first at " + std::to_string(x) + "," + std::to_string(y);
    }
  }
  if (differing > 0) {
    const auto actual = std::filesystem::current_path() / "boot.actual.png";
    ppc::gdi::write_png(shot, actual, nullptr);
    ADD_FAILURE() << differing << " pixels differ from " << kReference << " (" << first
                  << "); the screen is in " << actual;
  }
}
