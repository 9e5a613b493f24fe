#include "fs/FindObject.h"

#include <algorithm>

namespace ppc::fs {

std::optional<EntryInfo> FindObject::next() {
  std::lock_guard lock(mutex_);
  if (next_ >= entries_.size()) return std::nullopt;
  return entries_[next_++];
}

void fill_find_data(const EntryInfo& entry, WIN32_FIND_DATAW& data) {
  data = {};
  data.dwFileAttributes = entry.attributes;
  data.ftCreationTime = to_filetime(entry.creation_time);
  data.ftLastAccessTime = to_filetime(entry.access_time);
  data.ftLastWriteTime = to_filetime(entry.write_time);
  data.nFileSizeHigh = static_cast<DWORD>(entry.size >> 32);
  data.nFileSizeLow = static_cast<DWORD>(entry.size);
  data.dwOID = entry.object_id;
  // Names longer than the buffer are never listed, so the copy always has its terminator.
  std::size_t length = std::min<std::size_t>(entry.name.size(), MAX_PATH - 1);
  std::copy_n(entry.name.begin(), length, data.cFileName);
  data.cFileName[length] = 0;
}

}  // namespace ppc::fs
