// Registry values of any type and length, read from a fuzz input, stored where the suite reads
// its settings. The input is a list of records: key (one byte, from the table in
// FuzzRecords.cpp), value name (one byte, from that key's names; a shortcut slot "App<n>" takes
// one more byte), type (one byte: the low three bits pick sz, dword, binary, multi_sz,
// expand_sz, none, a raw type number from the next byte, or a deletion; the high bit repeats
// one two-byte unit instead of copying bytes), length (two bytes, at most 1100) and the data.
// The last key of the table stands for the shortcut file "\Windows\Start Menu\fuzz.lnk": its
// record's data becomes the file's bytes (a deletion removes it).
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/Device.h"

namespace fuzz {

// The shortcut file's name below the Start Menu folder, as the suite's list names it.
inline constexpr const char16_t* kFuzzShortcut = u"fuzz.lnk";

// Deletes every key of the table (and the suite's whole tree) and the shortcut file, so that
// each input starts from the same device.
void forget_values(ppc::kernel::Device& device);

// Stores every record of the input.
void store_values(ppc::kernel::Device& device, const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
