/*
 * Holds the registry tree in memory, built and checked from database rows by `from_rows` and
 * afterwards altered through `apply`. Each key owns its subkeys and values, while `by_id_` and the
 * per-key name indexes hold plain pointers into that tree. An addition or removal therefore has to
 * update the owner and the indexes together, or a lookup would reach freed memory. The child and
 * value lists stay in `ord` order because rows are sorted on loading and later ones are appended.
 */
#include "registry/Hive.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "kernel/CaseFold.h"
#include "kernel/Utf.h"

namespace ppc::registry {
namespace {

Status corrupt(const std::string& what) { return {ERROR_BADDB, what}; }

std::string id_text(KeyId id) { return std::to_string(static_cast<std::int64_t>(id)); }

}  // namespace

// The index is keyed by folded name, so the lookup ignores case while `name_` keeps the spelling
// it was created with.
const Key* Key::child(std::u16string_view name) const {
  auto it = child_index_.find(kernel::fold_case(name));
  return it == child_index_.end() ? nullptr : it->second;
}

const Value* Key::value(std::u16string_view name) const {
  auto it = value_index_.find(kernel::fold_case(name));
  return it == value_index_.end() ? nullptr : it->second;
}

// Counts on from the last child, not from the number of children: with 0, 1, 2 and the middle one
// removed the next is 3, where the count would give 2 again.
std::int64_t Key::next_child_ord() const {
  return children_.empty() ? 0 : children_.back()->ord_ + 1;
}

std::int64_t Key::next_value_ord() const { return values_.empty() ? 0 : values_.back()->ord + 1; }

// `root` indexes `roots_` by the enum value, so `root_keys` has to list the roots in the enum's
// order.
Hive::Hive() {
  for (const RootInfo& info : root_keys()) {
    auto root = std::make_unique<Key>();
    root->id_ = info.id;
    root->name_ = std::u16string(info.name);
    by_id_[info.id] = root.get();
    roots_.push_back(std::move(root));
  }
}

// Keys live on the heap, so the pointers in the indexes stay good when a hive is moved.
Hive::Hive(Hive&&) noexcept = default;
Hive& Hive::operator=(Hive&&) noexcept = default;
Hive::~Hive() = default;

// Rejects the whole set at the first bad row, and the partly built hive is dropped with it. Keys
// come before values, since each value looks up its key by id.
Result<Hive> Hive::from_rows(std::vector<KeyRow> keys, std::vector<ValueRow> values) {
  Hive hive;
  // Siblings are added in their stored order, so sort by parent then position.
  std::sort(keys.begin(), keys.end(), [](const KeyRow& a, const KeyRow& b) {
    return std::tie(a.parent, a.ord, a.id) < std::tie(b.parent, b.ord, b.id);
  });
  // Points into `keys`, which must not be sorted or resized from here on.
  std::unordered_map<KeyId, std::vector<const KeyRow*>> rows_by_parent;
  for (const KeyRow& row : keys) {
    if (static_cast<std::int64_t>(row.id) < kFirstKeyId) {
      return corrupt("key " + id_text(row.id) + " uses an id reserved for the root keys");
    }
    if (row.name.empty() || row.name.size() > kMaxKeyNameLength ||
        row.name.find(u'\\') != std::u16string::npos) {
      return corrupt("key " + id_text(row.id) + " has an invalid name");
    }
    rows_by_parent[row.parent].push_back(&row);
    // Moves the next id past every stored one: a highest id of 35 makes it at least 36.
    hive.next_key_id_ = std::max(hive.next_key_id_, static_cast<std::int64_t>(row.id) + 1);
  }
  // Breadth-first from the roots: a row that is never reached has a missing parent or is part
  // of a loop.
  std::vector<std::pair<Key*, std::size_t>> pending;  // key and its depth below the root
  for (auto& root : hive.roots_) pending.emplace_back(root.get(), 0);
  std::size_t attached = 0;
  while (!pending.empty()) {
    // The last entry is taken first. The order among parents does not matter, because all children
    // of one parent are attached in a single pass.
    auto [parent, depth] = pending.back();
    pending.pop_back();
    auto it = rows_by_parent.find(parent->id_);
    if (it == rows_by_parent.end()) continue;
    // Tested only for keys that have children: a key exactly at the limit loads, a child below it
    // does not.
    if (depth >= kMaxKeyDepth) {
      return corrupt("key " + kernel::utf16_to_utf8_lossy(hive.path_of(*parent)) +
                     " is nested too deeply");
    }
    for (const KeyRow* row : it->second) {
      if (hive.by_id_.count(row->id) != 0) {
        return corrupt("key id " + id_text(row->id) + " appears twice");
      }
      auto key = std::make_unique<Key>();
      key->id_ = row->id;
      key->parent_ = parent;
      key->name_ = row->name;
      key->ord_ = row->ord;
      // An existing entry is left in place by `emplace`, which is how two names differing only in
      // case are caught.
      auto [slot, inserted] = parent->child_index_.emplace(kernel::fold_case(row->name), key.get());
      if (!inserted) {
        return corrupt("key " + kernel::utf16_to_utf8_lossy(hive.path_of(*parent)) +
                       " has two subkeys named " + kernel::utf16_to_utf8_lossy(row->name));
      }
      hive.by_id_[row->id] = key.get();
      pending.emplace_back(key.get(), depth + 1);
      parent->children_.push_back(std::move(key));
      ++attached;
    }
  }
  // Two keys that name each other as parent are never reached from a root, so they show up only as
  // a shortfall in this count.
  if (attached != keys.size()) {
    for (const KeyRow& row : keys) {
      if (hive.by_id_.count(row.id) == 0) {
        return corrupt("key " + id_text(row.id) + " has no parent key " + id_text(row.parent));
      }
    }
  }

  std::sort(values.begin(), values.end(), [](const ValueRow& a, const ValueRow& b) {
    return std::tie(a.key, a.ord, a.id) < std::tie(b.key, b.ord, b.id);
  });
  for (ValueRow& row : values) {
    Key* key = hive.mutable_find(row.key);
    if (key == nullptr) {
      return corrupt("value " + std::to_string(row.id) + " belongs to a missing key " +
                     id_text(row.key));
    }
    // Only the length is checked: unlike a key, a value may have an empty name.
    if (row.name.size() > kMaxValueNameLength) {
      return corrupt("value " + std::to_string(row.id) + " has a name that is too long");
    }
    hive.next_value_id_ = std::max(hive.next_value_id_, row.id + 1);
    auto value = std::make_unique<Value>();
    value->id = row.id;
    value->name = std::move(row.name);
    value->type = row.type;
    value->data = std::move(row.data);
    value->ord = row.ord;
    // Uses `value->name`, as the row's own name has been moved away.
    auto [slot, inserted] = key->value_index_.emplace(kernel::fold_case(value->name), value.get());
    if (!inserted) {
      return corrupt("key " + kernel::utf16_to_utf8_lossy(hive.path_of(*key)) +
                     " has two values named " + kernel::utf16_to_utf8_lossy(value->name));
    }
    key->values_.push_back(std::move(value));
  }
  return hive;
}

// The constructor makes fresh roots, which are cleared along with their index entries before the
// copies go in. The id counters are carried over, so the copy continues the numbering.
Hive Hive::clone() const {
  Hive copy;
  copy.roots_.clear();
  copy.by_id_.clear();
  for (const auto& root : roots_) {
    copy.roots_.push_back(copy_tree(*root, nullptr));
    copy.index_subtree(*copy.roots_.back());
  }
  copy.next_key_id_ = next_key_id_;
  copy.next_value_id_ = next_value_id_;
  return copy;
}

// Rebuilds the parent pointers and name indexes to point at the copies. `by_id_` belongs to the
// hive, so the caller fills it with `index_subtree`.
std::unique_ptr<Key> Hive::copy_tree(const Key& source, Key* parent) {
  auto key = std::make_unique<Key>();
  key->id_ = source.id_;
  key->parent_ = parent;
  key->name_ = source.name_;
  key->ord_ = source.ord_;
  for (const auto& value : source.values_) {
    auto v = std::make_unique<Value>(*value);
    key->value_index_[kernel::fold_case(v->name)] = v.get();
    key->values_.push_back(std::move(v));
  }
  for (const auto& child : source.children_) {
    auto c = copy_tree(*child, key.get());
    key->child_index_[kernel::fold_case(c->name_)] = c.get();
    key->children_.push_back(std::move(c));
  }
  return key;
}

const Key& Hive::root(Root root) const { return *roots_[static_cast<std::size_t>(root)]; }

const Key* Hive::find(KeyId id) const { return mutable_find(id); }

Key* Hive::mutable_find(KeyId id) const {
  auto it = by_id_.find(id);
  return it == by_id_.end() ? nullptr : it->second;
}

// Also true for keys that have since been removed. With `next_key_id_` at 36, a removed key 35
// gives null from `find` but true here, while 36 gives false.
bool Hive::issued(KeyId id) const {
  const auto raw = static_cast<std::int64_t>(id);
  return find_root_by_id(id) != nullptr || (raw >= kFirstKeyId && raw < next_key_id_);
}

// Collects names upwards to the root, then joins them in reverse, as in
// HKEY_LOCAL_MACHINE\Explorer\Database.
std::u16string Hive::path_of(const Key& key) const {
  std::vector<const Key*> chain;
  for (const Key* k = &key; k != nullptr; k = k->parent_) chain.push_back(k);
  std::u16string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += u'\\';
    path += (*it)->name_;
  }
  return path;
}

// Lists the key itself first and each parent before its children; siblings come out last to first.
std::vector<KeyId> Hive::subtree_of(const Key& key) const {
  std::vector<KeyId> ids;
  std::vector<const Key*> pending{&key};
  while (!pending.empty()) {
    const Key* k = pending.back();
    pending.pop_back();
    ids.push_back(k->id_);
    for (const auto& child : k->children_) pending.push_back(child.get());
  }
  return ids;
}

// A change whose key or value is not found is dropped silently. The final branch takes whatever
// the others do not, so a new kind of change needs its own branch before it.
void Hive::apply(const Change& change) {
  std::visit(
      [this](const auto& c) {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, AddKey>) {
          add_key(c.row);
        } else if constexpr (std::is_same_v<T, PutValue>) {
          put_value(c.row, c.replaces);
        } else if constexpr (std::is_same_v<T, RemoveValue>) {
          remove_value(c.key, c.value_id);
        } else {
          remove_key(c.key);
        }
      },
      change);
}

// Appends without sorting or checking for a duplicate name, so the row must carry an `ord` after
// the last sibling's and a name not yet taken.
void Hive::add_key(const KeyRow& row) {
  Key* parent = mutable_find(row.parent);
  if (parent == nullptr) return;
  auto key = std::make_unique<Key>();
  key->id_ = row.id;
  key->parent_ = parent;
  key->name_ = row.name;
  key->ord_ = row.ord;
  by_id_[row.id] = key.get();
  parent->child_index_[kernel::fold_case(row.name)] = key.get();
  parent->children_.push_back(std::move(key));
  next_key_id_ = std::max(next_key_id_, static_cast<std::int64_t>(row.id) + 1);
}

void Hive::put_value(const ValueRow& row, bool replaces) {
  Key* key = mutable_find(row.key);
  if (key == nullptr) return;
  // Found by id; name, position and index entry stay as they are. An unknown id changes nothing
  // and is not added.
  if (replaces) {
    for (auto& value : key->values_) {
      if (value->id == row.id) {
        value->type = row.type;
        value->data = row.data;
        return;
      }
    }
    return;
  }
  auto value = std::make_unique<Value>();
  value->id = row.id;
  value->name = row.name;
  value->type = row.type;
  value->data = row.data;
  value->ord = row.ord;
  key->value_index_[kernel::fold_case(row.name)] = value.get();
  key->values_.push_back(std::move(value));
  next_value_id_ = std::max(next_value_id_, row.id + 1);
}

void Hive::remove_value(KeyId key_id, std::int64_t value_id) {
  Key* key = mutable_find(key_id);
  if (key == nullptr) return;
  auto it = std::find_if(key->values_.begin(), key->values_.end(),
                         [&](const auto& v) { return v->id == value_id; });
  if (it == key->values_.end()) return;
  // Goes first, because the name is read from the value that the next line destroys.
  key->value_index_.erase(kernel::fold_case((*it)->name));
  key->values_.erase(it);
}

// Roots have no parent and are left alone. The ids are dropped while the subtree can still be
// walked; erasing the child at the end frees the key and everything below it. `next_key_id_` is
// not lowered, so the removed ids are not issued again.
void Hive::remove_key(KeyId key_id) {
  Key* key = mutable_find(key_id);
  if (key == nullptr || key->parent_ == nullptr) return;
  unindex_subtree(*key);
  Key* parent = key->parent_;
  parent->child_index_.erase(kernel::fold_case(key->name_));
  auto it = std::find_if(parent->children_.begin(), parent->children_.end(),
                         [&](const auto& c) { return c.get() == key; });
  parent->children_.erase(it);
}

void Hive::index_subtree(Key& key) {
  by_id_[key.id_] = &key;
  for (auto& child : key.children_) index_subtree(*child);
}

void Hive::unindex_subtree(const Key& key) {
  for (KeyId id : subtree_of(key)) by_id_.erase(id);
}

}  // namespace ppc::registry
