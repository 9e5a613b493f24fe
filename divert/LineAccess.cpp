/*
 * Opens the cellular line through TAPI, waits for the replies to requests made on it and reads the
 * operator's name over it. Opening hands the record's address to TAPI, the callback writes a reply
 * into that record, and the hidden window makes the callback depend on the opening thread
 * dispatching its messages. The record therefore has to stay at one address while the line is
 * open, and the thread that opened it has to be the one that waits. No lock guards the record.
 */
#include "divert/LineAccess.h"

#include "Resident.h"
#include <cstdlib>

#include "ppc/extapi.h"
#include "resident/SettingsStore.h"

namespace {

constexpr DWORD kApiVersion = 0x00020000;
constexpr DWORD kExtVersion = 0x00010000;
constexpr DWORD kDevCapsSize = 292;
// A line device's capabilities are a few hundred bytes; a bigger answer is not believed.
constexpr DWORD kDevCapsLimit = 64 * 1024;

}  // namespace

// With its terminator "Cellular Line" has size 28, 14 units, and matches at the zero; with size 26
// the loop ends after 13 units and name[13] decides. A shorter `name` differs at its own zero, so
// the loop does not read beyond it.
bool LineNameMatches(const LINEDEVCAPS* caps, LPCWSTR name) {
  const DWORD used = caps->dwUsedSize < caps->dwTotalSize ? caps->dwUsedSize : caps->dwTotalSize;
  const DWORD offset = caps->dwLineNameOffset;
  const DWORD size = caps->dwLineNameSize;
  // Testing the offset against `used` first keeps `used - offset` from wrapping to a huge unsigned
  // number. An offset inside the fixed part is refused as well.
  if (size < 2 || offset < kDevCapsSize || offset > used || size > used - offset) return false;
  const BYTE* bytes = reinterpret_cast<const BYTE*>(caps) + offset;
  const DWORD units = size / 2;
  for (DWORD i = 0; i < units; ++i) {
    const WCHAR c = static_cast<WCHAR>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    if (c != name[i]) return false;
    if (c == 0) return true;
  }
  // The name filled its field without a terminator: equal only if `name` ends there too.
  return name[units] == 0;
}

void LineCallback(DWORD, DWORD message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2,
                  DWORD_PTR) {
  auto* line = reinterpret_cast<CellularLine*>(instance);
  if (message != LINE_REPLY || !line || !line->awaitedRequest) return;
  if (static_cast<LONG>(param1) != line->awaitedRequest) return;
  line->replied = true;
  // Cutting the value to 32 bits before the signed cast keeps a negative LINEERR code negative
  // where DWORD_PTR is wider.
  line->replyResult = static_cast<LONG>(static_cast<DWORD>(param2));
}

int FindLineDevice(HLINEAPP lineApp, DWORD deviceCount, DWORD lowApi, DWORD highApi, LPCWSTR name) {
  int result = -1;
  for (DWORD device = 0; device < deviceCount; ++device) {
    DWORD version = 0;
    LINEEXTENSIONID extension = {};
    if (lineNegotiateAPIVersion(lineApp, device, lowApi, highApi, &version, &extension) != 0)
      continue;
    BYTE fixed[kDevCapsSize] = {};
    auto* first = reinterpret_cast<LINEDEVCAPS*>(fixed);
    first->dwTotalSize = kDevCapsSize;
    // This first call serves to learn dwNeededSize; the name lies in the variable part, which the
    // second call fetches into a block of that size.
    if (lineGetDevCaps(lineApp, device, version, 0, first) != 0) continue;
    const DWORD needed = first->dwNeededSize;
    if (needed < kDevCapsSize || needed > kDevCapsLimit) continue;
    auto* caps = static_cast<LINEDEVCAPS*>(calloc(1, needed));
    if (!caps) continue;
    caps->dwTotalSize = needed;
    if (lineGetDevCaps(lineApp, device, version, 0, caps) == 0 && LineNameMatches(caps, name))
      result = static_cast<int>(device);
    free(caps);
  }
  return result;
}

void OpenCellularLine(CellularLine& line) {
  // Handles already in the record are overwritten, not closed, so it must not hold an open line
  // here.
  line = CellularLine{};
  DWORD deviceCount = 0;
  DWORD apiVersion = kApiVersion;
  LINEINITIALIZEEXPARAMS params = {};
  params.dwTotalSize = sizeof params;
  params.dwOptions = LINEINITIALIZEEXOPTION_USEHIDDENWINDOW;
  bool open = false;
  if (lineInitializeEx(&line.hLineApp, instanceHandle, LineCallback, u"MOBRAPlug", &deviceCount,
                       &apiVersion, &params) == 0) {
    const int device =
        FindLineDevice(line.hLineApp, deviceCount, kApiVersion, kApiVersion, u"Cellular Line");
    if (device >= 0 &&
        lineOpen(line.hLineApp, static_cast<DWORD>(device), &line.hLine, apiVersion, 0,
                 reinterpret_cast<DWORD_PTR>(&line), LINECALLPRIVILEGE_OWNER,
                 LINEMEDIAMODE_INTERACTIVEVOICE | LINEMEDIAMODE_DATAMODEM, nullptr) == 0) {
      DWORD extVersion = 0;
      open = lineNegotiateExtVersion(line.hLineApp, static_cast<DWORD>(device), apiVersion,
                                     kExtVersion, kExtVersion, &extVersion) == 0;
    }
  }
  // Covers a failure at any stage, such as TAPI started but no matching device, so a half-opened
  // record is not left behind.
  if (!open) CloseCellularLine(line);
}

void CloseCellularLine(CellularLine& line) {
  // The line goes before the TAPI session it was opened in. Zeroed handles make a second call do
  // nothing.
  if (line.hLine) lineClose(line.hLine);
  line.hLine = 0;
  if (line.hLineApp) lineShutdown(line.hLineApp);
  line.hLineApp = 0;
}

LONG WaitForLineReply(CellularLine& line, LONG request, DWORD timeoutMs) {
  line.awaitedRequest = request;
  line.replied = false;
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    // Stops at the wanted reply and leaves later messages queued. With a timeout of 0, messages
    // already waiting still get this one pass.
    while (!line.replied && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (line.replied) break;
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100
    // gives 512 ms.
    const DWORD waited = GetTickCount() - start;
    if (waited >= timeoutMs) {
      line.awaitedRequest = 0;
      return LINEERR_OPERATIONFAILED;
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs - waited, QS_ALLINPUT);
  }
  line.awaitedRequest = 0;
  return line.replyResult;
}

void ReadOperatorStatus(const CellularLine& line) {
  if (!line.hLine) return;
  HMODULE cellcore = LoadLibraryW(u"cellcore.dll");
  auto query = cellcore ? reinterpret_cast<PFN_LINEGETCURRENTOPERATOR>(GetProcAddressW(
                              cellcore, PPC_ORDINAL(CELLCORE_ORDINAL_GETCURRENTOPERATOR)))
                        : nullptr;
  LINEOPERATOR record = {};
  // A library or export that cannot be found counts as LINEERR_OPERATIONFAILED and so ends in the
  // last branch below.
  const LONG result = query ? query(line.hLine, &record) : LINEERR_OPERATIONFAILED;
  // `query` points into the library, so it is released only after the call.
  if (cellcore) FreeLibrary(cellcore);
  if (result == 0) {
    // The long name fills its field without a terminator when it is 32 units long.
    WCHAR name[MAX_LENGTH_OPERATOR_LONG_NAME + 1] = {};
    for (int i = 0; i < MAX_LENGTH_OPERATOR_LONG_NAME && record.lpszLongName[i]; ++i)
      name[i] = record.lpszLongName[i];
    networkAvailable = name[0] != 0;
    SetOperatorName(name[0] ? name : u"No Service");
  } else if (result == LINEERR_RESOURCEUNAVAIL || result == LINEERR_OPERATIONUNAVAIL) {
    networkAvailable = false;
    SetOperatorName(u"Unavailable");
  } else {
    networkAvailable = false;
    SetOperatorName(u"Flight mode");
  }
}
