/*
 * Serves registry calls from the in-memory hive and carries changes to the database when there is
 * one. A call takes mutex_, has a Planner check it and list its changes, and then commits them:
 * the store is written first and the hive follows only if that succeeds, so the two stay in step.
 * An import does the same on a copy of the tree. Handles are a layer above this: handles_ maps
 * each one to a key id, which is looked up in the hive again on use, so a handle can outlive its
 * key.
 */
#include "registry/Registry.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "registry/RegText.h"
#include "registry/SqliteStore.h"

namespace ppc::registry {

Registry::Registry(Hive hive, std::unique_ptr<SqliteStore> store)
    : hive_(std::move(hive)), store_(std::move(store)) {}

Registry::~Registry() = default;

Result<std::unique_ptr<Registry>> Registry::open(const std::filesystem::path& path,
                                                 const OpenOptions& options) {
  auto opened = SqliteStore::open(path, options);
  if (!opened.ok()) return opened.status();
  return std::unique_ptr<Registry>(new Registry(std::move(opened->hive), std::move(opened->store)));
}

// A null store marks a registry without a database: commits then change only the tree, and flush()
// succeeds without doing anything.
std::unique_ptr<Registry> Registry::in_memory() {
  return std::unique_ptr<Registry>(new Registry(Hive{}, nullptr));
}

// The caller must hold mutex_, and the changes must have been planned against the current hive_,
// since their ids and positions come from it. A failed write returns before the tree is touched.
Status Registry::commit(const std::vector<Change>& changes) {
  if (store_ != nullptr) {
    if (Status status = store_->write(changes); !status.ok()) return status;
  }
  for (const Change& change : changes) hive_.apply(change);
  return {};
}

Result<KeyId> Registry::open_key(KeyId base, std::u16string_view path) const {
  std::lock_guard lock(mutex_);
  auto key = Planner(hive_).resolve(base, path);
  if (!key.ok()) return key.status();
  return (*key)->id();
}

Result<CreatedKey> Registry::create_key(KeyId base, std::u16string_view path) {
  std::lock_guard lock(mutex_);
  std::vector<Change> changes;
  auto created = Planner(hive_).create_key(base, path, changes);
  if (!created.ok()) return created;
  // For a key that already exists the planner lists no changes, so the list committed here is
  // empty.
  if (Status status = commit(changes); !status.ok()) return status;
  return created;
}

Status Registry::delete_key(KeyId base, std::u16string_view path) {
  std::lock_guard lock(mutex_);
  std::vector<Change> changes;
  if (Status status = Planner(hive_).delete_key(base, path, changes); !status.ok()) return status;
  return commit(changes);
}

Result<ValueData> Registry::query_value(KeyId key_id, std::u16string_view name) const {
  std::lock_guard lock(mutex_);
  auto key = Planner(hive_).live(key_id);
  if (!key.ok()) return key.status();
  const Value* value = (*key)->value(name);
  if (value == nullptr) return Status{ERROR_FILE_NOT_FOUND, "value not found"};
  return ValueData{value->type, value->data};
}

Status Registry::set_value(KeyId key, std::u16string_view name, DWORD type,
                           std::span<const std::uint8_t> data) {
  std::lock_guard lock(mutex_);
  std::vector<Change> changes;
  if (Status status = Planner(hive_).set_value(key, name, type, data, changes); !status.ok()) {
    return status;
  }
  return commit(changes);
}

Status Registry::delete_value(KeyId key, std::u16string_view name) {
  std::lock_guard lock(mutex_);
  std::vector<Change> changes;
  if (Status status = Planner(hive_).delete_value(key, name, changes); !status.ok()) {
    return status;
  }
  return commit(changes);
}

// A caller enumerates by counting `index` up from 0 until ERROR_NO_MORE_ITEMS. The lock is held
// for one call at a time, so changes made between calls can shift what an index refers to.
Result<std::u16string> Registry::subkey_at(KeyId key_id, std::size_t index) const {
  std::lock_guard lock(mutex_);
  auto key = Planner(hive_).live(key_id);
  if (!key.ok()) return key.status();
  const auto& children = (*key)->children();
  if (index >= children.size()) return Status{ERROR_NO_MORE_ITEMS, "no more subkeys"};
  return children[index]->name();
}

Result<NamedValue> Registry::value_at(KeyId key_id, std::size_t index) const {
  std::lock_guard lock(mutex_);
  auto key = Planner(hive_).live(key_id);
  if (!key.ok()) return key.status();
  const auto& values = (*key)->values();
  if (index >= values.size()) return Status{ERROR_NO_MORE_ITEMS, "no more values"};
  const Value& value = *values[index];
  return NamedValue{value.name, value.type, value.data};
}

// Scans the direct children and values on each call. Name lengths are in UTF-16 units without a
// terminator; the value size is in bytes.
Result<KeyInfo> Registry::key_info(KeyId key_id) const {
  std::lock_guard lock(mutex_);
  auto key = Planner(hive_).live(key_id);
  if (!key.ok()) return key.status();
  KeyInfo info;
  info.subkeys = (*key)->children().size();
  info.values = (*key)->values().size();
  for (const auto& child : (*key)->children()) {
    info.max_subkey_name = std::max(info.max_subkey_name, child->name().size());
  }
  for (const auto& value : (*key)->values()) {
    info.max_value_name = std::max(info.max_value_name, value->name.size());
    info.max_value_size = std::max(info.max_value_size, value->data.size());
  }
  return info;
}

Result<std::u16string> Registry::path_of(KeyId key_id) const {
  std::lock_guard lock(mutex_);
  auto key = Planner(hive_).live(key_id);
  if (!key.ok()) return key.status();
  return hive_.path_of(**key);
}

Result<ImportSummary> Registry::import_reg(std::string_view text) {
  // Parsing needs no registry state, so it runs before the lock is taken, and malformed text is
  // refused without holding up other callers.
  auto entries = parse_reg(text);
  if (!entries.ok()) return entries.status();

  std::lock_guard lock(mutex_);
  // The import is staged on a copy and committed as one transaction; the registry changes only
  // when the whole text has been accepted by the database.
  Hive staged = hive_.clone();
  std::vector<Change> all;
  ImportSummary summary;
  // The key the value lines apply to; none after a deletion line. (A plain pair rather than an
  // optional: GCC's -Wmaybe-uninitialized misreads the optional's payload at -O1.)
  KeyId current{};
  bool have_current = false;
  for (const RegEntry& entry : *entries) {
    // Plans against the staged tree, so each entry sees the effect of those before it: a value
    // line finds the key that the line above it has just created.
    const Planner planner(staged);
    std::vector<Change> changes;
    Status status;
    std::size_t line = 0;
    if (const auto* key = std::get_if<RegKeyEntry>(&entry)) {
      line = key->line;
      // Cleared before the outcome is known, so only a successful create makes a key current.
      have_current = false;
      if (key->remove) {
        // Deleting a key that is not there leaves nothing to do.
        if (planner.resolve(key->root, key->path).code() != ERROR_FILE_NOT_FOUND) {
          // Any other resolve error, such as a malformed path, also gets here; delete_key meets it
          // again and returns it as this line's error.
          status = planner.delete_key(key->root, key->path, changes);
          if (status.ok()) ++summary.keys_deleted;
        }
      } else if (auto created = planner.create_key(key->root, key->path, changes); created.ok()) {
        current = created->id;
        have_current = true;
        // Each missing level is one change: importing [HKCU\A\B\C] when only A exists adds 2, and
        // a key that exists adds 0.
        summary.keys_created += changes.size();
      } else {
        status = created.status();
      }
    } else {
      const auto& value = std::get<RegValueEntry>(entry);
      line = value.line;
      if (!have_current) {
        status = {ERROR_BAD_FORMAT, "a value line must follow a [key] line"};
      } else if (value.remove) {
        status = planner.delete_value(current, value.name, changes);
        if (status.ok()) {
          ++summary.values_deleted;
        } else if (status.code() == ERROR_FILE_NOT_FOUND) {
          // As with keys, deleting a value that is not there counts as done, and it is left out of
          // the summary.
          status = {};
        }
      } else {
        status = planner.set_value(current, value.name, value.type, value.data, changes);
        if (status.ok()) ++summary.values_set;
      }
    }
    if (!status.ok()) {
      return Status{status.code(), "line " + std::to_string(line) + ": " + status.message()};
    }
    for (Change& change : changes) {
      // Applied before it is moved from, because the move may leave `change` empty.
      staged.apply(change);
      all.push_back(std::move(change));
    }
  }
  // commit() would not fit here: it applies the changes to hive_, while `staged` already contains
  // them. Once the write succeeds, the staged tree simply replaces the old one.
  if (store_ != nullptr) {
    if (Status status = store_->write(all); !status.ok()) return status;
  }
  // This frees the old tree, so no Key pointer may be kept across an import. Handles store key ids
  // and are not affected by that.
  hive_ = std::move(staged);
  return summary;
}

Result<std::string> Registry::export_locked(std::span<const Key* const> tops) const {
  return format_reg(hive_, tops);
}

Result<std::string> Registry::export_reg(KeyId key_id) const {
  std::lock_guard lock(mutex_);
  auto key = Planner(hive_).live(key_id);
  if (!key.ok()) return key.status();
  const Key* tops[] = {*key};
  return export_locked(tops);
}

Result<std::string> Registry::export_all() const {
  std::lock_guard lock(mutex_);
  std::vector<const Key*> tops;
  for (const RootInfo& info : root_keys()) tops.push_back(&hive_.root(info.root));
  return export_locked(tops);
}

Status Registry::flush() {
  std::lock_guard lock(mutex_);
  return store_ != nullptr ? store_->flush() : Status{};
}

std::filesystem::path Registry::database_path() const {
  std::lock_guard lock(mutex_);
  return store_ != nullptr ? store_->path() : std::filesystem::path{};
}

// The caller must hold mutex_. This only translates the handle; whether the key is still live is
// checked by the planner call that follows.
Result<KeyId> Registry::key_of_locked(HKEY handle) const {
  auto key = handles_.find(handle);
  if (!key) return Status{ERROR_INVALID_HANDLE, "not an open registry key"};
  return *key;
}

Result<KeyId> Registry::key_of(HKEY handle) const {
  std::lock_guard lock(mutex_);
  return key_of_locked(handle);
}

// The lookup, the resolve and the insert share one lock, so the key cannot be deleted before its
// handle exists.
Result<HKEY> Registry::open_handle(HKEY base, std::u16string_view path) {
  std::lock_guard lock(mutex_);
  auto base_key = key_of_locked(base);
  if (!base_key.ok()) return base_key.status();
  auto key = Planner(hive_).resolve(*base_key, path);
  if (!key.ok()) return key.status();
  return handles_.insert((*key)->id());
}

Result<CreatedHandle> Registry::create_handle(HKEY base, std::u16string_view path) {
  std::lock_guard lock(mutex_);
  auto base_key = key_of_locked(base);
  if (!base_key.ok()) return base_key.status();
  std::vector<Change> changes;
  auto created = Planner(hive_).create_key(*base_key, path, changes);
  if (!created.ok()) return created.status();
  if (Status status = commit(changes); !status.ok()) return status;
  // The handle is made only after the commit, so a failed write leaves no handle to a key that was
  // never created.
  return CreatedHandle{handles_.insert(created->id), created->created};
}

// Touches only the handle table and does not ask whether the key is live, so the handle of a
// deleted key can still be closed. Closing it a second time gives ERROR_INVALID_HANDLE.
Status Registry::close_handle(HKEY handle) {
  std::lock_guard lock(mutex_);
  if (!handles_.erase(handle)) return {ERROR_INVALID_HANDLE, "not an open registry key"};
  return {};
}

}  // namespace ppc::registry
