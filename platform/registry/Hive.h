// The in-memory registry: the four root keys and the tree of keys and values below them. Every
// read is served from here. Names keep the spelling they were created with and are found
// case-insensitively; children and values enumerate in the order they were added. The tree
// changes only through apply(), with changes that the database has already accepted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ppc/types.h"
#include "registry/Change.h"
#include "registry/Keys.h"
#include "registry/Result.h"

namespace ppc::registry {

struct Value {
  std::int64_t id = 0;
  std::u16string name;
  DWORD type = 0;
  std::vector<std::uint8_t> data;
  std::int64_t ord = 0;
};

class Key {
 public:
  KeyId id() const { return id_; }
  const Key* parent() const { return parent_; }
  bool is_root() const { return parent_ == nullptr; }
  const std::u16string& name() const { return name_; }
  std::int64_t ord() const { return ord_; }

  const std::vector<std::unique_ptr<Key>>& children() const { return children_; }
  const std::vector<std::unique_ptr<Value>>& values() const { return values_; }
  // Case-insensitive lookups; null when absent.
  const Key* child(std::u16string_view name) const;
  const Value* value(std::u16string_view name) const;

  // The position the next child or value added here takes.
  std::int64_t next_child_ord() const;
  std::int64_t next_value_ord() const;

 private:
  friend class Hive;

  KeyId id_{};
  Key* parent_ = nullptr;
  std::u16string name_;
  std::int64_t ord_ = 0;
  std::vector<std::unique_ptr<Key>> children_;
  std::unordered_map<std::u16string, Key*> child_index_;  // by folded name
  std::vector<std::unique_ptr<Value>> values_;
  std::unordered_map<std::u16string, Value*> value_index_;  // by folded name
};

class Hive {
 public:
  // A tree with the empty root keys.
  Hive();
  Hive(Hive&&) noexcept;
  Hive& operator=(Hive&&) noexcept;
  ~Hive();

  // Builds the tree from stored rows, refusing rows that do not form one (a key whose parent is
  // missing, a loop, two names that differ only in case, an id in the roots' range).
  static Result<Hive> from_rows(std::vector<KeyRow> keys, std::vector<ValueRow> values);

  // A deep copy, for changes that must be staged before they are committed (an import).
  Hive clone() const;

  const Key& root(Root root) const;
  // The live key with this id, or null when it was deleted or never existed.
  const Key* find(KeyId id) const;
  // True when the id was handed out by this tree (so a failed find() means "deleted").
  bool issued(KeyId id) const;

  // "HKEY_CURRENT_USER\Software\Kivo".
  std::u16string path_of(const Key& key) const;
  std::vector<KeyId> subtree_of(const Key& key) const;

  std::int64_t next_key_id() const { return next_key_id_; }
  std::int64_t next_value_id() const { return next_value_id_; }

  void apply(const Change& change);

 private:
  void add_key(const KeyRow& row);
  void put_value(const ValueRow& row, bool replaces);
  void remove_value(KeyId key, std::int64_t value_id);
  void remove_key(KeyId key);
  static std::unique_ptr<Key> copy_tree(const Key& source, Key* parent);
  void index_subtree(Key& key);
  void unindex_subtree(const Key& key);
  Key* mutable_find(KeyId id) const;

  std::vector<std::unique_ptr<Key>> roots_;
  std::unordered_map<KeyId, Key*> by_id_;
  std::int64_t next_key_id_ = kFirstKeyId;
  std::int64_t next_value_id_ = 1;
};

}  // namespace ppc::registry
