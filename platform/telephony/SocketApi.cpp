// Sockets: the library's start and end per process, the device's own name and address.
#include <cctype>
#include <cstring>
#include <string>

#include "kernel/Current.h"
#include "kernel/Device.h"
#include "kernel/Process.h"
#include "kernel/Trace.h"
#include "ppc/registry.h"
#include "ppc/winsock.h"
#include "telephony/RemoteAccess.h"

namespace {

using ppc::telephony::RemoteAccess;

constexpr WORD kLibraryVersion = MAKEWORD(1, 1);
constexpr WORD kHighestVersion = MAKEWORD(2, 2);
constexpr char kDefaultHostName[] = "PocketPC";

// What gethostbyname and inet_ntoa hand out: the calling thread's own storage.
struct HostRecord {
  char name[256];
  BYTE address[4];
  char* address_list[2];
  char* aliases[1];
  // Its pointers lead to the members above, so a copied record would still point into the old one.
  hostent host;
};
thread_local HostRecord host_record;
thread_local char address_text[16];

RemoteAccess& remote_access() { return ppc::kernel::current_device().remote_access(); }
unsigned process_id() { return ppc::kernel::current_process().id(); }

bool started() {
  if (remote_access().socket_user(process_id())) return true;
  ppc::kernel::set_last_error(WSANOTINITIALISED);
  return false;
}

// HKLM\Ident "Name", as set in the owner's device settings; a default when it is missing.
std::string device_name() {
  HKEY key = nullptr;
  std::string name = kDefaultHostName;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Ident", 0, KEY_READ, &key) != ERROR_SUCCESS) return name;
  WCHAR text[64] = {};
  DWORD type = 0;
  // One WCHAR of the zeroed buffer is held back, so the text stays terminated even when the stored
  // value has no null. A value of more than 63 units makes the query fail, and the default name
  // stays.
  DWORD size = sizeof text - sizeof(WCHAR);
  if (RegQueryValueExW(key, u"Name", nullptr, &type, reinterpret_cast<LPBYTE>(text), &size) ==
          ERROR_SUCCESS &&
      type == REG_SZ && text[0]) {
    const std::string utf8 = ppc::kernel::to_utf8(text);
    if (!utf8.empty()) name = utf8;
  }
  RegCloseKey(key);
  return name;
}

// Compares byte by byte. The casts matter because tolower is undefined for negative values, which
// the UTF-8 bytes of a device name can give where char is signed.
bool same_name(const char* a, const std::string& b) {
  if (std::strlen(a) != b.size()) return false;
  for (std::size_t i = 0; i < b.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Fills the calling thread's record anew, so a result holds until the same thread looks up another
// name. The first part of `address` is its highest byte: 0x7F000001 is stored as 127, 0, 0, 1, the
// network order used in h_addr_list.
hostent* host_of(const std::string& name, std::uint32_t address) {
  HostRecord& r = host_record;
  std::memset(&r, 0, sizeof r);
  std::strncpy(r.name, name.c_str(), sizeof r.name - 1);
  r.address[0] = static_cast<BYTE>(address >> 24);
  r.address[1] = static_cast<BYTE>(address >> 16);
  r.address[2] = static_cast<BYTE>(address >> 8);
  r.address[3] = static_cast<BYTE>(address);
  r.address_list[0] = reinterpret_cast<char*>(r.address);
  r.address_list[1] = nullptr;
  r.aliases[0] = nullptr;
  r.host.h_name = r.name;
  r.host.h_aliases = r.aliases;
  r.host.h_addrtype = AF_INET;
  r.host.h_length = 4;
  r.host.h_addr_list = r.address_list;
  return &r.host;
}

}  // namespace

int WSAStartup(WORD versionRequested, LPWSADATA data) {
  ppc::kernel::checkpoint();
  if (!data) return WSAEFAULT;
  const BYTE major = versionRequested & 0xFF;
  const BYTE minor = versionRequested >> 8;
  // The record is filled before the version test, so a caller refused with WSAVERNOTSUPPORTED can
  // still read which versions are offered.
  std::memset(data, 0, sizeof *data);
  data->wVersion = kLibraryVersion;
  data->wHighVersion = kHighestVersion;
  std::strcpy(data->szDescription, "Sockets 1.1 of the simulated handset");
  std::strcpy(data->szSystemStatus, "Running");
  data->iMaxSockets = 64;
  data->iMaxUdpDg = 1472;
  // Version 1.0 is refused; 1.1 and anything higher, such as 2.2, is accepted and gets 1.1. Only
  // accepted starts are counted, so a refused one needs no WSACleanup.
  if (major < 1 || (major == 1 && minor < 1)) return WSAVERNOTSUPPORTED;
  remote_access().change_socket_users(process_id(), +1);
  return 0;
}

int WSACleanup() {
  ppc::kernel::checkpoint();
  // A negative result means that this process had no start left to undo.
  if (remote_access().change_socket_users(process_id(), -1) < 0) {
    ppc::kernel::set_last_error(WSANOTINITIALISED);
    return SOCKET_ERROR;
  }
  return 0;
}

int WSAGetLastError() { return static_cast<int>(ppc::kernel::last_error()); }

int gethostname(char* name, int length) {
  ppc::kernel::checkpoint();
  if (!started()) return SOCKET_ERROR;
  const std::string own = device_name();
  // The terminator must fit too: PocketPC has 8 characters and needs a length of at least 9.
  if (!name || length <= 0 || own.size() + 1 > static_cast<std::size_t>(length)) {
    ppc::kernel::set_last_error(WSAEFAULT);
    return SOCKET_ERROR;
  }
  std::memcpy(name, own.c_str(), own.size() + 1);
  return 0;
}

hostent* gethostbyname(const char* name) {
  ppc::kernel::checkpoint();
  if (!started()) return nullptr;
  if (!name) {
    ppc::kernel::set_last_error(WSAEFAULT);
    return nullptr;
  }
  const std::string own = device_name();
  if (name[0] == 0 || same_name(name, own)) {
    // An empty name asks for the device itself. When it has no address of its own, loopback is the
    // answer, so the lookup still succeeds.
    const auto address = remote_access().own_address();
    return host_of(own, address.value_or(ppc::telephony::kLoopbackAddress));
  }
  if (same_name(name, "localhost")) return host_of("localhost", ppc::telephony::kLoopbackAddress);
  // Dotted text is converted directly. Other host names are not looked up, so whatever is left
  // ends as WSAHOST_NOT_FOUND.
  if (const auto numeric = ppc::telephony::parse_address(name)) return host_of(name, *numeric);
  ppc::kernel::set_last_error(WSAHOST_NOT_FOUND);
  return nullptr;
}

char* inet_ntoa(in_addr address) {
  const auto& b = address.S_un.S_un_b;
  const std::string text = std::to_string(b.s_b1) + "." + std::to_string(b.s_b2) + "." +
                           std::to_string(b.s_b3) + "." + std::to_string(b.s_b4);
  std::strncpy(address_text, text.c_str(), sizeof address_text - 1);
  address_text[sizeof address_text - 1] = 0;
  return address_text;
}
