// The telephony API (level 2.0): line devices, opening a line, call forwarding and the address
// status that reports it. Requests that go to the network (lineForward) answer at once with a
// request id and later with LINE_REPLY to the application's callback.
//
// An application starts with lineInitializeEx. With LINEINITIALIZEEXOPTION_USEHIDDENWINDOW (the
// only option offered) the platform creates a hidden window on the calling thread and calls the
// callback from it, so the callback runs while that thread dispatches its messages. LINE_REPLY
// carries the callback instance given to lineOpen for the line the request was made on, the
// request id in param1 and the result (0 or a negative LINEERR_ code) in param2.
//
// Variable-size records (LINEDEVCAPS, LINEADDRESSSTATUS, LINEFORWARDLIST) follow the needed-size
// protocol: dwTotalSize is what the caller allocated; the platform fills what fits, sets
// dwNeededSize to what the whole record takes and dwUsedSize to what it wrote. Offsets of the
// variable parts count from the start of the record that holds them.
#pragma once

#include "ppc/types.h"

using HLINEAPP = DWORD;
using HLINE = DWORD;
using HCALL = DWORD;
using LPHLINEAPP = HLINEAPP*;
using LPHLINE = HLINE*;
using LPHCALL = HCALL*;

using LINECALLBACK = void (*)(DWORD hDevice, DWORD dwMessage, DWORD_PTR dwInstance,
                              DWORD_PTR dwParam1, DWORD_PTR dwParam2, DWORD_PTR dwParam3);

// Result codes: 0 success, a positive request id for asynchronous requests, or one of these.
enum : LONG {
  LINEERR_ALLOCATED = static_cast<LONG>(0x80000001u),
  LINEERR_BADDEVICEID = static_cast<LONG>(0x80000002u),
  LINEERR_INCOMPATIBLEAPIVERSION = static_cast<LONG>(0x8000000Cu),
  LINEERR_INCOMPATIBLEEXTVERSION = static_cast<LONG>(0x8000000Du),
  LINEERR_INVALADDRESS = static_cast<LONG>(0x80000010u),
  LINEERR_INVALADDRESSID = static_cast<LONG>(0x80000011u),
  LINEERR_INVALAPPHANDLE = static_cast<LONG>(0x80000014u),
  LINEERR_INVALAPPNAME = static_cast<LONG>(0x80000015u),
  LINEERR_INVALCALLPRIVILEGE = static_cast<LONG>(0x8000001Au),
  LINEERR_INVALLINEHANDLE = static_cast<LONG>(0x8000002Bu),
  LINEERR_INVALMEDIAMODE = static_cast<LONG>(0x8000002Fu),
  LINEERR_INVALPARAM = static_cast<LONG>(0x80000032u),
  LINEERR_INVALPOINTER = static_cast<LONG>(0x80000035u),
  LINEERR_NODEVICE = static_cast<LONG>(0x80000042u),
  LINEERR_NOMEM = static_cast<LONG>(0x80000044u),
  LINEERR_OPERATIONFAILED = static_cast<LONG>(0x80000048u),
  LINEERR_OPERATIONUNAVAIL = static_cast<LONG>(0x80000049u),
  LINEERR_RESOURCEUNAVAIL = static_cast<LONG>(0x8000004Bu),
  LINEERR_STRUCTURETOOSMALL = static_cast<LONG>(0x8000004Du),
  LINEERR_UNINITIALIZED = static_cast<LONG>(0x80000050u),
};

// Callback messages.
enum : DWORD {
  LINE_ADDRESSSTATE = 0,
  LINE_CLOSE = 3,
  LINE_LINEDEVSTATE = 8,
  LINE_REPLY = 12,
};

enum : DWORD {
  LINEINITIALIZEEXOPTION_USEHIDDENWINDOW = 0x00000001u,
  LINEINITIALIZEEXOPTION_USEEVENT = 0x00000002u,
  LINEINITIALIZEEXOPTION_USECOMPLETIONPORT = 0x00000003u,
};

enum : DWORD {
  LINECALLPRIVILEGE_NONE = 0x00000001u,
  LINECALLPRIVILEGE_MONITOR = 0x00000002u,
  LINECALLPRIVILEGE_OWNER = 0x00000004u,
};

enum : DWORD {
  LINEMEDIAMODE_UNKNOWN = 0x00000002u,
  LINEMEDIAMODE_INTERACTIVEVOICE = 0x00000004u,
  LINEMEDIAMODE_AUTOMATEDVOICE = 0x00000008u,
  LINEMEDIAMODE_DATAMODEM = 0x00000010u,
};

enum : DWORD {
  LINEFORWARDMODE_UNCOND = 0x00000001u,
  LINEFORWARDMODE_BUSY = 0x00000010u,
  LINEFORWARDMODE_NOANSW = 0x00000100u,
  LINEFORWARDMODE_BUSYNA = 0x00001000u,
};

enum : DWORD { STRINGFORMAT_UNICODE = 0x00000002u };

// The record lineInitializeEx takes: 24 bytes, the handset's layout. dwEvent and
// dwCompletionKey belong to the options this platform does not offer and are written 0.
struct LINEINITIALIZEEXPARAMS {
  DWORD dwTotalSize;
  DWORD dwNeededSize;
  DWORD dwUsedSize;
  DWORD dwOptions;
  DWORD dwEvent;
  DWORD dwCompletionKey;
};
using LPLINEINITIALIZEEXPARAMS = LINEINITIALIZEEXPARAMS*;

struct LINEEXTENSIONID {
  DWORD dwExtensionID0;
  DWORD dwExtensionID1;
  DWORD dwExtensionID2;
  DWORD dwExtensionID3;
};
using LPLINEEXTENSIONID = LINEEXTENSIONID*;

struct LINEDIALPARAMS {
  DWORD dwDialPause;
  DWORD dwDialSpeed;
  DWORD dwDigitDuration;
  DWORD dwWaitForDialtone;
};

struct LINEGUID {
  BYTE bytes[16];
};

// A line device's capabilities: a fixed part of 292 bytes; the line name (UTF-16, with its
// terminator counted in dwLineNameSize) follows at dwLineNameOffset.
struct LINEDEVCAPS {
  DWORD dwTotalSize;
  DWORD dwNeededSize;
  DWORD dwUsedSize;
  DWORD dwProviderInfoSize;
  DWORD dwProviderInfoOffset;
  DWORD dwSwitchInfoSize;
  DWORD dwSwitchInfoOffset;
  DWORD dwPermanentLineID;
  DWORD dwLineNameSize;
  DWORD dwLineNameOffset;
  DWORD dwStringFormat;
  DWORD dwAddressModes;
  DWORD dwNumAddresses;
  DWORD dwBearerModes;
  DWORD dwMaxRate;
  DWORD dwMediaModes;
  DWORD dwGenerateToneModes;
  DWORD dwGenerateToneMaxNumFreq;
  DWORD dwGenerateDigitModes;
  DWORD dwMonitorToneMaxNumFreq;
  DWORD dwMonitorToneMaxNumEntries;
  DWORD dwMonitorDigitModes;
  DWORD dwGatherDigitsMinTimeout;
  DWORD dwGatherDigitsMaxTimeout;
  DWORD dwMedCtlDigitMaxListSize;
  DWORD dwMedCtlMediaMaxListSize;
  DWORD dwMedCtlToneMaxListSize;
  DWORD dwMedCtlCallStateMaxListSize;
  DWORD dwDevCapFlags;
  DWORD dwMaxNumActiveCalls;
  DWORD dwAnswerMode;
  DWORD dwRingModes;
  DWORD dwLineStates;
  DWORD dwUUIAcceptSize;
  DWORD dwUUIAnswerSize;
  DWORD dwUUIMakeCallSize;
  DWORD dwUUIDropSize;
  DWORD dwUUISendUserUserInfoSize;
  DWORD dwUUICallInfoSize;
  LINEDIALPARAMS MinDialParams;
  LINEDIALPARAMS MaxDialParams;
  LINEDIALPARAMS DefaultDialParams;
  DWORD dwNumTerminals;
  DWORD dwTerminalCapsSize;
  DWORD dwTerminalCapsOffset;
  DWORD dwTerminalTextEntrySize;
  DWORD dwTerminalTextSize;
  DWORD dwTerminalTextOffset;
  DWORD dwDevSpecificSize;
  DWORD dwDevSpecificOffset;
  DWORD dwLineFeatures;
  DWORD dwSettableDevStatus;
  DWORD dwDeviceClassesSize;
  DWORD dwDeviceClassesOffset;
  LINEGUID PermanentLineGuid;
  DWORD dwAddressTypes;
  LINEGUID ProtocolGuid;
  DWORD dwAvailableTracking;
};
using LPLINEDEVCAPS = LINEDEVCAPS*;
static_assert(sizeof(LINEDEVCAPS) == 292, "the handset's LINEDEVCAPS is 292 bytes");

// One forwarding instruction: 24 bytes. The destination (UTF-16 with its terminator) is at
// dwDestAddressOffset of the record holding the entry.
struct LINEFORWARD {
  DWORD dwForwardMode;
  DWORD dwCallerAddressSize;
  DWORD dwCallerAddressOffset;
  DWORD dwDestCountryCode;
  DWORD dwDestAddressSize;
  DWORD dwDestAddressOffset;
};
using LPLINEFORWARD = LINEFORWARD*;

// What lineForward takes: the entries, then the texts they point to.
struct LINEFORWARDLIST {
  DWORD dwTotalSize;
  DWORD dwNumEntries;
  LINEFORWARD ForwardList[1];
};
using LPLINEFORWARDLIST = LINEFORWARDLIST*;

// An address's status: a fixed part of 64 bytes; dwForwardNumEntries LINEFORWARD entries
// (dwForwardSize bytes in all) at dwForwardOffset.
struct LINEADDRESSSTATUS {
  DWORD dwTotalSize;
  DWORD dwNeededSize;
  DWORD dwUsedSize;
  DWORD dwNumInUse;
  DWORD dwNumActiveCalls;
  DWORD dwNumOnHoldCalls;
  DWORD dwNumOnHoldPendCalls;
  DWORD dwAddressFeatures;
  DWORD dwNumRingsNoAnswer;
  DWORD dwForwardNumEntries;
  DWORD dwForwardSize;
  DWORD dwForwardOffset;
  DWORD dwTerminalModesSize;
  DWORD dwTerminalModesOffset;
  DWORD dwDevSpecificSize;
  DWORD dwDevSpecificOffset;
};
using LPLINEADDRESSSTATUS = LINEADDRESSSTATUS*;
static_assert(sizeof(LINEADDRESSSTATUS) == 64, "the handset's LINEADDRESSSTATUS is 64 bytes");

struct LINECALLPARAMS;
using LPLINECALLPARAMS = LINECALLPARAMS*;

PPCAPI LONG lineInitializeEx(LPHLINEAPP lphLineApp, HINSTANCE hInstance, LINECALLBACK lpfnCallback,
                             LPCWSTR lpszFriendlyAppName, LPDWORD lpdwNumDevs,
                             LPDWORD lpdwAPIVersion,
                             LPLINEINITIALIZEEXPARAMS lpLineInitializeExParams);
PPCAPI LONG lineShutdown(HLINEAPP hLineApp);
PPCAPI LONG lineNegotiateAPIVersion(HLINEAPP hLineApp, DWORD dwDeviceID, DWORD dwAPILowVersion,
                                    DWORD dwAPIHighVersion, LPDWORD lpdwAPIVersion,
                                    LPLINEEXTENSIONID lpExtensionID);
PPCAPI LONG lineNegotiateExtVersion(HLINEAPP hLineApp, DWORD dwDeviceID, DWORD dwAPIVersion,
                                    DWORD dwExtLowVersion, DWORD dwExtHighVersion,
                                    LPDWORD lpdwExtVersion);
PPCAPI LONG lineGetDevCaps(HLINEAPP hLineApp, DWORD dwDeviceID, DWORD dwAPIVersion,
                           DWORD dwExtVersion, LPLINEDEVCAPS lpLineDevCaps);
PPCAPI LONG lineOpen(HLINEAPP hLineApp, DWORD dwDeviceID, LPHLINE lphLine, DWORD dwAPIVersion,
                     DWORD dwExtVersion, DWORD_PTR dwCallbackInstance, DWORD dwPrivileges,
                     DWORD dwMediaModes, const LINECALLPARAMS* lpCallParams);
PPCAPI LONG lineClose(HLINE hLine);
PPCAPI LONG lineForward(HLINE hLine, DWORD bAllAddresses, DWORD dwAddressID,
                        const LINEFORWARDLIST* lpForwardList, DWORD dwNumRingsNoAnswer,
                        LPHCALL lphConsultCall, const LINECALLPARAMS* lpCallParams);
PPCAPI LONG lineGetAddressStatus(HLINE hLine, DWORD dwAddressID,
                                 LPLINEADDRESSSTATUS lpAddressStatus);
