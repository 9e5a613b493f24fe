// The open files of one file system with the access each open was granted and the sharing it
// allows, so that a second open that would conflict fails with ERROR_SHARING_VIOLATION as on the
// handset, and a file that is open cannot be deleted or renamed. Each open holds a Lease; the
// lease leaves the table when it is destroyed, even after the file system itself is gone.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "fs/FileKey.h"
#include "ppc/files.h"

namespace ppc::fs {

class ShareTable : public std::enable_shared_from_this<ShareTable> {
 public:
  class Lease {
   public:
    Lease() = default;
    Lease(Lease&& other) noexcept;
    Lease& operator=(Lease&& other) noexcept;
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease();

    FileKey key() const { return key_; }

   private:
    friend class ShareTable;
    Lease(std::weak_ptr<ShareTable> table, FileKey key, std::uint64_t id)
        : table_(std::move(table)), key_(key), id_(id) {}
    void release();

    std::weak_ptr<ShareTable> table_;
    FileKey key_;
    std::uint64_t id_ = 0;
  };

  // Registers an open with access (GENERIC_READ / GENERIC_WRITE bits) and share mode
  // (FILE_SHARE_ bits); nothing when it conflicts with an open already registered.
  std::optional<Lease> acquire(FileKey key, DWORD access, DWORD share);

  bool is_open(FileKey key) const;

  // Runs the change (a delete or rename of the file) while no open of the file can start or
  // end; fails with ERROR_SHARING_VIOLATION, without running it, when the file is open.
  DWORD change_if_closed(FileKey key, const std::function<DWORD()>& change);

 private:
  struct Open {
    std::uint64_t id;
    DWORD access;
    DWORD share;
  };
  void release(FileKey key, std::uint64_t id);

  // A file system lock: inside the registry's, around the hardware's and the trace's
  // (kernel/LockOrder.h).
  mutable std::mutex mutex_;
  std::map<FileKey, std::vector<Open>> opens_;
  std::uint64_t next_id_ = 1;
};

}  // namespace ppc::fs
