// Registry point reads and durable writes per second, next to raw SQLite doing the same work
// on the same database file and schema (a prepared SELECT per read; one transaction per write,
// WAL with synchronous=NORMAL), so the cost of the in-memory tree and of the registry's own
// bookkeeping can be read off directly.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "registry/Registry.h"
#include "kernel/Utf.h"

namespace {

using ppc::registry::KeyId;
using ppc::registry::Registry;
using ppc::registry::Root;

constexpr int kKeys = 10;
constexpr int kValuesPerKey = 100;
constexpr std::size_t kDataSize = 64;

// Owns a fresh temporary directory and deletes it with its contents. Each benchmark declares its
// Fixture before the Registry, so the registry object is destroyed before the directory goes.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "ppc-registry-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's own buffer; on failure path_
    // stays empty, which is what ok() tests.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::filesystem::path db() const { return path_ / "registry.db"; }
  bool ok() const { return !path_.empty(); }

 private:
  std::filesystem::path path_;
};

std::u16string value_name(int i) {
  return ppc::kernel::utf8_to_utf16("Value" + std::to_string(i)).value();
}

// A registry database with kKeys keys of kValuesPerKey values each.
struct Fixture {
  ScratchDir dir;
  // keys[k] is the id of the k-th key created; names[v] holds for every key, since fill() gives
  // each the same value names.
  std::vector<KeyId> keys;
  std::vector<std::u16string> names;

  bool fill(Registry& registry) {
    const std::vector<std::uint8_t> data(kDataSize, 0x5A);
    for (int k = 0; k < kKeys; ++k) {
      auto key = registry.create_key(Registry::root(Root::CurrentUser),
                                     u"Software\\Bench\\Key" + value_name(k));
      if (!key.ok()) return false;
      keys.push_back(key->id);
      for (int v = 0; v < kValuesPerKey; ++v) {
        if (!registry.set_value(key->id, value_name(v), REG_BINARY, data).ok()) return false;
      }
    }
    for (int v = 0; v < kValuesPerKey; ++v) names.push_back(value_name(v));
    return true;
  }
};

// A raw connection to the registry's database, configured as the registry configures its own.
sqlite3* open_raw(const std::filesystem::path& path) {
  sqlite3* db = nullptr;
  // Without SQLITE_OPEN_CREATE a missing database is an error rather than a new empty file. SQLite
  // can hand back a handle even when opening fails, so it is closed here too.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  // WAL mode is stored in the database file, but synchronous belongs to the connection and must be
  // set on each one.
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  return db;
}

void BM_RegistryPointRead(benchmark::State& state) {
  Fixture fixture;
  auto registry = Registry::open(fixture.dir.db());
  if (!fixture.dir.ok() || !registry.ok() || !fixture.fill(**registry)) {
    state.SkipWithError("cannot build the registry");
    return;
  }
  std::size_t i = 0;
  for (auto _ : state) {
    // The key changes fastest and the name moves on after a full round of keys: i = 237 reads
    // Value23 of keys[7], and i = 1,000 starts over at Value0 of keys[0].
    auto value = (*registry)->query_value(fixture.keys[i % kKeys],
                                          fixture.names[(i / kKeys) % kValuesPerKey]);
    benchmark::DoNotOptimize(value);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RegistryPointRead);

void BM_SqlitePointRead(benchmark::State& state) {
  Fixture fixture;
  {
    // The inner scope destroys the registry before the raw connection opens; the fixture outside
    // it keeps the directory, key ids and names.
    auto registry = Registry::open(fixture.dir.db());
    if (!fixture.dir.ok() || !registry.ok() || !fixture.fill(**registry)) {
      state.SkipWithError("cannot build the registry");
      return;
    }
  }
  sqlite3* db = open_raw(fixture.dir.db());
  sqlite3_stmt* select = nullptr;
  if (db == nullptr ||
      sqlite3_prepare_v2(db, "SELECT type, data FROM vals WHERE key = ?1 AND name = ?2", -1,
                         &select, nullptr) != SQLITE_OK) {
    state.SkipWithError("cannot prepare the query");
    sqlite3_close(db);
    return;
  }
  // The names are encoded once, outside the timed loop. They are bound as blobs because SQLite
  // never treats a blob and a text value as equal.
  std::vector<std::vector<std::uint8_t>> names;
  for (const auto& name : fixture.names) names.push_back(ppc::kernel::to_utf16le(name));
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& name = names[(i / kKeys) % kValuesPerKey];
    sqlite3_bind_int64(select, 1, static_cast<std::int64_t>(fixture.keys[i % kKeys]));
    sqlite3_bind_blob(select, 2, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    if (sqlite3_step(select) != SQLITE_ROW) {
      state.SkipWithError("value not found");
      break;
    }
    // Copy the data out, as the registry does.
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(select, 1));
    // The column pointer is valid only until the statement is reset, so the copy comes first.
    std::vector<std::uint8_t> data(bytes, bytes + sqlite3_column_bytes(select, 1));
    benchmark::DoNotOptimize(data);
    sqlite3_reset(select);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
  sqlite3_finalize(select);
  sqlite3_close(db);
}
BENCHMARK(BM_SqlitePointRead);

void BM_RegistryDurableWrite(benchmark::State& state) {
  Fixture fixture;
  auto registry = Registry::open(fixture.dir.db());
  if (!fixture.dir.ok() || !registry.ok() || !fixture.fill(**registry)) {
    state.SkipWithError("cannot build the registry");
    return;
  }
  std::vector<std::uint8_t> data(kDataSize);
  std::size_t i = 0;
  for (auto _ : state) {
    // A value is rewritten every 1,000 iterations, when the first byte has moved on by 1,000 % 256
    // = 232, so no write repeats the stored data.
    data[0] = static_cast<std::uint8_t>(i);
    if (!(*registry)
             ->set_value(fixture.keys[i % kKeys], fixture.names[(i / kKeys) % kValuesPerKey],
                         REG_BINARY, data)
             .ok()) {
      state.SkipWithError("write failed");
      break;
    }
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RegistryDurableWrite);

void BM_SqliteDurableWrite(benchmark::State& state) {
  Fixture fixture;
  {
    auto registry = Registry::open(fixture.dir.db());
    if (!fixture.dir.ok() || !registry.ok() || !fixture.fill(**registry)) {
      state.SkipWithError("cannot build the registry");
      return;
    }
  }
  sqlite3* db = open_raw(fixture.dir.db());
  // Null until prepared, so the finalize calls at the end do nothing for statements the || chain
  // never reached.
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* update = nullptr;
  sqlite3_stmt* commit = nullptr;
  if (db == nullptr ||
      sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, "UPDATE vals SET type = ?2, data = ?3 WHERE id = ?1", -1, &update,
                         nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr) != SQLITE_OK) {
    state.SkipWithError("cannot prepare the statements");
  } else {
    std::vector<std::uint8_t> data(kDataSize);
    const std::int64_t rows = kKeys * kValuesPerKey;
    std::size_t i = 0;
    for (auto _ : state) {
      data[0] = static_cast<std::uint8_t>(i);
      // Takes the write lock at once instead of at the first write; the explicit transaction makes
      // each iteration one commit.
      sqlite3_step(begin);
      sqlite3_reset(begin);
      // Walks row ids 1 to 1,000: i = 0 gives 1, i = 999 gives 1,000 and i = 1,000 gives 1 again.
      sqlite3_bind_int64(update, 1, 1 + static_cast<std::int64_t>(i) % rows);
      sqlite3_bind_int64(update, 2, REG_BINARY);
      sqlite3_bind_blob(update, 3, data.data(), static_cast<int>(data.size()), SQLITE_STATIC);
      const int updated = sqlite3_step(update);
      sqlite3_reset(update);
      // The commit runs only after a successful update; if the update fails, the loop ends with
      // the transaction open and closing the connection rolls it back.
      if (updated != SQLITE_DONE || sqlite3_step(commit) != SQLITE_DONE) {
        state.SkipWithError("write failed");
        break;
      }
      sqlite3_reset(commit);
      ++i;
    }
    state.SetItemsProcessed(state.iterations());
  }
  sqlite3_finalize(begin);
  sqlite3_finalize(update);
  sqlite3_finalize(commit);
  sqlite3_close(db);
}
BENCHMARK(BM_SqliteDurableWrite);

}  // namespace
