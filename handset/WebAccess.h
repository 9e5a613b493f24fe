// Who may use the web screen when it listens beyond loopback: whoever shows the access token the
// simulator printed when it started. A browser brings it once in the address (`/?token=...`) and
// from then on in a cookie; a script sends `Authorization: Bearer ...`.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace handset {

// A new token: 32 bytes from the system's random source, as 64 hex digits. Null with `error`
// when the source fails.
std::optional<std::string> make_access_token(std::string& error);

// Compares a presented token with the real one in time that does not depend on where they
// differ, so that the answer's timing gives nothing away.
bool same_token(std::string_view presented, std::string_view token);

// The value of cookie `name` in a Cookie header ("a=1; b=2"); null when it has none.
std::optional<std::string_view> cookie_value(std::string_view header, std::string_view name);

// The token of an "Authorization: Bearer TOKEN" header; null for any other header.
std::optional<std::string_view> bearer_token(std::string_view header);

}  // namespace handset
