// Remote access over the device's data connections, and the sockets' view of the device's own
// address.
#include <gtest/gtest.h>

#include <cstring>

#include "ppc/ras.h"
#include "ppc/winsock.h"
#include "support/TestDevice.h"
#include "telephony/RemoteAccessLevers.h"

namespace {

using ppc::kernel::Device;

// One connection as enumerate() reports it: the entry name comes from the RASCONN array, the other
// three fields from a separate status query on that entry's handle. The strings are owned copies,
// so a row stays usable after the call's buffers are gone.
struct Listed {
  std::u16string entry;
  RASCONNSTATE state;
  std::u16string device_type;
  std::u16string device_name;
};

std::vector<Listed> enumerate() {
  RASCONN buffer[20] = {};
  // The call reads the structure size from the first element only, so the other nineteen stay
  // zero. With more than 20 connections the call would fail its expectation and leave the count at
  // 0, giving an empty list.
  buffer[0].dwSize = sizeof(RASCONN);
  DWORD size = sizeof buffer, count = 0;
  EXPECT_EQ(RasEnumConnections(buffer, &size, &count), 0u);
  std::vector<Listed> out;
  for (DWORD i = 0; i < count; ++i) {
    RASCONNSTATUS status{};
    status.dwSize = sizeof status;
    EXPECT_EQ(RasGetConnectStatus(buffer[i].hrasconn, &status), 0u);
    out.push_back(
        {buffer[i].szEntryName, status.rasconnstate, status.szDeviceType, status.szDeviceName});
  }
  return out;
}

// Must run inside a simulated process, because it starts and cleans up the socket library itself.
// Each call is therefore balanced and leaves no startup count behind. A failed lookup gives an
// empty string, which matches none of the addresses the tests expect.
std::string own_address() {
  WSADATA data{};
  EXPECT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
  char name[512] = {};
  EXPECT_EQ(gethostname(name, sizeof name), 0);
  hostent* host = gethostbyname(name);
  std::string text;
  if (host) {
    in_addr address{};
    // The first list entry points at four raw bytes in network order, the form in_addr holds. The
    // text is copied into a std::string before WSACleanup, since both hostent and the inet_ntoa
    // result live in storage owned by the library.
    std::memcpy(&address, host->h_addr_list[0], 4);
    text = inet_ntoa(address);
  }
  EXPECT_EQ(WSACleanup(), 0);
  return text;
}

}  // namespace

TEST(RemoteAccess, ConnectionsAreListedInOrderWithTheirStateAndDevice) {
  auto device = ppc::test::make_device();
  std::string error;
  ASSERT_TRUE(ppc::telephony::connect_data(*device, u"Work dial-up", u"Hayes Modem", "", error));
  // Starting a connection leaves it in the middle of being set up, while connect_data above brings
  // one fully up, so a single list shows both states.
  ASSERT_TRUE(ppc::telephony::start_data_connection(*device, u"GPRS", u"Cellular Line", error));
  ppc::test::run_in_process(*device, [] {
    const auto listed = enumerate();
    EXPECT_EQ(listed.size(), 2u);
    // EXPECT_EQ does not stop the test, and ASSERT_EQ cannot be used in a lambda that returns a
    // value, so this guards the indexing below.
    if (listed.size() != 2) return DWORD{1};
    EXPECT_EQ(listed[0].entry, u"Work dial-up");
    EXPECT_EQ(listed[0].state, RASCS_Connected);
    EXPECT_EQ(listed[0].device_type, u"modem");
    EXPECT_EQ(listed[1].entry, u"GPRS");
    EXPECT_NE(listed[1].state, RASCS_Connected);
    EXPECT_NE(listed[1].state, RASCS_Disconnected);
    EXPECT_EQ(listed[1].device_name, u"Cellular Line");
    return DWORD{0};
  });
  // A dropped connection stays listed, disconnected, until it is hung up.
  EXPECT_EQ(ppc::telephony::drop_data_connection(*device, u"work DIAL-UP"), 1);
  ppc::test::run_in_process(*device, [] {
    const auto listed = enumerate();
    // The dropped entry keeps its place at index 0, and the drop found it although the name was
    // given in different letter case.
    EXPECT_EQ(listed.at(0).state, RASCS_Disconnected);
    return DWORD{0};
  });
}

TEST(RemoteAccess, HangingUpEndsTheConnectionAndIsTraced) {
  auto device = ppc::test::make_device();
  std::string error;
  ASSERT_TRUE(ppc::telephony::connect_data(*device, u"GPRS", u"Cellular Line", "", error));
  ppc::test::run_in_process(*device, [] {
    RASCONN buffer[4] = {};
    buffer[0].dwSize = sizeof(RASCONN);
    DWORD size = sizeof buffer, count = 0;
    EXPECT_EQ(RasEnumConnections(buffer, &size, &count), 0u);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(RasHangUp(buffer[0].hrasconn), 0u);
    // The first hang-up retires the handle, so both a second hang-up and a status query on it are
    // refused.
    EXPECT_EQ(RasHangUp(buffer[0].hrasconn), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    RASCONNSTATUS status{};
    status.dwSize = sizeof status;
    EXPECT_EQ(RasGetConnectStatus(buffer[0].hrasconn, &status),
              static_cast<DWORD>(ERROR_INVALID_HANDLE));
    return DWORD{0};
  });
  EXPECT_FALSE(ppc::telephony::data_connected(*device, u"GPRS"));
  const auto hangups = device->trace().events_of("ras.hangup");
  // Two hang-ups were attempted but only the one that succeeded is traced. This is an ASSERT
  // because the next lines read element 0.
  ASSERT_EQ(hangups.size(), 1u);
  EXPECT_EQ(hangups[0].field("entry"), "GPRS");
  EXPECT_EQ(hangups[0].field("device"), "Cellular Line");
}

TEST(RemoteAccess, EnumerationChecksSizesAndReportsWhatItNeeds) {
  auto device = ppc::test::make_device();
  std::string error;
  for (auto name : {u"A", u"B", u"C"})
    ASSERT_TRUE(ppc::telephony::connect_data(*device, name, u"Cellular Line", "", error));
  ppc::test::run_in_process(*device, [] {
    RASCONN buffer[2] = {};
    buffer[0].dwSize = sizeof(RASCONN);
    // The count starts at 7 so that the 0 checked below must have been written by the failing
    // call.
    DWORD size = sizeof buffer, count = 7;
    EXPECT_EQ(RasEnumConnections(buffer, &size, &count),
              static_cast<DWORD>(ERROR_BUFFER_TOO_SMALL));
    // The size is in bytes, not entries: three connections exist and the buffer holds two, so the
    // call asks for three structures' worth.
    EXPECT_EQ(size, 3 * sizeof(RASCONN));
    EXPECT_EQ(count, 0u);
    buffer[0].dwSize = 52;
    // The previous call overwrote size with what it needs, so it is set again. The buffer is still
    // too small for three entries, so the error below shows that dwSize is checked before the
    // room.
    size = sizeof buffer;
    EXPECT_EQ(RasEnumConnections(buffer, &size, &count), static_cast<DWORD>(ERROR_INVALID_SIZE));
    EXPECT_EQ(RasEnumConnections(buffer, nullptr, &count),
              static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    RASCONNSTATUS status{};
    status.dwSize = 300;
    // Both the handle and the size are wrong here, and the size error wins. The 300 is four bytes
    // short of the 304 pinned below.
    EXPECT_EQ(RasGetConnectStatus(nullptr, &status), static_cast<DWORD>(ERROR_INVALID_SIZE));
    EXPECT_EQ(sizeof(RASCONNSTATUS), 304u);
    return DWORD{0};
  });
}

TEST(RemoteAccess, LeversRefuseBadNamesAndAddresses) {
  auto device = ppc::test::make_device();
  std::string error;
  EXPECT_FALSE(ppc::telephony::connect_data(*device, u"", u"Cellular Line", "", error));
  EXPECT_FALSE(
      ppc::telephony::connect_data(*device, u"A name far too long for it", u"X", "", error));
  EXPECT_FALSE(ppc::telephony::connect_data(*device, u"GPRS", u"", "", error));
  // In order: too few parts, a part above 255, too many parts, letters, the all-zero address and
  // an empty part.
  for (const char* bad : {"10.0.0", "10.0.0.256", "10.0.0.1.2", "a.b.c.d", "0.0.0.0", "1..2.3"})
    EXPECT_FALSE(ppc::telephony::connect_data(*device, u"GPRS", u"Cellular Line", bad, error))
        << bad;
  EXPECT_TRUE(ppc::telephony::data_connections(*device).empty());
  EXPECT_EQ(ppc::telephony::drop_data_connection(*device, u""), 0);
}

TEST(Sockets, TheOwnAddressIsLoopbackUntilAConnectionIsUp) {
  auto device = ppc::test::make_device();
  std::string address;
  ppc::test::run_in_process(*device, [&] {
    address = own_address();
    return DWORD{0};
  });
  EXPECT_EQ(address, "127.0.0.1");
  std::string error;
  // Connecting the same entry later in the test completes this one, and only then does the
  // device's own address change.
  ASSERT_TRUE(ppc::telephony::start_data_connection(*device, u"GPRS", u"Cellular Line", error));
  ppc::test::run_in_process(*device, [&] {
    address = own_address();
    return DWORD{0};
  });
  EXPECT_EQ(address, "127.0.0.1");  // still being set up
  ASSERT_TRUE(
      ppc::telephony::connect_data(*device, u"GPRS", u"Cellular Line", "10.20.30.40", error));
  ppc::test::run_in_process(*device, [&] {
    address = own_address();
    return DWORD{0};
  });
  EXPECT_EQ(address, "10.20.30.40");
  // Dropping is enough to bring loopback back; no hang-up is needed.
  ppc::telephony::drop_data_connection(*device, u"GPRS");
  ppc::test::run_in_process(*device, [&] {
    address = own_address();
    return DWORD{0};
  });
  EXPECT_EQ(address, "127.0.0.1");
}

TEST(Sockets, TheLibraryMustBeStartedAndNamesAreLookedUpOnlyOnTheDevice) {
  auto device = ppc::test::make_device();
  ppc::test::run_in_process(*device, [] {
    char name[64] = {};
    EXPECT_EQ(gethostname(name, sizeof name), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
    WSADATA data{};
    // WSAStartup returns its error directly. The refused start is not counted: after the one good
    // start below, the first cleanup succeeds and the second fails.
    EXPECT_EQ(WSAStartup(MAKEWORD(1, 0), &data), WSAVERNOTSUPPORTED);
    EXPECT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
    EXPECT_EQ(data.wVersion, MAKEWORD(1, 1));
    EXPECT_EQ(gethostname(name, sizeof name), 0);
    EXPECT_STREQ(name, "Mobra");  // the default image's device name
    // "Mobra" needs six bytes with its terminator, so a buffer of five is one short.
    EXPECT_EQ(gethostname(name, 5), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
    EXPECT_EQ(gethostbyname("www.example.com"), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
    hostent* local = gethostbyname("LOCALHOST");
    EXPECT_NE(local, nullptr);
    if (local) {
      EXPECT_EQ(static_cast<unsigned char>(local->h_addr_list[0][0]), 127);
    }
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
    return DWORD{0};
  });
}
