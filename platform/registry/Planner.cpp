/*
 * Turns a create, set or delete into Change records by reading the hive. Each method first turns
 * the id it is given into a live key, then checks its path or name against that key, and appends
 * to the caller's list only after the checks have passed, so a refused call leaves the list as it
 * was. New ids and positions are predicted from the hive's counters, so a plan holds only until
 * the tree next changes.
 */
#include "registry/Planner.h"

#include "kernel/Utf.h"

namespace ppc::registry {
namespace {

std::string quoted(std::u16string_view text) {
  return "\"" + kernel::utf16_to_utf8_lossy(text) + "\"";
}

// Counts the steps up to the root: a root has depth 0 and a key directly below it has depth 1.
std::size_t depth_of(const Key& key) {
  std::size_t depth = 0;
  for (const Key* k = key.parent(); k != nullptr; k = k->parent()) ++depth;
  return depth;
}

}  // namespace

// The names are views into `path`, so the caller's text must outlive them. "A\B\" gives A and B,
// while "" and "\" both give an empty list, which stands for the base key itself. "A\\" fails,
// because only one trailing backslash is dropped and an empty name is left.
Result<std::vector<std::u16string_view>> split_key_path(std::u16string_view path) {
  std::vector<std::u16string_view> names;
  if (!path.empty() && path.back() == u'\\') path.remove_suffix(1);
  if (path.empty()) return names;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = path.find(u'\\', start);
    const std::u16string_view name = path.substr(
        start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
    if (name.empty()) {
      return Status{ERROR_BAD_PATHNAME, "key path " + quoted(path) + " has an empty name"};
    }
    if (name.size() > kMaxKeyNameLength) {
      return Status{ERROR_INVALID_PARAMETER,
                    "key name " + quoted(name) + " is longer than 255 characters"};
    }
    names.push_back(name);
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  return names;
}

Result<const Key*> Planner::live(KeyId id) const {
  if (const Key* key = hive_.find(id)) return key;
  if (hive_.issued(id)) return Status{ERROR_KEY_DELETED, "the key has been deleted"};
  return Status{ERROR_INVALID_HANDLE, "no such key"};
}

Result<const Key*> Planner::resolve(KeyId base, std::u16string_view path) const {
  auto start = live(base);
  if (!start.ok()) return start;
  auto names = split_key_path(path);
  if (!names.ok()) return names.status();
  const Key* key = *start;
  for (std::u16string_view name : *names) {
    key = key->child(name);
    if (key == nullptr) {
      return Status{ERROR_FILE_NOT_FOUND, "key " + quoted(path) + " not found"};
    }
  }
  return key;
}

Result<CreatedKey> Planner::create_key(KeyId base, std::u16string_view path,
                                       std::vector<Change>& changes) const {
  auto start = live(base);
  if (!start.ok()) return start.status();
  auto names = split_key_path(path);
  if (!names.ok()) return names.status();
  const Key* key = *start;
  std::size_t i = 0;
  for (; i < names->size(); ++i) {
    const Key* child = key->child((*names)[i]);
    if (child == nullptr) break;
    key = child;
  }
  if (i == names->size()) return CreatedKey{key->id(), false};
  // Counts the levels that exist and those still to add: below a key at depth 510, two new levels
  // reach 512 and pass, and three are refused.
  if (depth_of(*key) + (names->size() - i) > kMaxKeyDepth) {
    return Status{ERROR_INVALID_PARAMETER, "key path " + quoted(path) + " is nested too deeply"};
  }
  // The first new level goes after its existing siblings; every deeper level is the first child
  // of a key created here.
  std::int64_t next_id = hive_.next_key_id();
  KeyId parent = key->id();
  std::int64_t ord = key->next_child_ord();
  for (; i < names->size(); ++i) {
    // Nothing is applied yet, so ids are counted on from the hive's next one. With 20 next and two
    // missing levels, the rows get ids 20 and 21, and the second names 20 as its parent; the
    // changes must therefore be applied in this order.
    const KeyId id{next_id++};
    changes.push_back(AddKey{KeyRow{id, parent, std::u16string((*names)[i]), ord}});
    parent = id;
    ord = 0;
  }
  return CreatedKey{parent, true};
}

Status Planner::set_value(KeyId key_id, std::u16string_view name, DWORD type,
                          std::span<const std::uint8_t> data, std::vector<Change>& changes) const {
  auto key = live(key_id);
  if (!key.ok()) return key.status();
  if (name.size() > kMaxValueNameLength) {
    return {ERROR_INVALID_PARAMETER, "value name is longer than 16383 characters"};
  }
  ValueRow row;
  row.key = key_id;
  row.type = type;
  row.data.assign(data.begin(), data.end());
  bool replaces = false;
  if (const Value* existing = (*key)->value(name)) {
    // An overwritten value keeps the spelling of its name and its enumeration position.
    row.id = existing->id;
    row.name = existing->name;
    row.ord = existing->ord;
    replaces = true;
  } else {
    row.id = hive_.next_value_id();
    row.name = std::u16string(name);
    row.ord = (*key)->next_value_ord();
  }
  changes.push_back(PutValue{std::move(row), replaces});
  return {};
}

Status Planner::delete_value(KeyId key_id, std::u16string_view name,
                             std::vector<Change>& changes) const {
  auto key = live(key_id);
  if (!key.ok()) return key.status();
  const Value* value = (*key)->value(name);
  if (value == nullptr) return {ERROR_FILE_NOT_FOUND, "value " + quoted(name) + " not found"};
  changes.push_back(RemoveValue{key_id, value->id});
  return {};
}

Status Planner::delete_key(KeyId base, std::u16string_view path,
                           std::vector<Change>& changes) const {
  auto key = resolve(base, path);
  if (!key.ok()) return key.status();
  // Checked on the resolved key rather than on the path text, so both "" and "\" below a root are
  // caught.
  if ((*key)->is_root()) return {ERROR_ACCESS_DENIED, "a root key cannot be deleted"};
  changes.push_back(RemoveKey{(*key)->id(), hive_.subtree_of(**key)});
  return {};
}

}  // namespace ppc::registry
