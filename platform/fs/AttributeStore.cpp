/*
 * Remembers attribute bits per file identity, under one mutex that each method holds for its whole
 * run. A key without an entry reads as the default for its kind.
 */
#include "fs/AttributeStore.h"

namespace ppc::fs {

DWORD AttributeStore::get(FileKey key, bool directory) const {
  std::lock_guard lock(mutex_);
  auto found = attributes_.find(key);
  if (found != attributes_.end()) return found->second;
  return directory ? DWORD{0} : DWORD{FILE_ATTRIBUTE_ARCHIVE};
}

void AttributeStore::set(FileKey key, DWORD attributes) {
  std::lock_guard lock(mutex_);
  attributes_[key] = attributes & kKeptBits;
}

void AttributeStore::mark_written(FileKey key) {
  std::lock_guard lock(mutex_);
  auto found = attributes_.find(key);
  if (found != attributes_.end()) found->second |= FILE_ATTRIBUTE_ARCHIVE;
}

void AttributeStore::copy(FileKey from, FileKey to) {
  std::lock_guard lock(mutex_);
  auto found = attributes_.find(from);
  if (found != attributes_.end()) {
    attributes_[to] = found->second;
  } else {
    // The source has only defaults, so the target must lose its own entry to read the same.
    attributes_.erase(to);
  }
}

void AttributeStore::forget(FileKey key) {
  std::lock_guard lock(mutex_);
  attributes_.erase(key);
}

}  // namespace ppc::fs
