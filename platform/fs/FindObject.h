// A folder search in progress as a kernel object: what a find HANDLE names. The matching entries
// are taken when the search starts (in listing order, by name without regard to case: see
// FileSystem.h) and handed out one at a time.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "fs/EntryInfo.h"
#include "kernel/Object.h"
#include "ppc/files.h"

namespace ppc::fs {

class FindObject : public ppc::kernel::Object {
 public:
  explicit FindObject(std::vector<EntryInfo> entries) : entries_(std::move(entries)) {}

  std::string describe() const override { return "find"; }

  // The next entry, nothing once all were handed out.
  std::optional<EntryInfo> next();

 private:
  // A file system lock (kernel/LockOrder.h).
  std::mutex mutex_;
  std::vector<EntryInfo> entries_;
  std::size_t next_ = 0;
};

// Fills the platform's find record from an entry.
void fill_find_data(const EntryInfo& entry, WIN32_FIND_DATAW& data);

}  // namespace ppc::fs
