// The attributes a host file cannot carry itself: hidden, system and archive, and read-only for
// a folder. A file's read-only bit is kept by the host, as the owner's write permission, so it
// survives a restart; the others are kept in memory for the life of the file system and are
// lost when the device image is reopened. A file nobody set attributes on reads as archive (it
// was written since the last backup), a folder as nothing.
#pragma once

#include <map>
#include <mutex>

#include "fs/FileKey.h"
#include "ppc/files.h"

namespace ppc::fs {

class AttributeStore {
 public:
  static constexpr DWORD kKeptBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                     FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

  DWORD get(FileKey key, bool directory) const;
  void set(FileKey key, DWORD attributes);
  // A write makes a file archive again, as on the handset.
  void mark_written(FileKey key);
  void copy(FileKey from, FileKey to);
  void forget(FileKey key);

 private:
  // A file system lock (kernel/LockOrder.h).
  mutable std::mutex mutex_;
  std::map<FileKey, DWORD> attributes_;
};

}  // namespace ppc::fs
