// Kill storms: a child process opens a device on an image and writes registry values and whole
// files without end, reporting each write the device acknowledged through a pipe; the parent
// kills it with SIGKILL at a random moment and opens the image again. Every opening must work,
// every item must hold its last acknowledged generation (or, for the one write under way, the
// next), and nothing a killed write left may be visible to the device.
#pragma once

#include <cstdint>
#include <filesystem>

namespace image_test {

struct StormPlan {
  int rounds = 8;
  std::uint64_t seed = 0;  // 0: a random seed, printed with any failure
};

// Runs the rounds on one image folder (made in the first round); gtest failures say which
// round and seed.
void run_kill_storms(const std::filesystem::path& image, const StormPlan& plan);

// Kills the first opening of a new image at random moments until `rounds` kills have cut one
// short; after each attempt, the image must open and hold exactly the default image a finished
// first opening makes.
void run_first_opening_kills(const std::filesystem::path& folder, int rounds, std::uint64_t seed);

// Kills the first boot of a new image (the suite's first run writing its default profiles) at
// random moments, `rounds` times; after each, the next boot must leave the same phone and
// divert profiles a first boot that was never cut short leaves.
void run_first_boot_kills(const std::filesystem::path& folder, int rounds, std::uint64_t seed);

}  // namespace image_test
