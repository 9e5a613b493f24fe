#include "CrashStorm.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ImageHelpers.h"
#include "device/ImageStores.h"
#include "fs/FileSystem.h"
#include "fs/FileSystemLevers.h"
#include "kernel/Text.h"
#include "ppc/files.h"
#include "ppc/kernel.h"
#include "ppc/registry.h"
#include "registry/Registry.h"
#include "registry/RegistryLevers.h"
#include "shell/Boot.h"

namespace image_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kItems = 6;
// The writes of one generation, in order, for each item: a registry value, a whole file put as
// the handset's `file put` does, and a copy of that file made by a program.
enum Kind : std::int32_t { kValue = 0, kFile = 1, kCopy = 2, kKinds = 3 };
constexpr std::int32_t kOpenedReport = -1;
constexpr std::size_t kValueBase = 40;
constexpr std::size_t kFileBase = 1500;
const ppc::registry::KeyPath kStormKey{ppc::registry::Root::CurrentUser, u"Software\\Storm"};

struct Report {
  std::int32_t kind;
  std::int32_t index;
  std::int64_t generation;
};

std::u16string number16(int n) { return ppc::kernel::to_utf16(std::to_string(n)); }
std::u16string value_name(int i) { return u"v" + number16(i); }
std::u16string file_path(int i) { return u"\\Storm\\f" + number16(i) + u".bin"; }
std::u16string copy_path(int i) { return u"\\Storm\\c" + number16(i) + u".bin"; }

Bytes expected_bytes(Kind kind, int index, std::int64_t generation) {
  const int g = static_cast<int>(generation % 1000003);
  return item_bytes(index, g, kind == kValue ? kValueBase : kFileBase);
}

bool send(int fd, const Report& report) {
  return ::write(fd, &report, sizeof report) == static_cast<ssize_t>(sizeof report);
}

// The child: writes generation after generation from `first`, until it is killed.
[[noreturn]] void storm(const std::filesystem::path& image, int fd, std::int64_t first) {
  OpenedImage opened = open_image(image);
  if (!opened.device) _exit(10);
  ppc::kernel::Device& device = *opened.device;
  if (!send(fd, {kOpenedReport, 0, 0})) _exit(11);
  int failure = 0;
  device.spawn(u"\\Windows\\storm.exe", u"", [&]() -> DWORD {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Storm", 0, nullptr, 0, 0, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
      failure = 12;
      return 1;
    }
    CreateDirectoryW(u"\\Storm", nullptr);
    for (std::int64_t g = first;; ++g) {
      for (int i = 0; i < kItems; ++i) {
        const Bytes value = expected_bytes(kValue, i, g);
        if (RegSetValueExW(key, value_name(i).c_str(), 0, REG_BINARY, value.data(),
                           static_cast<DWORD>(value.size())) != ERROR_SUCCESS) {
          failure = 13;
          return 1;
        }
        if (!send(fd, {kValue, i, g})) _exit(11);
        const Bytes file = expected_bytes(kFile, i, g);
        if (ppc::fs::put_file(device, file_path(i), std::string(file.begin(), file.end())) !=
            ERROR_SUCCESS) {
          failure = 14;
          return 1;
        }
        if (!send(fd, {kFile, i, g})) _exit(11);
        if (!CopyFileW(file_path(i).c_str(), copy_path(i).c_str(), FALSE)) {
          failure = 15;
          return 1;
        }
        if (!send(fd, {kCopy, i, g})) _exit(11);
        Sleep(1);  // a scheduling point that blocks, as a program's loop would have
      }
    }
  });
  device.run_until([&] { return failure != 0; }, std::uint64_t{1} << 50);
  _exit(failure != 0 ? failure : 16);
}

// Reads reports until `stop_after` have come, waits `extra`, kills the child, then reads what
// it had written before it died.
std::vector<Report> kill_after(pid_t child, int fd, std::size_t stop_after,
                               std::chrono::microseconds extra) {
  std::vector<Report> reports;
  std::vector<char> pending;
  bool killed = false;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    pending.insert(pending.end(), buffer, buffer + got);
    std::size_t used = 0;
    while (pending.size() - used >= sizeof(Report)) {
      Report report;
      std::memcpy(&report, pending.data() + used, sizeof report);
      used += sizeof report;
      reports.push_back(report);
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
    if (!killed && reports.size() >= stop_after) {
      std::this_thread::sleep_for(extra);
      ::kill(child, SIGKILL);
      killed = true;
    }
  }
  if (!killed) ::kill(child, SIGKILL);
  return reports;
}

// What the device shows of an item: its bytes, or nothing.
struct Seen {
  bool present = false;
  Bytes bytes;
};

Seen look(ppc::kernel::Device& device, Kind kind, int i) {
  Seen seen;
  if (kind == kValue) {
    auto value = ppc::registry::query_value(device, kStormKey, value_name(i));
    if (value.ok()) seen = {true, value->data};
    return seen;
  }
  std::string bytes;
  if (ppc::fs::read_file(device, kind == kFile ? file_path(i) : copy_path(i), bytes) ==
      ERROR_SUCCESS)
    seen = {true, Bytes(bytes.begin(), bytes.end())};
  return seen;
}

std::string describe(const Seen& seen, Kind kind, int i, std::int64_t from, std::int64_t to) {
  if (!seen.present) return "nothing";
  for (std::int64_t g = from; g <= to; ++g)
    if (seen.bytes == expected_bytes(kind, i, g)) return "generation " + std::to_string(g);
  return std::to_string(seen.bytes.size()) + " bytes of no generation (torn or mixed)";
}

const char* kind_name(int kind) {
  return kind == kValue ? "value" : kind == kFile ? "file" : "copy";
}

// The names the device may see in \Storm.
bool expected_storm_name(const std::u16string& name) {
  for (int i = 0; i < kItems; ++i)
    if (name == u"f" + number16(i) + u".bin" || name == u"c" + number16(i) + u".bin") return true;
  return false;
}

}  // namespace

void run_kill_storms(const std::filesystem::path& image, const StormPlan& plan) {
  const std::uint64_t seed = plan.seed != 0 ? plan.seed : std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937_64 random(seed);
  // The last acknowledged generation of every item; 0: never written.
  std::int64_t last[kKinds][kItems] = {};
  for (int round = 0; round < plan.rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::int64_t first = std::int64_t{round + 1} * 1000000;
    // Mostly in the middle of a storm; now and then right after the opening.
    const std::size_t stop_after =
        random() % 5 == 0 ? 1 : 2 + static_cast<std::size_t>(random() % 600);
    const std::chrono::microseconds extra{static_cast<int>(random() % 3000)};
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      storm(image, fds[1], first);
    }
    ::close(fds[1]);
    const std::vector<Report> reports = kill_after(child, fds[0], stop_after, extra);
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the storm stopped by itself with status "
        << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    ASSERT_FALSE(reports.empty()) << "the child never opened the image";
    ASSERT_EQ(reports.front().kind, kOpenedReport);

    // The one write that may have been done without its report: the one after the last report.
    Kind next_kind = kValue;
    int next_index = 0;
    std::int64_t next_generation = first;
    for (const Report& report : reports) {
      if (report.kind == kOpenedReport) continue;
      ASSERT_TRUE(report.kind >= 0 && report.kind < kKinds && report.index >= 0 &&
                  report.index < kItems);
      last[report.kind][report.index] = report.generation;
      next_kind = static_cast<Kind>(report.kind + 1);
      next_index = report.index;
      next_generation = report.generation;
      if (next_kind == kKinds) {
        next_kind = kValue;
        if (++next_index == kItems) {
          next_index = 0;
          ++next_generation;
        }
      }
    }

    OpenedImage opened = open_image(image);
    ASSERT_NE(opened.device, nullptr) << "the image no longer opens: " << opened.error;
    EXPECT_TRUE(opened.notes.read_only.empty()) << opened.notes.read_only;
    ppc::kernel::Device& device = *opened.device;
    for (int kind = 0; kind < kKinds; ++kind) {
      for (int i = 0; i < kItems; ++i) {
        const Kind k = static_cast<Kind>(kind);
        const Seen seen = look(device, k, i);
        const bool in_flight = k == next_kind && i == next_index;
        const std::int64_t old_generation = last[kind][i];
        bool fine = old_generation == 0
                        ? !seen.present
                        : seen.present && seen.bytes == expected_bytes(k, i, old_generation);
        if (in_flight && !fine && seen.present &&
            seen.bytes == expected_bytes(k, i, next_generation)) {
          fine = true;
          last[kind][i] = next_generation;  // it was done; later rounds build on it
        }
        EXPECT_TRUE(fine) << kind_name(kind) << " " << i << ": acknowledged generation "
                          << old_generation
                          << (in_flight ? " (the write under way was generation " +
                                              std::to_string(next_generation) + ")"
                                        : "")
                          << ", found " << describe(seen, k, i, first, next_generation);
      }
    }
    // What the device sees: the items' files only, and nothing in the root but what was there.
    auto storm_listing = device.files().list(u"\\Storm");
    if (storm_listing) {
      for (const auto& entry : *storm_listing)
        EXPECT_TRUE(expected_storm_name(entry.name))
            << "the device sees " << ppc::kernel::to_utf8(entry.name) << " in \\Storm";
    }
    auto root = device.files().list(u"\\");
    ASSERT_TRUE(root);
    for (const auto& entry : *root)
      EXPECT_EQ(entry.name.find(u"~ppc"), std::u16string::npos)
          << "the device sees " << ppc::kernel::to_utf8(entry.name);
    // And on the host: the opening removed what killed writes left.
    const auto leftovers = leftover_writes(image / "files");
    EXPECT_TRUE(leftovers.empty())
        << leftovers.size() << " leftovers, first " << (leftovers.empty() ? "" : leftovers.front());
    shut_down(opened.device);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

namespace {

// A host folder's files as "path:size:hash" lines, sorted; for comparing images.
std::vector<std::string> host_files(const std::filesystem::path& files) {
  std::vector<std::string> lines;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(files, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::string relative = std::filesystem::relative(it->path(), files, ec).string();
    if (relative.rfind(":staging", 0) == 0) continue;
    if (it->is_directory(ec)) {
      lines.push_back(relative + "/");
      continue;
    }
    std::ifstream in(it->path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    lines.push_back(relative + ":" + std::to_string(std::hash<std::string>{}(bytes.str())));
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

struct ImageContents {
  std::string registry;
  std::vector<std::string> files;
};

ImageContents contents_of(const std::filesystem::path& image) {
  ImageContents contents;
  OpenedImage opened = open_image(image);
  EXPECT_NE(opened.device, nullptr) << opened.error;
  if (!opened.device) return contents;
  auto text = opened.device->registry().export_all();
  EXPECT_TRUE(text.ok()) << text.message();
  if (text.ok()) contents.registry = text.value();
  contents.files = host_files(image / "files");
  shut_down(opened.device);
  return contents;
}

}  // namespace

void run_first_opening_kills(const std::filesystem::path& folder, int rounds, std::uint64_t seed) {
  if (seed == 0) seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937_64 random(seed);
  // A finished first opening, and how long one takes.
  const auto reference_image = folder / "reference";
  const auto started = std::chrono::steady_clock::now();
  {
    OpenedImage made = open_image(reference_image);
    ASSERT_NE(made.device, nullptr) << made.error;
    shut_down(made.device);
  }
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - started);
  const ImageContents reference = contents_of(reference_image);
  ASSERT_FALSE(reference.registry.empty());

  // Kills must land inside the opening, or a round shows nothing. A busy machine oversleeps the
  // delay while the child runs on, so a round whose opening finished first does not count, and
  // the next delays are drawn from half the span: the kills move towards the opening's start
  // until enough of them cut one short.
  std::int64_t span = took.count() / 2 + 1;
  int cut_short = 0;
  int attempts = 0;
  const int max_attempts = rounds * 8;
  while (cut_short < rounds && attempts < max_attempts) {
    const int round = attempts++;
    SCOPED_TRACE("attempt " + std::to_string(round));
    const auto image = folder / ("image" + std::to_string(round));
    const std::chrono::microseconds delay{
        static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(span))};
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      OpenedImage opened = open_image(image);
      _exit(opened.device ? 0 : 1);  // no shutdown: as abrupt as a kill once the opening is done
    }
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFSIGNALED(status)) {
      ++cut_short;
    } else {
      ASSERT_EQ(WEXITSTATUS(status), 0) << "the first opening failed by itself";
      span = span / 2 + 1;
    }
    const ImageContents seen = contents_of(image);
    EXPECT_EQ(seen.registry, reference.registry) << "the registry differs from a finished image";
    EXPECT_EQ(seen.files, reference.files) << "the files differ from a finished image";
    EXPECT_FALSE(std::filesystem::exists(image / ppc::device::kUnfinishedImageMarker));
    std::error_code ec;
    std::filesystem::remove_all(image, ec);
  }
  EXPECT_EQ(cut_short, rounds) << "only " << cut_short << " of " << attempts
                               << " kills cut an opening short";
}

namespace {

constexpr std::uint64_t kFirstBootMs = 3000;

bool first_run_done(ppc::kernel::Device& device) {
  return ppc::registry::query_value(
             device, {ppc::registry::Root::CurrentUser, u"Software\\Kivo\\KivoPlus\\P0"},
             u"CALLVIBRATE")
      .ok();
}

// Opens the image and boots it for a while in virtual time, writing a byte to `booting` (when
// not -1) just before the boot; false when either fails. `first_run` is set to the wall time
// from the boot until the suite's first run had written its profiles.
bool boot_for_a_while(OpenedImage& opened, const std::filesystem::path& image, int booting,
                      std::chrono::microseconds* first_run = nullptr) {
  opened = open_image(image);
  if (!opened.device) return false;
  if (booting >= 0 && ::write(booting, "b", 1) != 1) return false;
  const auto started = std::chrono::steady_clock::now();
  std::string error;
  if (!ppc::shell::boot_device(*opened.device, error)) return false;
  if (first_run) {
    for (int step = 0; step < 600 && !first_run_done(*opened.device); ++step)
      if (!opened.device->run_for(5).ok()) return false;
    *first_run = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - started);
  }
  return opened.device->run_for(kFirstBootMs).ok();
}

// The suite's profiles as .reg text, one key after another.
std::string profiles_of(ppc::kernel::Device& device) {
  std::string text;
  for (const char16_t kind : {u'P', u'C'}) {
    for (int n = 0; n < 8; ++n) {
      const std::u16string key =
          u"Software\\Kivo\\KivoPlus\\" + std::u16string(1, kind) + number16(n);
      auto exported = ppc::registry::export_reg(device, {ppc::registry::Root::CurrentUser, key});
      text += exported.ok() ? exported.value() : "(no key " + ppc::kernel::to_utf8(key) + ")\n";
    }
  }
  return text;
}

}  // namespace

void run_first_boot_kills(const std::filesystem::path& folder, int rounds, std::uint64_t seed) {
  if (seed == 0) seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937_64 random(seed);
  std::string reference;
  std::chrono::microseconds first_run{0};
  {
    OpenedImage booted;
    ASSERT_TRUE(boot_for_a_while(booted, folder / "reference", -1, &first_run)) << booted.error;
    ASSERT_TRUE(first_run_done(*booted.device));
    reference = profiles_of(*booted.device);
    shut_down(booted.device);
  }
  ASSERT_NE(reference.find("CALLVIBRATE"), std::string::npos) << reference;

  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const auto image = folder / ("image" + std::to_string(round));
    // Mostly while the first run writes; now and then a little after.
    const std::chrono::microseconds delay{static_cast<std::int64_t>(
        random() % static_cast<std::uint64_t>(first_run.count() * 3 / 2 + 1))};
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      OpenedImage booted;
      _exit(boot_for_a_while(booted, image, fds[1]) ? 0 : 1);
    }
    ::close(fds[1]);
    char byte = 0;
    const bool booting = ::read(fds[0], &byte, 1) == 1;
    ::close(fds[0]);
    if (booting) std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (!WIFSIGNALED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0) << "the first boot failed";
    }
    OpenedImage booted;
    ASSERT_TRUE(boot_for_a_while(booted, image, -1)) << booted.error;
    EXPECT_EQ(profiles_of(*booted.device), reference);
    shut_down(booted.device);
    std::error_code ec;
    std::filesystem::remove_all(image, ec);
  }
}

}  // namespace image_test
