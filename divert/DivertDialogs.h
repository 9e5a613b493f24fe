// The divert dialogs: the list of the eight divert profiles (choose one, rename in place, open
// the editor, cancel all diverts) and the editor of one profile's four numbers.
#pragma once

#include "ppc/types.h"

// Modal, owned by `owner`. Returns 1 when currentDivertProfile was changed and saved (the caller
// applies it), else 0. While a divert list is open, a second call brings it to the front and
// returns 0 at once.
int RunDivertProfileList(HWND owner);
// Modal; edits the profile named by divertEditedIndex. Returns 1 when the profile was changed
// and saved. On return LoadedDivertProfile holds the current profile again.
int RunDivertEditDialog(HWND owner);

// The profile the editor edits, set by the list before it opens the editor. The divert dialogs
// keep their own index (and their own state images), so that a divert list opened on top of a
// phone profile dialog cannot change what that dialog is editing.
extern int divertEditedIndex;
