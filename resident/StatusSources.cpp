/*
 * Answers yes-or-no questions about the device by asking the registry, Winsock and remote access
 * afresh on each call. A source that cannot be read counts as a no. The cellular check first
 * requires a real network address, then walks the connection list; hanging up walks the same list
 * without that check. Both walks get a heap buffer from one helper and must free it, and both stop
 * at the first connected entry.
 */
#include "StatusSources.h"

#include <cstdlib>

#include "ppc/ras.h"
#include "ppc/registry.h"
#include "ppc/winsock.h"

namespace {

// The enumeration buffer holds this many connections; no more are ever looked at.
constexpr DWORD kMaxConnections = 20;
// A stored value longer than this makes the query fail, so that alarm counts as not set.
constexpr DWORD kAlarmFlagsBytes = 20;
constexpr DWORD kPasswordRoom = 1024;
constexpr char kLoopback[] = "127.0.0.1";

// A case-sensitive search that tries each start position in turn. The inner loop cannot run past
// the name, because its terminator matches no letter of the word. An empty name gives false.
bool ContainsCellular(const WCHAR* deviceName) {
  static const WCHAR kCellular[] = u"Cellular";
  for (const WCHAR* start = deviceName; *start; ++start) {
    int i = 0;
    while (kCellular[i] && start[i] == kCellular[i]) ++i;
    if (!kCellular[i]) return true;
  }
  return false;
}

bool SameText(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

// The connections as remote access lists them; `count` is never more than kMaxConnections.
// Null when the buffer cannot be had.
RASCONN* EnumerateConnections(DWORD& count) {
  // Stays 0 if the enumeration fails, so callers loop over nothing but still have a buffer to
  // free.
  count = 0;
  auto* buffer = static_cast<RASCONN*>(std::calloc(kMaxConnections, sizeof(RASCONN)));
  if (!buffer) return nullptr;
  // Remote access requires the structure size in the first entry before the call.
  buffer[0].dwSize = sizeof(RASCONN);
  DWORD size = kMaxConnections * sizeof(RASCONN);
  DWORD returned = 0;
  if (RasEnumConnections(buffer, &size, &returned) == 0)
    count = returned < kMaxConnections ? returned : kMaxConnections;
  return buffer;
}

RASCONNSTATUS StatusOf(HRASCONN connection) {
  RASCONNSTATUS status = {};
  status.dwSize = sizeof status;
  RasGetConnectStatus(connection, &status);
  return status;
}

}  // namespace

bool PollAlarm() {
  static const WCHAR* const kClockKeys[] = {u"Software\\Microsoft\\Clock\\0",
                                            u"Software\\Microsoft\\Clock\\1",
                                            u"Software\\Microsoft\\Clock\\2"};
  for (const WCHAR* path : kClockKeys) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
    BYTE flags[kAlarmFlagsBytes] = {};
    DWORD size = sizeof flags;
    DWORD type = 0;
    const LONG read = RegQueryValueExW(key, u"AlarmFlags", nullptr, &type, flags, &size);
    RegCloseKey(key);
    // Only the first byte decides, and the first enabled alarm ends the search.
    if (read == ERROR_SUCCESS && flags[0] != 0) return true;
  }
  return false;
}

bool HasRealAddress() {
  WSADATA data = {};
  if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return false;
  char name[512] = {};
  gethostname(name, sizeof name);
  hostent* host = gethostbyname(name);
  // Every return after a successful WSAStartup needs its own WSACleanup, this early one included.
  if (!host || !host->h_addr_list || !host->h_addr_list[0]) {
    WSACleanup();
    return false;
  }
  in_addr address = {};
  const char* first = host->h_addr_list[0];
  BYTE* bytes = reinterpret_cast<BYTE*>(&address);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<BYTE>(first[i]);
  const bool real = !SameText(inet_ntoa(address), kLoopback);
  WSACleanup();
  return real;
}

bool PollCellularData() {
  if (!HasRealAddress()) return false;
  DWORD count = 0;
  RASCONN* connections = EnumerateConnections(count);
  if (!connections) return false;
  bool cellular = false;
  for (DWORD i = 0; i < count; ++i) {
    const RASCONNSTATUS status = StatusOf(connections[i].hrasconn);
    if (status.rasconnstate == RASCS_Connected) {
      cellular = ContainsCellular(status.szDeviceName);
      // The first connected entry settles the answer: a connected non-cellular one listed ahead of
      // a cellular one gives false.
      break;
    }
  }
  std::free(connections);
  return cellular;
}

void HangUpCellularData() {
  DWORD count = 0;
  RASCONN* connections = EnumerateConnections(count);
  if (!connections) return;
  for (DWORD i = 0; i < count; ++i) {
    const RASCONNSTATUS status = StatusOf(connections[i].hrasconn);
    if (status.rasconnstate == RASCS_Connected) {
      if (ContainsCellular(status.szDeviceName)) RasHangUp(connections[i].hrasconn);
      // Entries after the first connected one are left alone. For a list of dialling, connected
      // cellular, dialling, the first two are hung up and the third stays.
      break;
    }
    // A connection still being set up goes too.
    if (status.rasconnstate != RASCS_Disconnected) RasHangUp(connections[i].hrasconn);
  }
  std::free(connections);
}

bool MessengerPasswordStored() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Microsoft\\MessengerService", 0, KEY_READ,
                    &key) != ERROR_SUCCESS)
    return false;
  // Only whether the value is there and fits is asked; the password itself is never read.
  DWORD size = kPasswordRoom;
  DWORD type = 0;
  const LONG read =
      RegQueryValueExW(key, u"PasswordMSN Messenger Service", nullptr, &type, nullptr, &size);
  RegCloseKey(key);
  // Without a data buffer the query succeeds whatever the size, so the limit is checked here: 1024
  // bytes passes, 1025 does not.
  return read == ERROR_SUCCESS && size <= kPasswordRoom;
}
