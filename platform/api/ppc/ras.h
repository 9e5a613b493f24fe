// Remote access: the device's data connections (dial-up and cellular packet data), enumerated,
// asked for their state and hung up.
#pragma once

#include "ppc/types.h"

struct PpcRasConnection_;
using HRASCONN = PpcRasConnection_*;
using LPHRASCONN = HRASCONN*;

enum : DWORD {
  RAS_MaxEntryName = 20,
  RAS_MaxDeviceType = 16,
  RAS_MaxDeviceName = 128,
};

// Results of the remote access functions (0 is success).
enum : DWORD {
  ERROR_BUFFER_TOO_SMALL = 603,
  ERROR_INVALID_SIZE = 632,
};

// One connection of an enumeration. The handset's record is 52 bytes; here the handle is
// pointer-sized, so the record is larger: dwSize holds sizeof(RASCONN).
struct RASCONN {
  DWORD dwSize;
  HRASCONN hrasconn;
  WCHAR szEntryName[RAS_MaxEntryName + 1];
};
using LPRASCONN = RASCONN*;

// A connection's state: the set-up steps count up from 0; these two end it.
enum RASCONNSTATE : DWORD {
  RASCS_OpenPort = 0,
  RASCS_PortOpened = 1,
  RASCS_ConnectDevice = 2,
  RASCS_DeviceConnected = 3,
  RASCS_Authenticate = 5,
  RASCS_Authenticated = 14,
  RASCS_Connected = 0x2000,
  RASCS_Disconnected = 0x2001,
};

// A connection's status (304 bytes).
struct RASCONNSTATUS {
  DWORD dwSize;
  RASCONNSTATE rasconnstate;
  DWORD dwError;
  WCHAR szDeviceType[RAS_MaxDeviceType + 1];
  WCHAR szDeviceName[RAS_MaxDeviceName + 1];
};
using LPRASCONNSTATUS = RASCONNSTATUS*;

// The connections, in the order they were made, into `connections` (an array of *size bytes
// whose first record's dwSize is sizeof(RASCONN)). Sets *count to the number written. Too small
// a buffer: ERROR_BUFFER_TOO_SMALL with *size set to the bytes needed; a wrong dwSize:
// ERROR_INVALID_SIZE; null pointers: ERROR_INVALID_PARAMETER.
PPCAPI DWORD RasEnumConnections(LPRASCONN connections, LPDWORD size, LPDWORD count);
// The connection's state and device (dwSize must be sizeof(RASCONNSTATUS)); ERROR_INVALID_HANDLE
// for a handle that names no connection.
PPCAPI DWORD RasGetConnectStatus(HRASCONN connection, LPRASCONNSTATUS status);
// Ends the connection (also one still being set up) and releases its handle.
PPCAPI DWORD RasHangUp(HRASCONN connection);
