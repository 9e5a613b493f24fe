// The handset's code pages: Windows-1252 as its ANSI (and OEM) page, and UTF-8. A unit that the
// 8-bit page cannot hold becomes the default character ("?" unless the caller gives one), as on
// the handset; UTF-8 goes through the kernel's strict conversions, and an unpaired surrogate
// becomes U+FFFD rather than an invalid sequence.
#include <optional>
#include <string>

#include "kernel/Current.h"
#include "kernel/Thread.h"
#include "kernel/Utf.h"
#include "ppc/codepages.h"

namespace {

// The bytes 0x80 to 0x9F of Windows-1252; 0 marks the five bytes the page leaves undefined.
constexpr char16_t kHigh1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::optional<unsigned char> to_1252(char16_t unit) {
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<unsigned char>(unit);
  for (int i = 0; i < 32; ++i)
    if (kHigh1252[i] != 0 && kHigh1252[i] == unit) return static_cast<unsigned char>(0x80 + i);
  return std::nullopt;
}

char16_t from_1252(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return kHigh1252[byte - 0x80] ? kHigh1252[byte - 0x80] : byte;
  return byte;
}

bool is_single_byte_page(UINT page) {
  return page == CP_ACP || page == CP_OEMCP || page == CP_WINDOWS_1252;
}

void fail(DWORD error) {
  if (auto* thread = ppc::kernel::current_thread_or_null()) thread->last_error = error;
}

std::u16string_view input_of(LPCWSTR wide, int length) {
  if (length < 0) {
    std::size_t n = 0;
    while (wide[n]) ++n;
    return {wide, n + 1};  // the terminator is converted too
  }
  return {wide, static_cast<std::size_t>(length)};
}

std::string_view input_of(const char* narrow, int length) {
  if (length < 0) {
    std::size_t n = 0;
    while (narrow[n]) ++n;
    return {narrow, n + 1};
  }
  return {narrow, static_cast<std::size_t>(length)};
}

// Copies the converted text out, or says how much room it needs.
template <typename Out, typename Text>
int deliver(const Text& text, Out* out, int size) {
  if (size == 0) return static_cast<int>(text.size());
  if (static_cast<std::size_t>(size) < text.size()) {
    fail(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<Out>(text[i]);
  return static_cast<int>(text.size());
}

}  // namespace

UINT GetACP() { return CP_WINDOWS_1252; }

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR wide, int wideLength, char* narrow,
                        int narrowSize, const char* defaultChar, BOOL* usedDefaultChar) {
  if (usedDefaultChar) *usedDefaultChar = FALSE;
  if (!wide || wideLength == 0 || wideLength < -1 || narrowSize < 0 ||
      (narrowSize > 0 && !narrow)) {
    fail(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::u16string_view input = input_of(wide, wideLength);
  std::string bytes;
  if (codePage == CP_UTF8) {
    if (auto strict = ppc::kernel::utf16_to_utf8(input)) {
      bytes = std::move(*strict);
    } else {
      bytes = ppc::kernel::utf16_to_utf8_lossy(input);
    }
  } else if (is_single_byte_page(codePage)) {
    const char fallback = defaultChar ? *defaultChar : '?';
    bytes.reserve(input.size());
    for (char16_t unit : input) {
      if (auto byte = to_1252(unit)) {
        bytes += static_cast<char>(*byte);
      } else {
        bytes += fallback;
        if (usedDefaultChar) *usedDefaultChar = TRUE;
      }
    }
  } else {
    fail(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return deliver(bytes, narrow, narrowSize);
}

int MultiByteToWideChar(UINT codePage, DWORD, const char* narrow, int narrowLength, LPWSTR wide,
                        int wideSize) {
  if (!narrow || narrowLength == 0 || narrowLength < -1 || wideSize < 0 ||
      (wideSize > 0 && !wide)) {
    fail(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string_view input = input_of(narrow, narrowLength);
  std::u16string units;
  if (codePage == CP_UTF8) {
    auto strict = ppc::kernel::utf8_to_utf16(input);
    if (!strict) {
      fail(ERROR_NO_UNICODE_TRANSLATION);
      return 0;
    }
    units = std::move(*strict);
  } else if (is_single_byte_page(codePage)) {
    units.reserve(input.size());
    for (char byte : input) units += from_1252(static_cast<unsigned char>(byte));
  } else {
    fail(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return deliver(units, wide, wideSize);
}
