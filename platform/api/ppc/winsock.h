// Sockets 1.1, as much as a program needs to learn the device's own name and address. The
// device's address is the loopback address until a data connection is up, then the address
// the network gave that connection. Names other than the device's own, "localhost" and dotted
// numbers are not found: nothing is looked up or sent anywhere.
#pragma once

// The host C library has functions and records of the same names. Its headers come first, so
// that a later include of them changes nothing; then the names below are this platform's
// (the exported symbols carry a prefix and never stand in for the host library's).
#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include "ppc/types.h"

// AF_INET (2) comes from the host's headers, with the same value.
#define hostent PpcHostEnt
#define in_addr PpcInAddr
#define gethostname PpcGetHostName
#define gethostbyname PpcGetHostByName
#define inet_ntoa PpcInetNtoa

enum : int {
  WSADESCRIPTION_LEN = 256,
  WSASYS_STATUS_LEN = 128,
  SOCKET_ERROR = -1,
};

// WSAGetLastError values.
enum : int {
  WSAEFAULT = 10014,
  WSAEINVAL = 10022,
  WSASYSNOTREADY = 10091,
  WSAVERNOTSUPPORTED = 10092,
  WSANOTINITIALISED = 10093,
  WSAHOST_NOT_FOUND = 11001,
};

struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
};
using LPWSADATA = WSADATA*;

// An IPv4 address in network byte order (the first number of "a.b.c.d" in the lowest byte).
struct in_addr {
  union {
    struct {
      BYTE s_b1, s_b2, s_b3, s_b4;
    } S_un_b;
    DWORD S_addr;
  } S_un;
};

struct hostent {
  char* h_name;
  char** h_aliases;
  short h_addrtype;
  short h_length;
  char** h_addr_list;  // null-terminated list of h_length-byte addresses
};

#ifndef MAKEWORD
#define MAKEWORD(low, high) \
  (static_cast<WORD>((static_cast<BYTE>(low)) | (static_cast<WORD>(static_cast<BYTE>(high)) << 8)))
#endif

// Starts the library for the calling process (a request for 1.1 or later is accepted; the
// library speaks 1.1). Returns 0, or WSAVERNOTSUPPORTED for an older request, WSAEFAULT for a
// null record. Every successful start needs its WSACleanup.
PPCAPI int WSAStartup(WORD versionRequested, LPWSADATA data);
PPCAPI int WSACleanup();
PPCAPI int WSAGetLastError();

// The device's name (HKLM\Ident "Name"). SOCKET_ERROR with WSAEFAULT when it does not fit
// with its terminator, WSANOTINITIALISED before WSAStartup.
PPCAPI int gethostname(char* name, int length);
// The host record of a name, valid until the calling thread's next call; null with
// WSAHOST_NOT_FOUND for a name that is not known here.
PPCAPI hostent* gethostbyname(const char* name);
// "a.b.c.d", in a buffer of the calling thread valid until its next call.
PPCAPI char* inet_ntoa(in_addr address);
