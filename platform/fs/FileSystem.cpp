/*
 * Resolves device paths to entries in the host folder, describes and lists those entries, and
 * prepares that folder when the object is built. Text paths are parsed into a DevicePath and then
 * located, which yields a parent descriptor, a host name and a status; later host calls work from
 * these rather than from a full host path. Attributes are put together from two sources, the
 * host's mode bits and the attribute store, keyed by the file's identity. Both kinds of listing
 * share one routine, which filters the host entries and then sorts them.
 */
#include "fs/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>
#include <string>
#include <filesystem>
#include <utility>
#include <system_error>

#include "fs/FileTime.h"
#include "fs/HostError.h"
#include "kernel/Text.h"
#include "fs/Wildcard.h"

namespace ppc::fs {

namespace {

// Listing order (see FileSystem.h): folded names first, exact units to break a tie.
void sort_in_listing_order(std::vector<EntryInfo>& entries) {
  // Each name is folded once here rather than at every comparison. The index beside the key leads
  // back to the entry, for the tie-break and for the final reordering.
  std::vector<std::pair<std::u16string, std::size_t>> keys;
  keys.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i)
    keys.emplace_back(kernel::fold_case(entries[i].name), i);
  std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return entries[a.second].name < entries[b.second].name;
  });
  std::vector<EntryInfo> sorted;
  sorted.reserve(entries.size());
  // Entries may be moved out only now that sorting is over, because the comparison reads their
  // names through the index.
  for (const auto& key : keys) sorted.push_back(std::move(entries[key.second]));
  entries = std::move(sorted);
}

UniqueFd open_root(const std::filesystem::path& root) {
  std::error_code error;
  // A failure to create the folder is not examined here: if the folder is missing afterwards, the
  // open below fails and throws.
  std::filesystem::create_directories(root, error);
  // The root is the host's choice, so a link to it is followed; links below it are not.
  UniqueFd fd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) {
    throw std::system_error(errno, std::generic_category(),
                            "cannot open the device's file folder " + root.string());
  }
  return fd;
}

// A ':' never appears in a device name (DevicePath refuses it, listings skip it).
constexpr char kStagingFolder[] = ":staging";

// The staging folder, emptied of the files of writes that never finished. Without one (a
// read-only image) writes are staged beside their target as before.
UniqueFd open_staging(int root_fd) {
  ::mkdirat(root_fd, kStagingFolder, 0777);
  UniqueFd fd(::openat(root_fd, kStagingFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return fd;
  // fdopendir takes over the descriptor it is given and closedir closes it, so it gets a duplicate
  // and fd stays open for the unlinks and for the caller.
  if (DIR* dir = ::fdopendir(::dup(fd.get()))) {
    // The names are gathered first and removed after the folder is closed, so that the folder does
    // not change while it is being read.
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    for (const auto& name : names) ::unlinkat(fd.get(), name.c_str(), 0);
  }
  return fd;
}

// Images written before the staging folder kept their half-written files beside the targets,
// named ".~ppc<pid>-<n>"; they are removed too.
void remove_leftover_writes(const std::filesystem::path& root) {
  std::error_code ec;
  // Collected during the walk and deleted after it, so the iterator never steps through a folder
  // that is losing entries.
  std::vector<std::filesystem::path> leftovers;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(".~ppc", 0) == 0 && it->is_regular_file(ec)) leftovers.push_back(it->path());
  }
  for (const auto& path : leftovers) std::filesystem::remove(path, ec);
}

std::uint64_t creation_time_of(int folder_fd, const std::string& host_name,
                               const struct stat& status) {
  struct statx extended {};
  // A successful call is not enough: the bit in stx_mask tells whether the host file system
  // supplied a birth time at all.
  if (::statx(folder_fd, host_name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &extended) == 0 &&
      (extended.stx_mask & STATX_BTIME)) {
    return filetime_from_host(extended.stx_btime.tv_sec, extended.stx_btime.tv_nsec);
  }
  // Without a birth time the last write is the best estimate of when the file came to be.
  return filetime_from_host(status.st_mtim);
}

// Changes a file's permission bits without following a link put in its place.
DWORD change_mode(int folder_fd, const std::string& host_name, mode_t mode) {
  if (::fchmodat(folder_fd, host_name.c_str(), mode, AT_SYMLINK_NOFOLLOW) == 0) {
    return ERROR_SUCCESS;
  }
  // These two errors mean that the host cannot change a mode without following links, and only
  // they lead to the second way: open the entry with O_NOFOLLOW and change the mode through the
  // descriptor. Any other error is final.
  if (errno != ENOTSUP && errno != EOPNOTSUPP) return error_from_errno(errno);
  UniqueFd fd(::openat(folder_fd, host_name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid() || ::fchmod(fd.get(), mode) != 0) return error_from_errno(errno);
  return ERROR_SUCCESS;
}

}  // namespace

// Members are initialised in the order the class declares them, not the order written here. root_,
// root_fd_, staging_fd_ and resolver_ must keep that order in the class, as each is built from an
// earlier one.
FileSystem::FileSystem(std::filesystem::path root)
    : root_(std::move(root)),
      root_fd_(open_root(root_)),
      staging_fd_(open_staging(root_fd_.get())),
      resolver_(root_fd_.get()) {
  remove_leftover_writes(root_);
}

Result<Location> FileSystem::locate(const DevicePath& path, Leaf leaf) const {
  return resolver_.locate(path, leaf);
}

Result<Location> FileSystem::locate(std::u16string_view path, Leaf leaf) const {
  Result<DevicePath> parsed = DevicePath::parse(path);
  if (!parsed) return Failure{parsed.error()};
  return resolver_.locate(*parsed, leaf);
}

Result<std::filesystem::path> FileSystem::host_path(std::u16string_view path, Leaf leaf) const {
  Result<Location> location = locate(path, leaf);
  if (!location) return Failure{location.error()};
  if (location->root) return root_;
  return root_ / location->relative;
}

DWORD FileSystem::attributes_of(const struct stat& status) const {
  bool directory = S_ISDIR(status.st_mode);
  DWORD attributes = attributes_->get(key_of(status), directory);
  if (directory) {
    attributes |= FILE_ATTRIBUTE_DIRECTORY;
  } else {
    // For a file the owner's write bit alone decides read-only, whatever the store holds. Mode
    // 0444 reports FILE_ATTRIBUTE_READONLY and 0644 does not; if no other bit is set either, the
    // result is FILE_ATTRIBUTE_NORMAL. A folder keeps the store's read-only bit.
    attributes &= ~FILE_ATTRIBUTE_READONLY;
    if ((status.st_mode & S_IWUSR) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  }
  return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

EntryInfo FileSystem::describe(int folder_fd, const std::string& host_name, std::u16string name,
                               const struct stat& status) const {
  EntryInfo info;
  info.name = std::move(name);
  info.attributes = attributes_of(status);
  info.size = S_ISDIR(status.st_mode) ? 0 : static_cast<std::uint64_t>(status.st_size);
  info.creation_time = creation_time_of(folder_fd, host_name, status);
  info.access_time = filetime_from_host(status.st_atim);
  info.write_time = filetime_from_host(status.st_mtim);
  // The handset's object store numbers every object; the inode number plays that part.
  info.object_id = static_cast<DWORD>(status.st_ino);
  return info;
}

Result<EntryInfo> FileSystem::stat(std::u16string_view path) const {
  Result<Location> location = locate(path, Leaf::MustExist);
  if (!location) return Failure{location.error()};
  // The root has no name of its own, so it is described as "." relative to its own descriptor and
  // gets an empty device name.
  if (location->root) {
    return describe(location->parent.get(), ".", u"", location->status);
  }
  std::optional<std::u16string> name = kernel::utf8_to_utf16(location->host_name);
  return describe(location->parent.get(), location->host_name, name.value_or(u""),
                  location->status);
}

bool FileSystem::exists(std::u16string_view path) const {
  return locate(path, Leaf::MustExist).ok();
}

DWORD FileSystem::attributes(std::u16string_view path) const {
  Result<Location> location = locate(path, Leaf::MustExist);
  if (!location) return INVALID_FILE_ATTRIBUTES;
  return attributes_of(location->status);
}

DWORD FileSystem::set_attributes(std::u16string_view path, DWORD attributes) {
  if (refusal_ != ERROR_SUCCESS) return refusal_;
  Result<Location> location = locate(path, Leaf::MustExist);
  if (!location) return location.error();
  if (location->root) return ERROR_ACCESS_DENIED;
  const struct stat& status = location->status;
  // A folder's attributes go only to the store; its host mode is left as it is, so a read-only
  // folder can still have entries created in it.
  if (S_ISDIR(status.st_mode)) {
    attributes_->set(key_of(status), attributes & AttributeStore::kKeptBits);
    return ERROR_SUCCESS;
  }
  mode_t mode = status.st_mode & 07777;
  // Setting read-only takes away all three write bits, while clearing it gives back only the
  // owner's: 0644 becomes 0444 and then 0644 again, but 0666 becomes 0444 and then 0644.
  mode_t wanted = (attributes & FILE_ATTRIBUTE_READONLY) ? mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)
                                                         : mode | S_IWUSR;
  if (wanted != mode) {
    DWORD error = change_mode(location->parent.get(), location->host_name, wanted);
    if (error != ERROR_SUCCESS) return error;
  }
  // Read-only is masked out because the file's mode already records it. The store is updated after
  // the mode, so a failed mode change leaves both as they were.
  attributes_->set(key_of(status),
                   attributes & AttributeStore::kKeptBits & ~FILE_ATTRIBUTE_READONLY);
  return ERROR_SUCCESS;
}

Result<std::vector<EntryInfo>> FileSystem::list_matching(const DevicePath& folder,
                                                         std::u16string_view pattern) const {
  Result<Location> location = locate(folder, Leaf::MustExist);
  // Whatever kept the folder from being found, the caller sees ERROR_PATH_NOT_FOUND and not the
  // error from the lookup.
  if (!location) return Failure{ERROR_PATH_NOT_FOUND};
  if (!S_ISDIR(location->status.st_mode)) return Failure{ERROR_PATH_NOT_FOUND};
  Result<UniqueFd> folder_fd = PathResolver::open_folder(*location);
  if (!folder_fd) return Failure{folder_fd.error()};
  int fd = folder_fd->get();
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) return Failure{error_from_errno(errno)};
  // From here the DIR owns the descriptor and closedir closes it. Releasing it earlier would leak
  // it if fdopendir failed; not releasing it would close it twice. The number in fd stays usable
  // for the calls in the loop.
  folder_fd->release();

  std::vector<EntryInfo> entries;
  while (dirent* entry = ::readdir(dir)) {
    std::string host_name = entry->d_name;
    if (host_name == "." || host_name == "..") continue;
    std::optional<std::u16string> name = kernel::utf8_to_utf16(host_name);
    // Host names that are not valid UTF-8, or that the device could not show, are left out instead
    // of failing the whole listing.
    if (!name || !is_presentable_name(*name)) continue;
    if (!pattern.empty() && !wildcard_match(pattern, *name)) continue;
    struct stat status {};
    // An entry may be deleted between readdir and this call; it is then skipped.
    if (::fstatat(fd, host_name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!is_visible(status)) continue;
    entries.push_back(describe(fd, host_name, std::move(*name), status));
  }
  ::closedir(dir);
  sort_in_listing_order(entries);
  return entries;
}

Result<std::vector<EntryInfo>> FileSystem::list(std::u16string_view folder) const {
  Result<DevicePath> path = DevicePath::parse(folder);
  if (!path) return Failure{path.error()};
  return list_matching(*path, {});
}

// Splits the pattern after its last backslash: `\Windows\Rings\*.wav` gives the folder
// `\Windows\Rings\` and the name `*.wav`. Only the last name is matched against entries.
Result<std::vector<EntryInfo>> FileSystem::find(std::u16string_view pattern) const {
  if (pattern.empty()) return Failure{ERROR_PATH_NOT_FOUND};
  if (pattern.size() > kMaxDevicePath) return Failure{ERROR_FILENAME_EXCED_RANGE};
  std::size_t split = pattern.rfind(u'\\');
  std::u16string_view folder_text =
      split == std::u16string_view::npos ? std::u16string_view{} : pattern.substr(0, split + 1);
  std::u16string_view name =
      split == std::u16string_view::npos ? pattern : pattern.substr(split + 1);
  // A pattern that ends with `\` asks for no name at all.
  if (name.empty()) return Failure{ERROR_FILE_NOT_FOUND};

  // Both `\*.wav` and `*.wav` leave this as constructed, so they search the same folder.
  DevicePath folder;
  if (!folder_text.empty() && folder_text != u"\\") {
    Result<DevicePath> parsed = DevicePath::parse(folder_text);
    if (!parsed) return Failure{parsed.error()};
    folder = std::move(*parsed);
  }
  // The last name goes through the same checks as any name, wildcards allowed.
  Result<DevicePath> checked = DevicePath::parse(name, Wildcards::Allowed);
  if (!checked) return Failure{checked.error()};
  if (checked->names().size() != 1) return Failure{ERROR_PATH_NOT_FOUND};

  Result<std::vector<EntryInfo>> entries = list_matching(folder, name);
  // No match is an error for a search, whereas list returns an empty vector for an empty folder.
  if (entries && entries->empty()) return Failure{ERROR_FILE_NOT_FOUND};
  return entries;
}

}  // namespace ppc::fs
