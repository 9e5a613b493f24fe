// Many threads using one file-backed registry at once (the parallel scheduler's situation):
// no write is lost, every read sees a whole value, and the database agrees with memory.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "RegistryTestUtil.h"
#include "registry/Registry.h"
#include "kernel/Utf.h"

namespace ppc::registry {
namespace {

using testing::Bytes;
using testing::dump_all;
using testing::hkcu;

constexpr int kThreads = 8;
constexpr int kWritesPerThread = 150;

// Length and fill byte both depend on the writer and the step, so a mixed or foreign value is
// noticed. For thread 3 and step 20 the length is 1 + 113 % 97 = 17 and the byte is 48 + 4 = 52.
// The byte stays distinct per thread for up to 16 threads.
Bytes payload(int thread, int i) {
  return Bytes(static_cast<std::size_t>(1 + (thread * 31 + i) % 97),
               static_cast<std::uint8_t>(thread * 16 + i % 16));
}

std::u16string name_of(int thread, int i) {
  return kernel::utf8_to_utf16("t" + std::to_string(thread) + "-" + std::to_string(i)).value();
}

TEST(RegistryConcurrency, ParallelWritersAndReadersLoseNothing) {
  testing::TempDir dir;
  auto registry = testing::open_or_fail(dir.file("registry.db"));
  ASSERT_NE(registry, nullptr);
  const KeyId shared = registry->create_key(hkcu(), u"Software\\Shared").value().id;

  std::atomic<int> failures{0};
  std::atomic<bool> writers_done{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The loop variable is captured by value because it changes while the thread runs; the rest is
    // shared by reference and outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      const std::u16string own = u"Software\\Own" + name_of(t, 0);
      for (int i = 0; i < kWritesPerThread; ++i) {
        auto key = registry->create_key(hkcu(), own);
        if (!key.ok()) ++failures;
        if (!registry->set_value(shared, name_of(t, i), REG_BINARY, payload(t, i)).ok()) {
          ++failures;
        }
        // No other thread writes this name, so the value just written must come back.
        auto back = registry->query_value(shared, name_of(t, i));
        if (!back.ok() || back->data != payload(t, i)) ++failures;
      }
    });
  }
  // A thread that keeps replacing a subtree while another keeps reading it: every read either
  // finds the whole value or no key at all.
  std::thread churn([&] {
    while (!writers_done) {
      auto key = registry->create_key(hkcu(), u"Software\\Churn\\Inner");
      if (!key.ok() || !registry->set_value(key->id, u"v", REG_BINARY, Bytes(50, 7)).ok()) {
        ++failures;
      }
      if (!registry->delete_key(hkcu(), u"Software\\Churn").ok()) ++failures;
    }
  });
  std::thread reader([&] {
    while (!writers_done) {
      auto key = registry->open_key(hkcu(), u"Software\\Churn\\Inner");
      if (!key.ok()) continue;
      auto value = registry->query_value(*key, u"v");
      // Two misses are legitimate: the key was deleted after it was opened, or it was created and
      // its value is not set yet.
      if (value.ok()
              ? value->data != Bytes(50, 7)
              : (value.code() != ERROR_KEY_DELETED && value.code() != ERROR_FILE_NOT_FOUND)) {
        ++failures;
      }
    }
  });
  for (auto& thread : threads) thread.join();
  // Set only after the writers are joined, so churn and reads overlap all their work; without it
  // the two loops would never end.
  writers_done = true;
  churn.join();
  reader.join();

  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(registry->key_info(shared)->values, std::size_t{kThreads * kWritesPerThread});
  const std::string in_memory = dump_all(*registry);
  // Closes the database so that the comparison uses what was stored.
  registry.reset();
  auto reopened = testing::open_or_fail(dir.file("registry.db"));
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(dump_all(*reopened), in_memory);
}

}  // namespace
}  // namespace ppc::registry
