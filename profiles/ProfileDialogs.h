// The phone profile dialogs: the list of the eight profiles with a radio mark on the current
// one (choose, rename in place, open the editor) and the editor of one profile. Both
// deliverables carry them from this one source; what differs (where the current index lives and
// how a new choice is persisted) is supplied by each deliverable through the three functions at
// the end, the resident program's build here and the Today plug-in's (KIVO_TODAY_PLUGIN) in its
// own folder.
#pragma once

#include "ppc/gdi.h"
#include "ppc/types.h"

// Modal, owned by `owner`. Returns 1 when the current index was changed (the caller applies the
// profile), else 0. While one profile dialog is open, a second call brings it to the front and
// returns 0 at once.
int ProfileListDialog(HWND owner);
// Modal; edits the profile named by editedProfileIndex. Returns 1 when any field changed.
// On return LoadedPhoneProfile holds the current profile again.
int ProfileEditDialog(HWND owner);

// True from the opening of the profile list dialog to its end. The dialogs use
// LoadedPhoneProfile as scratch meanwhile, so it does not hold the current profile then.
bool PhoneProfileDialogOpen();

// The profile an edit dialog edits, set by its list dialog (the divert dialogs use it too).
extern int editedProfileIndex;
// The radio-mark state images of the list dialogs (one list, shared with the divert list).
extern HIMAGELIST profileStateImages;

// Supplied by each deliverable: the current phone profile index (-1: none), and persisting a
// new one from the list dialog's OK (the resident program saves its settings; the plug-in
// writes "phnProfile" and tells the resident program to reload).
int CurrentPhoneProfileIndex();
void SetCurrentPhoneProfileIndex(int index);
void PersistCurrentPhoneProfileIndex(HWND dialog);
