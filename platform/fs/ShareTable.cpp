/*
 * Records which files are open, with what access and sharing, so that conflicting opens are
 * refused. acquire adds a record and returns a Lease, whose destruction or reassignment removes it
 * again. A key is in opens_ only while it has records, which is what is_open and change_if_closed
 * test.
 */
#include "fs/ShareTable.h"

#include <algorithm>
#include <utility>

namespace ppc::fs {

namespace {

bool conflicts(DWORD access, DWORD share, DWORD other_access, DWORD other_share) {
  // An open for neither reading nor writing (to ask for the size) shares with everyone.
  if ((access & (GENERIC_READ | GENERIC_WRITE)) == 0) return false;
  if ((other_access & (GENERIC_READ | GENERIC_WRITE)) == 0) return false;
  auto denied = [](DWORD wanted, DWORD allowed) {
    return ((wanted & GENERIC_READ) && !(allowed & FILE_SHARE_READ)) ||
           ((wanted & GENERIC_WRITE) && !(allowed & FILE_SHARE_WRITE));
  };
  // Both directions count. If a reader shares only reading, a later writer is refused; a later
  // reader that shares nothing is refused too, because the first already reads.
  return denied(access, other_share) || denied(other_access, share);
}

}  // namespace

// The moved-from lease gets id 0, which means it holds nothing, so the record is released once.
ShareTable::Lease::Lease(Lease&& other) noexcept
    : table_(std::move(other.table_)), key_(other.key_), id_(std::exchange(other.id_, 0)) {}

ShareTable::Lease& ShareTable::Lease::operator=(Lease&& other) noexcept {
  if (this != &other) {
    release();
    table_ = std::move(other.table_);
    key_ = other.key_;
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

ShareTable::Lease::~Lease() { release(); }

void ShareTable::Lease::release() {
  if (id_ == 0) return;
  // The lease holds the table weakly; if the table is gone, there is no record to remove.
  if (auto table = table_.lock()) table->release(key_, id_);
  id_ = 0;
}

std::optional<ShareTable::Lease> ShareTable::acquire(FileKey key, DWORD access, DWORD share) {
  std::lock_guard lock(mutex_);
  auto& opens = opens_[key];
  for (const Open& open : opens) {
    if (conflicts(access, share, open.access, open.share)) return std::nullopt;
  }
  std::uint64_t id = next_id_++;
  opens.push_back(Open{id, access, share});
  return Lease(weak_from_this(), key, id);
}

bool ShareTable::is_open(FileKey key) const {
  std::lock_guard lock(mutex_);
  return opens_.contains(key);
}

DWORD ShareTable::change_if_closed(FileKey key, const std::function<DWORD()>& change) {
  std::lock_guard lock(mutex_);
  if (opens_.contains(key)) return ERROR_SHARING_VIOLATION;
  // Runs with mutex_ held, so acquire on another thread waits until the change is done.
  return change();
}

void ShareTable::release(FileKey key, std::uint64_t id) {
  std::lock_guard lock(mutex_);
  auto found = opens_.find(key);
  if (found == opens_.end()) return;
  std::erase_if(found->second, [id](const Open& open) { return open.id == id; });
  // An empty list left behind would make the file look open for good.
  if (found->second.empty()) opens_.erase(found);
}

}  // namespace ppc::fs
