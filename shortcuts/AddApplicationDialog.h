// The add-application dialog (template 135) of the resident program: a tree of the Start Menu's
// programs, My Documents, the games and the special entries, with a box on every leaf. The
// entries the shortcut list already holds show ticked; OK appends every newly ticked leaf to
// shortcutList as a shortcut entry. It only adds: removing is the Options dialog's Delete.
#pragma once

#include "ppc/dialogs.h"
#include "ppc/gdi.h"
#include "ppc/types.h"

// Runs the dialog modally over `owner`. `treeFont` (null: the dialog's own font) is given to the
// tree; the caller keeps owning it. Returns 1 when at least one entry was appended, else 0.
INT_PTR RunAddApplicationDialog(HWND owner, HFONT treeFont);

// The resident program's small picture for row `row` of SpecialShortcutTable: its own icon, or
// the first small icon of the row's program (Bluetooth: BTCplCE.exe, or BTSetting.exe when that
// is missing). Null when there is none; the caller destroys what it gets.
HICON SpecialEntryIcon(int row);
// A small icon of the resident program's resources; the caller destroys it.
HICON SmallResourceIcon(UINT id);
