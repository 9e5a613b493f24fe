/*
 * Creates the access token and picks a presented one out of request headers. cookie_value and
 * bearer_token return views into the header they are given, so its storage must outlive the
 * result; that result can go straight to same_token. No function keeps state between calls.
 */
#include "WebAccess.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

namespace handset {

namespace {

constexpr std::size_t kTokenBytes = 32;

// Strips spaces and tabs only. A blank text gives an empty view, which also keeps the subtraction
// below from running on npos.
std::string_view trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::optional<std::string> make_access_token(std::string& error) {
  unsigned char bytes[kTokenBytes];
  std::size_t got = 0;
  // getrandom may return fewer bytes than asked for, so the loop goes on from where the last call
  // stopped.
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    // A signal interrupted the call before it delivered anything; that is no failure, so ask
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = std::string("cannot read the system's random source: ") + std::strerror(errno);
      return std::nullopt;
    }
    got += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char byte : bytes) {
    // High half first, so the byte 0xa7 becomes "a7" and 32 bytes give 64 digits.
    token += kHex[byte >> 4];
    token += kHex[byte & 15];
  }
  return token;
}

// An empty real token matches nothing, not even an empty presented one; without that test the two
// would compare equal.
bool same_token(std::string_view presented, std::string_view token) {
  // The length is no secret (every token has 64 digits); the digits are.
  if (token.empty() || presented.size() != token.size()) return false;
  // Differences are gathered over the whole length instead of stopping at the first. volatile
  // keeps the compiler from cutting the loop short once the result is known.
  volatile unsigned char differ = 0;
  for (std::size_t i = 0; i < token.size(); ++i)
    differ = differ | static_cast<unsigned char>(presented[i] ^ token[i]);
  return differ == 0;
}

std::optional<std::string_view> cookie_value(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    const std::size_t end = header.find(';');
    const std::string_view pair = trim(header.substr(0, end));
    // Move on before looking at the pair, so that a malformed one is skipped and the loop still
    // ends. Without a further ';' the rest is empty.
    header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
    const std::size_t eq = pair.find('=');
    // Names compare with case, and the first match wins. The split is at the first '=', so "a=b=c"
    // gives the value "b=c".
    if (eq != std::string_view::npos && trim(pair.substr(0, eq)) == name)
      return trim(pair.substr(eq + 1));
  }
  return std::nullopt;
}

std::optional<std::string_view> bearer_token(std::string_view header) {
  header = trim(header);
  constexpr std::string_view kScheme = "bearer ";
  // The header is already trimmed, so being longer than the scheme means that a non-blank
  // character follows and the returned token is not empty.
  if (header.size() <= kScheme.size()) return std::nullopt;
  // Setting bit 0x20 turns an ASCII capital into its small letter ('B' 0x42 becomes 'b' 0x62) and
  // leaves the space, 0x20, as it is, so "Bearer" and "BEARER" both match.
  for (std::size_t i = 0; i < kScheme.size(); ++i)
    if ((header[i] | 0x20) != kScheme[i]) return std::nullopt;
  return trim(header.substr(kScheme.size()));
}

}  // namespace handset
