// The ringtone lists of the profile edit dialog: the sound files found in \Windows (.wav, .mid,
// .wma) and in the ring directory, kept as two lists at the same positions (the hidden one with
// the full file names, the shown one with each name cut at its first dot), finding a profile's
// ringtone in them, and the path a ringtone is previewed from.
#pragma once

#include "ppc/files.h"
#include "ppc/types.h"

// Fills both lists from the four searches, in search order and, within a search, in the order
// the file system lists names. A name goes into both lists or into neither: a file whose path
// would not fit MAX_PATH is skipped (it could not be previewed), as is a ring directory whose
// search pattern would not fit.
void FillRingtoneLists(HWND fullNames, HWND shownNames);

// The position of the profile's ringtone in the full-name list: "*" picks the first entry; else
// an entry equal to `sound` (without regard to case) wins, and with none the first entry that
// begins with `sound`. -1 when nothing matches.
int FindRingtone(HWND fullNames, const WCHAR* sound);

// The file to preview for a full name: in \Windows when it is there, else in the ring
// directory. False when neither file exists or the path does not fit.
bool RingtoneFile(const WCHAR* name, WCHAR (&path)[MAX_PATH]);

// `first` followed by `second`, when the whole fits `capacity` units with its terminator.
bool JoinText(WCHAR* out, int capacity, const WCHAR* first, const WCHAR* second);
