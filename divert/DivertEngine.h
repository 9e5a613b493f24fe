// The divert engine: the divert-apply thread that sends a profile's forwarding to the network,
// and the line-status thread that refreshes the operator and reads the network's forwarding
// back to find the matching profile.
//
// The two workers never use the line at the same time: each claims the line with one atomic
// check-and-set before it opens it and gives it back after closing it, and only the claim's
// holder sets or clears divertInProgress.
#pragma once

#include "divert/LineAccess.h"
#include "ppc/types.h"

// Starts the line-status thread with `mode` (0: refresh the operator and save the settings;
// 1: also read the current forwarding) unless one is running.
void RequestLineStatus(int mode);
// Starts the divert-apply thread for profile `index` (0..7, or -1 to cancel all forwarding).
void StartDivertApply(int index);

// A request the network has not answered within this time counts as failed.
inline constexpr DWORD kForwardReplyTimeoutMs = 30000;

// The apply thread's work for profile `index`: claims the line, sends the request, waits for the
// network's answer and reports it (32774 to the phone program, or the network-error message).
void ApplyDivertProfile(int index);
// Reads the network's forwarding on an open line and sets currentDivertProfile to the profile it
// matches. Returns 1 when unconditional forwarding with a number is on, 0 when it is not, and
// -1 when the network could not be read (nothing is changed then).
int ReadForwardingState(CellularLine& line);
// The first profile 0..7 that the network's numbers match, or -1. Reads the profiles into a
// record of its own.
int MatchDivertProfile(const WCHAR* uncond, const WCHAR* na, const WCHAR* busy, const WCHAR* noans);
// 1 when `a` and `b` agree over the length of the shorter one, counted from the end and
// ignoring case; 0 when `b` is empty and `a` is not.
int NumbersMatch(const WCHAR* a, const WCHAR* b);
