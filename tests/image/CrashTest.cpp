// Kills at random moments of a device's writes, and of the first opening of a new image: after
// each, the image opens with every acknowledged write whole and nothing half made in sight.
// Short runs here; CrashLongTest.cpp runs many more behind the crash-long label.
#include <gtest/gtest.h>

#include "CrashStorm.h"
#include "support/TestDevice.h"

namespace image_test {
namespace {

TEST(Crash, KilledWriteStormsLoseAndTearNothing) {
  ppc::test::TempDir dir;
  run_kill_storms(dir.path() / "device", {.rounds = 10});
}

TEST(Crash, AFirstOpeningKilledAnywhereIsDoneAgainAtTheNext) {
  ppc::test::TempDir dir;
  run_first_opening_kills(dir.path(), 8, 0);
}

TEST(Crash, AFirstBootKilledAnywhereLeavesTheSuitesProfilesWholeAfterTheNext) {
  ppc::test::TempDir dir;
  run_first_boot_kills(dir.path(), 6, 0);
}

}  // namespace
}  // namespace image_test
