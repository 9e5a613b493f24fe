// Reads the little-endian fields of a resource's bytes without ever reading past their end.
// A read past the end yields zero and marks the reader failed, so a parser can read a whole
// record and check once; loops that depend on what they read must check failed() each turn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace ppc::res {

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool failed() const { return failed_; }
  bool at_end() const { return position_ >= bytes_.size(); }
  std::size_t position() const { return position_; }

  std::uint16_t u16() {
    if (!take(2)) return 0;
    return static_cast<std::uint16_t>(bytes_[position_ - 2] | (bytes_[position_ - 1] << 8));
  }
  std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
  std::uint32_t u32() {
    const std::uint32_t low = u16();
    const std::uint32_t high = u16();
    return low | (high << 16);
  }
  // UTF-16 up to and without its NUL terminator.
  std::u16string string() {
    std::u16string out;
    while (true) {
      const char16_t c = u16();
      if (failed_ || c == 0) return out;
      out.push_back(c);
    }
  }
  std::span<const std::uint8_t> bytes(std::size_t count) {
    if (!take(count)) return {};
    return bytes_.subspan(position_ - count, count);
  }
  // Moves to the next multiple of four counted from the start.
  void align4() {
    const std::size_t aligned = (position_ + 3) & ~std::size_t{3};
    if (aligned > bytes_.size()) {
      // Padding after the last field may be missing; only a later read fails.
      position_ = bytes_.size();
      return;
    }
    position_ = aligned;
  }

 private:
  bool take(std::size_t count) {
    if (failed_ || bytes_.size() - position_ < count) {
      failed_ = true;
      return false;
    }
    position_ += count;
    return true;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
  bool failed_ = false;
};

}  // namespace ppc::res
