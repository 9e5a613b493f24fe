// The divert edit dialog (template 128): the four forwarding numbers of one divert profile.
// Forwarding all calls disables the conditional numbers; each number box has a tap-and-hold
// menu with Cut, Copy and Paste, and the input panel is up while a number box has the focus.
// Only OK ends it.
#include "Resident.h"
#include "divert/DivertDialogs.h"
#include "divert/DivertProfileStore.h"
#include "KivoplusIds.h"
#include "ppc/dialogbox.h"
#include "ppc/edit.h"
#include "ppc/menus.h"
#include "ppc/resources.h"
#include "ppc/aygshell.h"
#include "ppc/windowstyles.h"
#include "profiles/DialogFrame.h"
#include "profiles/KivoRegistry.h"
#include "profiles/WindowNames.h"
#include "resident/SettingsStore.h"

int divertEditedIndex = 0;

namespace {

constexpr int kNumberLimit = 80;
constexpr int kFieldLength = 80;  // with the terminator: 79 characters are kept

// The conditional numbers in the order the dialog fills and stores them.
const struct {
  // Tick box, number box and a pointer to the profile member they edit, so one loop can serve all
  // three conditions.
  int check;
  int number;
  WCHAR (DivertProfile::*field)[80];
} kConditions[] = {
    {kControlUnreachable, kControlUnreachableNumber, &DivertProfile::na},
    {kControlNoAnswer, kControlNoAnswerNumber, &DivertProfile::noAnswer},
    {kControlBusy, kControlBusyNumber, &DivertProfile::busy},
};

constexpr int kNumberBoxes[] = {kControlForwardAllNumber, kControlUnreachableNumber,
                                kControlNoAnswerNumber, kControlBusyNumber};

HFONT boldFont = nullptr;

// A range test, which relies on the number boxes' ids lying together with no other control's id
// between them.
bool IsNumberBox(int id) { return id >= kControlForwardAllNumber && id <= kControlBusyNumber; }

void EnableConditions(HWND dialog, bool enable) {
  for (const auto& c : kConditions) {
    EnableWindow(GetDlgItem(dialog, c.check), enable);
    EnableWindow(GetDlgItem(dialog, c.number), enable);
  }
}

// --- The number boxes' procedure ---------------------------------------------------------------

LRESULT NumberBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  // `InstallNumberBox` keeps the edit control's own procedure in the user data. A message arriving
  // before it is stored there finds none and gets the default handling.
  auto previous = reinterpret_cast<WNDPROC>(GetWindowLongW(box, GWL_USERDATA));
  switch (message) {
    case WM_LBUTTONDOWN: {
      SHRGINFO gesture = {};
      gesture.cbSize = sizeof gesture;
      gesture.hwndClient = box;
      gesture.ptDown.x = GET_X_LPARAM(lParam);
      gesture.ptDown.y = GET_Y_LPARAM(lParam);
      gesture.dwFlags = SHRG_RETURNCMD;
      // The call waits while the stylus is down and tells a hold from a tap. A hold is used up by
      // the menu; a tap goes on to the edit control, which places the caret.
      if (SHRecognizeGesture(&gesture) == GN_CONTEXTMENU) {
        HMENU menu = LoadMenuW(instanceHandle, MAKEINTRESOURCE(kMenuNumberBox));
        // The press is in the box's coordinates, so the box's screen corner is added to place the
        // menu.
        RECT where = {};
        GetWindowRect(box, &where);
        if (menu)
          TrackPopupMenu(GetSubMenu(menu, 0), TPM_BOTTOMALIGN, where.left + gesture.ptDown.x,
                         where.top + gesture.ptDown.y, 0, box, nullptr);
        if (menu) DestroyMenu(menu);
        return 0;
      }
      break;
    }
    // The menu names the box as its owner, so its commands arrive here and not in the dialog
    // procedure.
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        // The box sends the clipboard message to itself; it passes through this procedure to the
        // edit control's own, which does the work.
        case kCommandCopy: SendMessageW(box, WM_COPY, 0, 0); return 0;
        case kCommandCut: SendMessageW(box, WM_CUT, 0, 0); return 0;
        case kCommandPaste: SendMessageW(box, WM_PASTE, 0, 0); return 0;
        default: break;
      }
      break;
    default: break;
  }
  return previous ? previous(box, message, wParam, lParam)
                  : DefWindowProcW(box, message, wParam, lParam);
}

void InstallNumberBox(HWND dialog, int id) {
  HWND box = GetDlgItem(dialog, id);
  SendMessageW(box, EM_LIMITTEXT, kNumberLimit, 0);
  // The call returns the procedure it replaces, so the user data can only be filled after the
  // swap.
  const LONG_PTR previous =
      SetWindowLongW(box, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(NumberBoxProc));
  SetWindowLongW(box, GWL_USERDATA, previous);
}

// --- The dialog --------------------------------------------------------------------------------

void ShowInputPanel(bool show) {
  SIPINFO info = {};
  info.cbSize = sizeof info;
  // The panel is switched only when its state would change. If the state cannot be read it counts
  // as hidden, so a request to hide does nothing.
  const bool shown = SipGetInfo(&info) && (info.fdwFlags & SIPF_ON);
  if (show != shown) SipShowIM(show ? SIPF_ON : SIPF_OFF);
}

BOOL OnInit(HWND dialog) {
  if (!SetUpFullScreenDialog(dialog)) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  SetWindowLongW(GetDlgItem(dialog, kControlDivertEditTitle), GWL_USERDATA,
                 kStaticBold | kStaticBlue);
  // Fills the shared `LoadedDivertProfile`, from which the rest of the set-up reads.
  LoadDivertProfile(divertEditedIndex);
  WCHAR title[100];
  // The name takes at most 79 characters, which leaves 21 units for the 8 characters of " Profile"
  // and the terminator.
  CopyString(title, 80, LoadedDivertProfile.name);
  int end = 0;
  while (title[end]) ++end;
  CopyString(title + end, 100 - end, u" Profile");
  SetDlgItemTextW(dialog, kControlDivertEditTitle, title);
  for (int id : kNumberBoxes) InstallNumberBox(dialog, id);
  // A stored number for all calls decides the starting state: the conditions stay empty and
  // disabled. FALSE is returned because the focus has been set here.
  if (LoadedDivertProfile.all[0]) {
    SetDlgItemTextW(dialog, kControlForwardAllNumber, LoadedDivertProfile.all);
    CheckDlgButton(dialog, kControlForwardAll, BST_CHECKED);
    EnableConditions(dialog, false);
    SetFocus(GetDlgItem(dialog, kControlForwardAllNumber));
    return FALSE;
  }
  for (const auto& c : kConditions) {
    const WCHAR* number = LoadedDivertProfile.*c.field;
    // An empty number is how a condition that is off is stored, so its box stays unticked.
    if (!number[0]) continue;
    CheckDlgButton(dialog, c.check, BST_CHECKED);
    SetDlgItemTextW(dialog, c.number, number);
  }
  return TRUE;
}

// Ticking wipes the conditional numbers from the screen, and unticking enables the boxes again but
// does not bring the numbers back. The forward-all number stays visible after unticking; `OnOk`
// ignores it then.
void OnForwardAllToggled(HWND dialog) {
  const bool ticked = IsDlgButtonChecked(dialog, kControlForwardAll) == BST_CHECKED;
  if (ticked) {
    for (const auto& c : kConditions) {
      CheckDlgButton(dialog, c.check, BST_UNCHECKED);
      SetDlgItemTextW(dialog, c.number, u"");
    }
  }
  EnableConditions(dialog, !ticked);
}

// Stores `text` (at most 79 characters) in `field` when it differs, ignoring case.
bool Store(WCHAR (&field)[80], const WCHAR* text) {
  // Cut before comparing, so the text is matched against what would be stored. Otherwise 80 typed
  // characters would differ from their 79 stored ones each time and count as a change.
  WCHAR cut[kFieldLength];
  CopyString(cut, kFieldLength, text);
  if (EqualNoCase(cut, field)) return false;
  CopyString(field, kFieldLength, cut);
  return true;
}

void OnOk(HWND dialog) {
  // Loaded afresh, since the shared profile may have been replaced while the dialog was open. The
  // boxes are then laid over the stored values.
  LoadDivertProfile(divertEditedIndex);
  bool changed = false;
  WCHAR text[kNumberLimit + 1];
  if (IsDlgButtonChecked(dialog, kControlForwardAll) == BST_CHECKED) {
    GetDlgItemTextW(dialog, kControlForwardAllNumber, text, kNumberLimit + 1);
    changed = Store(LoadedDivertProfile.all, text);
    // The screen shows no conditional numbers while all calls are forwarded: neither does what
    // is stored.
    for (const auto& c : kConditions) changed = Store(LoadedDivertProfile.*c.field, u"") || changed;
  } else {
    changed = Store(LoadedDivertProfile.all, u"");
    for (const auto& c : kConditions) {
      // An unticked condition stores an empty number, whatever its box still shows.
      text[0] = 0;
      if (IsDlgButtonChecked(dialog, c.check) == BST_CHECKED)
        GetDlgItemTextW(dialog, c.number, text, kNumberLimit + 1);
      // `Store` stands on the left so that it runs for each condition; with `changed` first, one
      // change would skip the rest.
      changed = Store(LoadedDivertProfile.*c.field, text) || changed;
    }
  }
  if (changed) SaveDivertProfile(divertEditedIndex);
  // Must follow the save, because loading overwrites the profile just edited.
  LoadDivertProfile(currentDivertProfile.load());
  ShowInputPanel(false);
  EndDialog(dialog, changed ? 1 : 0);
}

// Stretches each number box to 8 pixels from the screen's right edge, keeping its place and
// height: on a 240-pixel screen a box starting at 100 becomes 132 wide. `SetWindowPos` takes a
// child's position in the parent's coordinates, hence the conversion.
void OnSize(HWND dialog) {
  const int screenWidth = ScreenWidth();
  for (int id : kNumberBoxes) {
    HWND box = GetDlgItem(dialog, id);
    RECT rect = {};
    GetWindowRect(box, &rect);
    POINT origin = {rect.left, rect.top};
    ScreenToClient(dialog, &origin);
    SetWindowPos(box, nullptr, origin.x, origin.y, screenWidth - rect.left - 8,
                 rect.bottom - rect.top, SWP_NOZORDER);
  }
}

INT_PTR DivertEditDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return OnInit(dialog);
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      if (id == IDOK) {
        OnOk(dialog);
      } else if (id == kControlForwardAll && code == BN_CLICKED) {
        OnForwardAllToggled(dialog);
      } else if (IsNumberBox(id) && code == EN_SETFOCUS) {
        ShowInputPanel(true);
      } else if (IsNumberBox(id) && code == EN_KILLFOCUS) {
        // Moving between two number boxes hides the panel and then shows it again, as the old box
        // loses the focus before the new one gets it.
        ShowInputPanel(false);
      }
      // Each command counts as handled, IDCANCEL included, which therefore does nothing.
      return TRUE;
    }
    case WM_SIZE: OnSize(dialog); return TRUE;
    case WM_SETTINGCHANGE: FitDialogToScreen(dialog); return TRUE;
    case WM_PAINT: PaintSeparatorLine(dialog); return TRUE;
    case WM_CTLCOLORSTATIC:
      // For this message the dialog procedure returns the brush itself, not TRUE or FALSE.
      return reinterpret_cast<INT_PTR>(ColourStyledStatic(
          reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), boldFont));
    case WM_DESTROY: ReleaseBoldFont(boldFont); return FALSE;
    default: return FALSE;
  }
}

}  // namespace

int RunDivertEditDialog(HWND owner) {
  return static_cast<int>(DialogBoxParamW(instanceHandle, MAKEINTRESOURCE(kDialogDivertEdit), owner,
                                          DivertEditDialogProc, 0));
}
