// The file system of one device: device paths (`\Windows\Rings\Ring1.wav`, case-insensitive,
// case-preserving) mapped into the device image's host folder `files/`. It resolves paths,
// creates, lists, renames, copies and deletes files and folders, opens files for the file API,
// and keeps the per-file state the host cannot (who has a file open, hidden/system/archive
// attributes). No device path leads outside the folder: such paths fail as a missing file would.
// Every method may be called from several threads at once.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fs/AttributeStore.h"
#include "fs/DevicePath.h"
#include "fs/EntryInfo.h"
#include "fs/OpenedFile.h"
#include "fs/PathResolver.h"
#include "fs/Result.h"
#include "fs/ShareTable.h"
#include "fs/UniqueFd.h"

namespace ppc::fs {

enum class IfExists { Fail, Replace };

// The parameters of CreateFileW that decide how a file is opened.
struct OpenRequest {
  DWORD access = GENERIC_READ;     // GENERIC_READ / GENERIC_WRITE bits; other bits are ignored
  DWORD share = FILE_SHARE_READ;   // FILE_SHARE_ bits
  DWORD creation = OPEN_EXISTING;  // CREATE_NEW ... TRUNCATE_EXISTING
  DWORD attributes = 0;            // FILE_ATTRIBUTE_ bits for a file the open creates
};

class FileSystem {
 public:
  // Opens (creating it when missing) the host folder that holds the device's files, and removes
  // what killed writes left behind. Throws std::system_error when the folder cannot be created
  // or opened.
  explicit FileSystem(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }

  // From now on every change (creating, writing, renaming, deleting, attributes) fails with
  // `error` and leaves the files as they are; reading still works. The device uses it when it
  // opens read-only on a full disk. Called before any program runs.
  void refuse_changes(DWORD error) { refusal_ = error; }
  // The error changes fail with; ERROR_SUCCESS while changes are allowed.
  DWORD refusal() const { return refusal_; }

  // The host path a device path leads to. For a new last name (Leaf::MayBeNew) the name is as
  // written. The host path is for reading and messages: anything a device program asks for
  // goes through the methods below, which never follow a link.
  Result<std::filesystem::path> host_path(std::u16string_view path,
                                          Leaf leaf = Leaf::MustExist) const;

  // Looking at entries.
  Result<EntryInfo> stat(std::u16string_view path) const;
  bool exists(std::u16string_view path) const;
  // FILE_ATTRIBUTE_ bits, INVALID_FILE_ATTRIBUTES when the path leads nowhere.
  DWORD attributes(std::u16string_view path) const;
  // Read-only is stored as the host's write permission on a file; hidden, system and archive
  // (and read-only on a folder) are kept in memory for the life of this object.
  DWORD set_attributes(std::u16string_view path, DWORD attributes);
  // Listing order: a folder's entries come sorted by name without regard to case, as the
  // handset's own lists show them ("Alarm1.wav", "chimes.wav", "Ring1.wav", "Ring1.wav.bak",
  // "Ring10.wav"): names are compared unit by unit after case folding, so a name comes before
  // every longer name it begins; two names that differ only in case keep the order of their
  // exact units. The host folder's own order never shows through, so every search, and every
  // list built from one, is the same on every host.
  //
  // The entries of a folder, in listing order.
  Result<std::vector<EntryInfo>> list(std::u16string_view folder) const;
  // The entries matching a search pattern (`\Windows\Rings\*.wav`), in listing order: the
  // last name may hold wildcards; without any it finds that one entry. ERROR_FILE_NOT_FOUND when
  // none matches. FindFirstFileW and FindNextFileW hand them out in this order.
  Result<std::vector<EntryInfo>> find(std::u16string_view pattern) const;

  // Changing the tree. Each returns ERROR_SUCCESS or the platform error.
  DWORD create_directory(std::u16string_view path);
  // Creates the folder and every missing folder above it.
  DWORD create_directories(std::u16string_view path);
  DWORD remove_directory(std::u16string_view path);
  DWORD delete_file(std::u16string_view path);
  // Renames a file or folder; the destination must not exist (changing only the case of a name
  // is a rename of the entry to its new spelling).
  DWORD move(std::u16string_view from, std::u16string_view to);
  // Copies a file with its attributes and last write time. The new file appears whole or not
  // at all: it is written under a temporary name and renamed into place.
  DWORD copy(std::u16string_view from, std::u16string_view to, IfExists if_exists);

  // Opens a file as CreateFileW does, with its sharing rules.
  Result<OpenedFile> open(std::u16string_view path, const OpenRequest& request);

  // Levers for the handset program, scenario scripts and tests. put_file writes the bytes as
  // the whole file (replacing it whole), creating missing folders; text is stored as UTF-8.
  // remove deletes a file, or a folder with everything in it, whatever its attributes.
  DWORD put_file(std::u16string_view path, std::string_view bytes);
  DWORD write_text(std::u16string_view path, std::string_view utf8);
  DWORD read_text(std::u16string_view path, std::string& utf8) const;
  DWORD remove(std::u16string_view path);

 private:
  Result<Location> locate(std::u16string_view path, Leaf leaf) const;
  Result<Location> locate(const DevicePath& path, Leaf leaf) const;
  EntryInfo describe(int folder_fd, const std::string& host_name, std::u16string name,
                     const struct stat& status) const;
  DWORD attributes_of(const struct stat& status) const;
  Result<std::vector<EntryInfo>> list_matching(const DevicePath& folder,
                                               std::u16string_view pattern) const;
  // Writes a new file under a temporary name in the target's folder (the source file's contents
  // and times, or the bytes) and renames it to the target; the new file's identity.
  Result<FileKey> write_whole(const Location& target, const struct stat* source_status,
                              int source_fd, std::string_view bytes, IfExists if_exists);
  DWORD remove_tree(int folder_fd, const std::string& name);

  std::filesystem::path root_;
  DWORD refusal_ = ERROR_SUCCESS;
  UniqueFd root_fd_;
  // Where whole-file writes are made before they are renamed into place: a folder in the root
  // whose name no device path can spell (kStagingFolder), so that a write killed half way
  // leaves nothing the device sees; emptied when the file system is opened.
  UniqueFd staging_fd_;
  PathResolver resolver_;
  std::shared_ptr<ShareTable> shares_ = std::make_shared<ShareTable>();
  std::shared_ptr<AttributeStore> attributes_ = std::make_shared<AttributeStore>();
};

// The file system of the calling simulated thread's device (defined by the kernel).
FileSystem& current_files();

}  // namespace ppc::fs
