// Access to the handset's cellular line: opening it, finding the "Cellular Line" device, the
// telephony callback, and the operator status read through the cellular extension library.
//
// Each worker thread keeps its own line record for its run, opened at its start and closed at
// its end, so one worker never uses, closes or overwrites the other's line. The callback keeps
// the network's answer to the request the worker waits for.
#pragma once

#include "ppc/tapi.h"

struct CellularLine {
  HLINEAPP hLineApp;
  HLINE hLine;
  LONG awaitedRequest;  // the request whose LINE_REPLY is wanted, 0 for none
  bool replied;
  LONG replyResult;
};

// On success both handles are non-zero; on any failure both are 0.
void OpenCellularLine(CellularLine& line);
// lineClose and lineShutdown, each only for a non-zero handle, which is then 0.
void CloseCellularLine(CellularLine& line);
// The id of the last line device named exactly `name`, or -1.
int FindLineDevice(HLINEAPP lineApp, DWORD deviceCount, DWORD lowApi, DWORD highApi, LPCWSTR name);
// The record's line name equals `name` unit by unit, looked at only inside the part of the
// record the platform says it wrote.
bool LineNameMatches(const LINEDEVCAPS* caps, LPCWSTR name);
void LineCallback(DWORD device, DWORD message, DWORD_PTR instance, DWORD_PTR param1,
                  DWORD_PTR param2, DWORD_PTR param3);
// Waits, dispatching the thread's messages, for the reply to `request` on `line`: its result,
// or LINEERR_OPERATIONFAILED when no reply came within `timeoutMs`.
LONG WaitForLineReply(CellularLine& line, LONG request, DWORD timeoutMs);
// Updates operatorName and networkAvailable from the operator the radio reports; needs an open
// line.
void ReadOperatorStatus(const CellularLine& line);
