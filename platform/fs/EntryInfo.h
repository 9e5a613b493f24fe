// What the device sees of one file or folder: its name as stored, attributes, size, times and
// object id. Times are FILETIME values (100-nanosecond units since 1601) as one 64-bit number.
#pragma once

#include <cstdint>
#include <string>

#include "ppc/files.h"

namespace ppc::fs {

struct EntryInfo {
  std::u16string name;
  DWORD attributes = 0;
  std::uint64_t size = 0;
  std::uint64_t creation_time = 0;
  std::uint64_t access_time = 0;
  std::uint64_t write_time = 0;
  DWORD object_id = 0;

  bool is_directory() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
};

// A 64-bit FILETIME value split into the platform's two halves.
inline FILETIME to_filetime(std::uint64_t value) {
  return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

}  // namespace ppc::fs
