// The long kill storms: many rounds of the same checks as CrashTest.cpp. They run only when
// asked for (`make crash-long`, or ctest -L crash-long), not in `make test`.
#include <gtest/gtest.h>

#include "CrashStorm.h"
#include "support/TestDevice.h"

namespace image_test {
namespace {

TEST(CrashLong, KilledWriteStormsLoseAndTearNothing) {
  ppc::test::TempDir dir;
  run_kill_storms(dir.path() / "device", {.rounds = 300});
}

TEST(CrashLong, AFirstOpeningKilledAnywhereIsDoneAgainAtTheNext) {
  ppc::test::TempDir dir;
  run_first_opening_kills(dir.path(), 120, 0);
}

TEST(CrashLong, AFirstBootKilledAnywhereLeavesTheSuitesProfilesWholeAfterTheNext) {
  ppc::test::TempDir dir;
  run_first_boot_kills(dir.path(), 100, 0);
}

}  // namespace
}  // namespace image_test
