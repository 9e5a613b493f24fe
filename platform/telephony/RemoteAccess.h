// The device's data connections, as remote access knows them: each has its phone-book entry
// name, the type and name of the device it runs over ("modem", "Cellular Line"), its state
// (being set up, connected, or dropped) and, once connected, the address the network gave it.
// A dropped connection stays listed until a program hangs it up, as remote access keeps a
// connection's handle until then. The remote access and socket functions read this model; the
// data-connection levers change it. Nothing is sent anywhere: the model is the whole network.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ppc::kernel {
class Trace;
}

namespace ppc::telephony {

enum class ConnectionState { Connecting, Connected, Disconnected };

struct DataConnection {
  std::uintptr_t handle = 0;
  std::u16string entry;
  std::u16string device_type;
  std::u16string device_name;
  ConnectionState state = ConnectionState::Connecting;
  std::uint32_t address = 0;  // IPv4, most significant byte first in the number; 0 until connected
};

// 127.0.0.1 as a number.
inline constexpr std::uint32_t kLoopbackAddress = 0x7F000001;

class RemoteAccess {
 public:
  explicit RemoteAccess(kernel::Trace& trace) : trace_(trace) {}

  // Listed in the order they were made.
  std::vector<DataConnection> connections() const;
  std::optional<DataConnection> find(std::uintptr_t handle) const;
  // The address of the first connected connection; null when none is connected.
  std::optional<std::uint32_t> own_address() const;

  // A connection comes up (address 0: the next one the network hands out) or starts being set
  // up. One with the same entry name is replaced. Returns the new connection.
  DataConnection connect(std::u16string entry, std::u16string device_name, std::uint32_t address);
  DataConnection start_connecting(std::u16string entry, std::u16string device_name);
  // The network drops the named connection (empty: every one). Returns how many dropped.
  int drop(const std::u16string& entry);
  // A program hangs the connection up: it is gone. False when the handle names none.
  bool hang_up(std::uintptr_t handle, unsigned process_id);

  // The socket library's users: WSAStartup counts up, WSACleanup down. Returns the count after
  // the change, or -1 when a cleanup finds none to end.
  int change_socket_users(unsigned process_id, int delta);
  bool socket_user(unsigned process_id) const;

  // The device type remote access reports for a device name.
  static std::u16string device_type_for(const std::u16string& device_name);

 private:
  DataConnection add(std::u16string entry, std::u16string device_name, ConnectionState state,
                     std::uint32_t address);

  kernel::Trace& trace_;
  // A hardware state lock: only the trace's is taken inside it (kernel/LockOrder.h).
  mutable std::mutex mutex_;
  std::vector<DataConnection> connections_;
  std::map<unsigned, int> socket_users_;
  std::uintptr_t next_handle_ = 0x5A00;
  std::uint32_t next_address_ = 0x0A400001;  // 10.64.0.1
};

// "a.b.c.d" for an address and back (null for text that is not four numbers 0..255).
std::string format_address(std::uint32_t address);
std::optional<std::uint32_t> parse_address(std::string_view text);

}  // namespace ppc::telephony
