/*
 * Keeps the list of data connections and a count of socket users per process, both behind one
 * mutex. connect and start_connecting share add, which gives out handles and addresses; drop marks
 * connections as disconnected but leaves them listed, and hang_up takes them out. Readers get
 * copies, so nothing outside refers into the list once the lock is released. Changes to
 * connections are likewise copied under the lock and traced after it. Two free functions convert
 * IPv4 addresses to dotted text and back.
 */
#include "telephony/RemoteAccess.h"

#include <algorithm>

#include "kernel/CaseFold.h"
#include "kernel/Trace.h"

namespace ppc::telephony {

namespace {

const char* state_name(ConnectionState state) {
  switch (state) {
    case ConnectionState::Connecting: return "connecting";
    case ConnectionState::Connected: return "connected";
    case ConnectionState::Disconnected: return "disconnected";
  }
  return "";
}

// Tries each stretch of text as long as part: in "PC USB Port", "USB" matches at i = 3.
bool contains_folded(const std::u16string& text, std::u16string_view part) {
  if (part.size() > text.size()) return false;
  for (std::size_t i = 0; i + part.size() <= text.size(); ++i)
    if (kernel::equal_folded(std::u16string_view(text).substr(i, part.size()), part)) return true;
  return false;
}

}  // namespace

std::vector<DataConnection> RemoteAccess::connections() const {
  std::lock_guard lock(mutex_);
  return connections_;
}

std::optional<DataConnection> RemoteAccess::find(std::uintptr_t handle) const {
  std::lock_guard lock(mutex_);
  for (const auto& c : connections_)
    if (c.handle == handle) return c;
  return std::nullopt;
}

std::optional<std::uint32_t> RemoteAccess::own_address() const {
  std::lock_guard lock(mutex_);
  for (const auto& c : connections_)
    if (c.state == ConnectionState::Connected) return c.address;
  return std::nullopt;
}

std::u16string RemoteAccess::device_type_for(const std::u16string& device_name) {
  // The order matters when a name fits more than one test: "USB VPN" is "vpn" because this test
  // comes first. A name that fits none is a "modem".
  if (contains_folded(device_name, u"VPN")) return u"vpn";
  if (contains_folded(device_name, u"Serial") || contains_folded(device_name, u"USB") ||
      contains_folded(device_name, u"Cable"))
    return u"direct";
  return u"modem";
}

DataConnection RemoteAccess::add(std::u16string entry, std::u16string device_name,
                                 ConnectionState state, std::uint32_t address) {
  DataConnection connection;
  {
    std::lock_guard lock(mutex_);
    // Must run before entry is moved from below. The replacement gets a new handle, so the old one
    // is no longer found, and it goes to the end of the list, which can change the connection
    // own_address picks first.
    std::erase_if(connections_,
                  [&](const DataConnection& c) { return kernel::equal_folded(c.entry, entry); });
    connection.handle = next_handle_++;
    connection.entry = std::move(entry);
    connection.device_type = device_type_for(device_name);
    connection.device_name = std::move(device_name);
    connection.state = state;
    if (state == ConnectionState::Connected)
      connection.address = address ? address : next_address_++;
    connections_.push_back(connection);
  }
  std::vector<std::pair<std::string, std::string>> fields = {
      {"entry", kernel::to_utf8(connection.entry)},
      {"device", kernel::to_utf8(connection.device_name)},
      {"state", state_name(state)}};
  // Address 0 means none, so the field is left out of the trace.
  if (connection.address) fields.emplace_back("address", format_address(connection.address));
  trace_.record("ras.connection", std::move(fields));
  return connection;
}

DataConnection RemoteAccess::connect(std::u16string entry, std::u16string device_name,
                                     std::uint32_t address) {
  return add(std::move(entry), std::move(device_name), ConnectionState::Connected, address);
}

DataConnection RemoteAccess::start_connecting(std::u16string entry, std::u16string device_name) {
  return add(std::move(entry), std::move(device_name), ConnectionState::Connecting, 0);
}

int RemoteAccess::drop(const std::u16string& entry) {
  std::vector<DataConnection> dropped;
  {
    std::lock_guard lock(mutex_);
    for (auto& c : connections_) {
      if (!entry.empty() && !kernel::equal_folded(c.entry, entry)) continue;
      // One that is already disconnected is passed over, so it is neither counted nor traced a
      // second time.
      if (c.state == ConnectionState::Disconnected) continue;
      c.state = ConnectionState::Disconnected;
      c.address = 0;
      dropped.push_back(c);
    }
  }
  for (const auto& c : dropped)
    trace_.record("ras.connection", {{"entry", kernel::to_utf8(c.entry)},
                                     {"device", kernel::to_utf8(c.device_name)},
                                     {"state", "disconnected"}});
  return static_cast<int>(dropped.size());
}

bool RemoteAccess::hang_up(std::uintptr_t handle, unsigned process_id) {
  std::optional<DataConnection> gone;
  {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(connections_.begin(), connections_.end(),
                           [&](const DataConnection& c) { return c.handle == handle; });
    if (it == connections_.end()) return false;
    // Copied before the erase makes the iterator invalid. The trace below therefore shows the
    // state the connection had before the hang-up, such as "disconnected" after an earlier drop.
    gone = *it;
    connections_.erase(it);
  }
  trace_.record("ras.hangup", {{"entry", kernel::to_utf8(gone->entry)},
                               {"device", kernel::to_utf8(gone->device_name)},
                               {"state", state_name(gone->state)},
                               {"pid", std::to_string(process_id)}});
  return true;
}

int RemoteAccess::change_socket_users(unsigned process_id, int delta) {
  std::lock_guard lock(mutex_);
  // The lookup creates a count of 0 for a process not seen before, and that entry stays even if
  // the change is refused. This is why socket_user tests for more than 0 and not just for an
  // entry.
  int& users = socket_users_[process_id];
  // Tested before the count is changed: with 0 users and a delta of -1 the result is -1 and the
  // count stays 0.
  if (users + delta < 0) return -1;
  users += delta;
  return users;
}

bool RemoteAccess::socket_user(unsigned process_id) const {
  std::lock_guard lock(mutex_);
  auto it = socket_users_.find(process_id);
  return it != socket_users_.end() && it->second > 0;
}

std::string format_address(std::uint32_t address) {
  // Takes the bytes from the top down: 0x0A400001 gives 10, 64, 0 and 1.
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

std::optional<std::uint32_t> parse_address(std::string_view text) {
  std::uint32_t address = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (text.empty() || text.front() != '.') return std::nullopt;
      text.remove_prefix(1);
    }
    std::size_t digits = 0;
    unsigned value = 0;
    // Reads up to four digits so that a part that is too long shows up as digits == 4 and is
    // refused below. The value stays at 9999 or less, so it cannot overflow. Leading zeros do not
    // mean octal: "010" is 10.
    while (digits < text.size() && digits < 4 && text[digits] >= '0' && text[digits] <= '9')
      value = value * 10 + static_cast<unsigned>(text[digits++] - '0');
    if (digits == 0 || digits > 3 || value > 255) return std::nullopt;
    text.remove_prefix(digits);
    address = address << 8 | value;
  }
  // Text left after the fourth part is refused, as in "1.2.3.4.5" or an address with a space
  // behind it.
  if (!text.empty()) return std::nullopt;
  return address;
}

}  // namespace ppc::telephony
