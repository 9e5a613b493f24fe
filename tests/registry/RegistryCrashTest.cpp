// Crash safety: a child process writes a long stream of values and reports each completed write
// through a pipe; the parent kills it with SIGKILL at a random moment and reopens the database.
// It must open, every value must hold exactly one generation's bytes (the last reported one, or
// the next one if that write completed but was not yet reported), and every reported write and
// key must be there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <random>
#include <thread>

#include "RegistryTestUtil.h"
#include "registry/Registry.h"
#include "kernel/Utf.h"

namespace ppc::registry {
namespace {

using testing::hkcu;
using testing::sz;

constexpr int kValues = 48;
constexpr int kKeyReport = -1;  // a report of a generation's key rather than a value

// What value `index` holds after generation `generation` wrote it. The length varies, so a torn
// or mixed write cannot pass for a whole one.
std::u16string text_for(int index, int generation) {
  std::string text = std::to_string(index) + "-" + std::to_string(generation) + "-";
  text.append(static_cast<std::size_t>((index * 37 + generation * 11) % 400), 'a' + index % 26);
  return kernel::utf8_to_utf16(text).value();
}

std::u16string value_name(int index) {
  return kernel::utf8_to_utf16("v" + std::to_string(index)).value();
}
std::u16string key_name(int generation) {
  return kernel::utf8_to_utf16("Gen" + std::to_string(generation)).value();
}

struct Report {
  std::int32_t index;
  std::int32_t generation;
};

[[noreturn]] void run_writer(const std::filesystem::path& db, int report_fd) {
  auto registry = Registry::open(db);
  if (!registry.ok()) _exit(2);
  auto key = (*registry)->create_key(hkcu(), u"Software\\Crash");
  if (!key.ok()) _exit(3);
  for (int generation = 1;; ++generation) {
    for (int index = 0; index < kValues; ++index) {
      if (!(*registry)
               ->set_value(key->id, value_name(index), REG_SZ, sz(text_for(index, generation)))
               .ok()) {
        _exit(4);
      }
      const Report report{index, generation};
      if (write(report_fd, &report, sizeof report) != sizeof report) _exit(5);
    }
    if (!(*registry)->create_key(key->id, key_name(generation)).ok()) _exit(6);
    const Report report{kKeyReport, generation};
    if (write(report_fd, &report, sizeof report) != sizeof report) _exit(5);
  }
}

// Reads reports until `stop_after` have arrived, kills the writer, then drains the pipe.
std::vector<Report> kill_writer_after(pid_t child, int report_fd, std::size_t stop_after,
                                      std::chrono::microseconds extra) {
  std::vector<Report> reports;
  std::vector<char> pending;
  bool killed = false;
  char buffer[4096];
  while (true) {
    const ssize_t got = read(report_fd, buffer, sizeof buffer);
    if (got <= 0) break;
    pending.insert(pending.end(), buffer, buffer + got);
    while (pending.size() >= sizeof(Report)) {
      Report report;
      std::memcpy(&report, pending.data(), sizeof report);
      pending.erase(pending.begin(), pending.begin() + sizeof report);
      reports.push_back(report);
    }
    if (!killed && reports.size() >= stop_after) {
      std::this_thread::sleep_for(extra);
      kill(child, SIGKILL);
      killed = true;
    }
  }
  if (!killed) kill(child, SIGKILL);
  return reports;
}

TEST(RegistryCrash, AKilledWriterLosesNoCompletedWriteAndTearsNothing) {
  std::mt19937 random(std::random_device{}());
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    testing::TempDir dir;
    const auto db = dir.file("registry.db");
    { ASSERT_NE(testing::open_or_fail(db), nullptr); }

    const std::size_t stop_after = std::uniform_int_distribution<std::size_t>(50, 3000)(random);
    const std::chrono::microseconds extra{std::uniform_int_distribution<int>(0, 3000)(random)};
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      run_writer(db, fds[1]);
    }
    close(fds[1]);
    const std::vector<Report> reports = kill_writer_after(child, fds[0], stop_after, extra);
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer stopped by itself, status " << status;
    ASSERT_GE(reports.size(), stop_after);

    std::vector<int> reported(kValues, 0);
    int reported_keys = 0;
    for (const Report& report : reports) {
      if (report.index == kKeyReport) {
        reported_keys = report.generation;
      } else {
        reported[report.index] = report.generation;
      }
    }

    auto registry = Registry::open(db);
    ASSERT_TRUE(registry.ok()) << registry.message();
    auto key = (*registry)->open_key(hkcu(), u"Software\\Crash");
    ASSERT_TRUE(key.ok());
    for (int index = 0; index < kValues; ++index) {
      SCOPED_TRACE("value " + std::to_string(index));
      auto value = (*registry)->query_value(*key, value_name(index));
      if (!value.ok()) {
        EXPECT_EQ(reported[index], 0) << "a reported write is missing";
        continue;
      }
      EXPECT_EQ(value->type, DWORD{REG_SZ});
      const int last = reported[index];
      const bool old_data = last > 0 && value->data == sz(text_for(index, last));
      const bool new_data = value->data == sz(text_for(index, last + 1));
      EXPECT_TRUE(old_data || new_data) << "reported generation " << last;
    }
    for (int generation = 1; generation <= reported_keys; ++generation) {
      EXPECT_TRUE((*registry)->open_key(*key, key_name(generation)).ok()) << generation;
    }
    EXPECT_EQ((*registry)->open_key(*key, key_name(reported_keys + 2)).code(),
              ERROR_FILE_NOT_FOUND);
  }
}

}  // namespace
}  // namespace ppc::registry
