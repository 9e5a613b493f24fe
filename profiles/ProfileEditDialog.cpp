// The profile edit dialog (template 126): one phone profile's volumes (two trackbars 0..5), ring
// type and ringtone (drop-down lists, the ringtone with a preview button), and its two vibrate
// check boxes. OK writes the profile back whether or not anything changed and tells the list
// dialog whether something did; the dialog never applies a profile itself.
#include "profiles/ProfileDialogs.h"

#include "ppc/commctrl.h"
#include "ppc/dialogbox.h"
#include "ppc/listbox.h"
#include "ppc/resources.h"
#include "ppc/shellexecute.h"
#include "ppc/windowstyles.h"
#include "profiles/DialogFrame.h"
#include "profiles/KivoRegistry.h"
#include "profiles/PhoneProfileStore.h"
#include "profiles/Ringtones.h"
#include "profiles/WindowNames.h"

#ifdef KIVO_TODAY_PLUGIN
#include "MobratodayIds.h"
#else
#include "KivoplusIds.h"
#endif

namespace {

// State of the one editor window, back to nulls once the modal call returns. A null window is how
// the list dialog learns that no editor is in front of it.
struct EditDialogState {
  HWND window = nullptr;
  HFONT boldFont = nullptr;
};
EditDialogState editDialog;

LRESULT Item(HWND dialog, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendDlgItemMessageW(dialog, id, message, wParam, lParam);
}

// Position in the drop-down doubles as the ring type number: OnInitDialog selects by it and OnOk
// stores it, so the strings must stay in type order from 0 to 6.
void FillRingTypes(HWND dialog) {
  for (int type = 0; type < kRingTypeCount; ++type) {
    WCHAR name[64] = {};
    LoadStringW(instanceHandle, kStringRingType0 + type, name, 64);
    Item(dialog, kControlRingType, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
}

// Fills the controls from the stored profile. The lists and slider ranges are set up before any
// value is selected, since a selection needs its entry to exist and a trackbar clamps a position
// to its range.
BOOL OnInitDialog(HWND dialog) {
  if (!SetUpFullScreenDialog(dialog)) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  editDialog.window = dialog;
  SetWindowLongW(GetDlgItem(dialog, kControlEditHeading), GWL_USERDATA, kStaticBold | kStaticBlue);
  SetWindowLongW(GetDlgItem(dialog, kControlSystemVolumeLabel), GWL_USERDATA, kStaticBold);
  SetWindowLongW(GetDlgItem(dialog, kControlRingerVolumeLabel), GWL_USERDATA, kStaticBold);
  FillRingTypes(dialog);
  FillRingtoneLists(GetDlgItem(dialog, kControlRingtoneFiles),
                    GetDlgItem(dialog, kControlRingtone));
  // MAKELONG puts the minimum 0 in the low word and the maximum 5 in the high word, the same 0 to
  // 5 scale that PackVolume takes.
  Item(dialog, kControlSystemVolume, TBM_SETRANGE, TRUE, MAKELONG(0, 5));
  Item(dialog, kControlRingerVolume, TBM_SETRANGE, TRUE, MAKELONG(0, 5));

  // Overwrites the shared working record, so it no longer holds the current profile until OnOk
  // reloads it.
  LoadPhoneProfile(editedProfileIndex);
  WCHAR heading[96];
  JoinText(heading, 96, LoadedPhoneProfile.name, u" Profile");
  SetDlgItemTextW(dialog, kControlEditHeading, heading);
  Item(dialog, kControlSystemVolume, TBM_SETPOS, TRUE, LoadedPhoneProfile.sysVol);
  Item(dialog, kControlRingerVolume, TBM_SETPOS, TRUE, LoadedPhoneProfile.phnVol);
  Item(dialog, kControlRingType, CB_SETCURSEL, static_cast<WPARAM>(LoadedPhoneProfile.ringType));
  // The sound is looked up in the hidden full-name list, and the position found is valid in the
  // visible list too. A result of -1 leaves the drop-down with no selection.
  const int ringtone =
      FindRingtone(GetDlgItem(dialog, kControlRingtoneFiles), LoadedPhoneProfile.sound);
  Item(dialog, kControlRingtone, CB_SETCURSEL, static_cast<WPARAM>(ringtone));
  CheckDlgButton(dialog, kControlVibrateOnly,
                 LoadedPhoneProfile.vibrate ? UINT{BST_CHECKED} : UINT{BST_UNCHECKED});
  CheckDlgButton(dialog, kControlCallVibrate,
                 LoadedPhoneProfile.callVibrate ? UINT{BST_CHECKED} : UINT{BST_UNCHECKED});
  SetFocus(GetDlgItem(dialog, kControlSystemVolume));
  return FALSE;  // the focus is set
}

// The full file name of the chosen ringtone; false with no choice.
bool ChosenRingtone(HWND dialog, WCHAR (&name)[MAX_PATH]) {
  // The visible list holds shortened names, so its position is used as an index into the hidden
  // list. CB_GETCURSEL gives -1 when nothing is chosen.
  const auto position = static_cast<int>(Item(dialog, kControlRingtone, CB_GETCURSEL));
  if (position < 0) return false;
  const LRESULT length =
      Item(dialog, kControlRingtoneFiles, LB_GETTEXTLEN, static_cast<WPARAM>(position));
  // LB_GETTEXT has no size argument, so the length is checked first: 259 characters plus the
  // terminator just fill the buffer.
  if (length < 0 || length >= MAX_PATH) return false;
  Item(dialog, kControlRingtoneFiles, LB_GETTEXT, static_cast<WPARAM>(position),
       reinterpret_cast<LPARAM>(name));
  return true;
}

void OnPreview(HWND dialog) {
  WCHAR name[MAX_PATH] = {}, path[MAX_PATH] = {};
  if (!ChosenRingtone(dialog, name) || !RingtoneFile(name, path)) return;
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.hwnd = dialog;
  info.lpVerb = u"open";
  info.lpFile = path;
  info.lpDirectory = u"\\";
  info.nShow = SW_SHOWNORMAL;
  ShellExecuteEx(&info);
}

// Copies a control's value into a field, noting whether it differs.
void Take(int value, int& field, bool& changed) {
  // Sets the flag but does not clear it, so a run of calls adds up: stored 3 and slider 4 give
  // true, and a later equal field keeps it true.
  if (field != value) changed = true;
  field = value;
}

// Reads the profile afresh, lays the control values over it, saves it, and then puts the current
// profile back in the working record. The result 1 lets the list dialog know that the current
// profile may need applying again.
void OnOk(HWND dialog) {
  LoadedPhoneProfile = PhoneProfile{};
  LoadPhoneProfile(editedProfileIndex);
  bool changed = false;
  PhoneProfile& p = LoadedPhoneProfile;
  Take(static_cast<int>(Item(dialog, kControlSystemVolume, TBM_GETPOS)), p.sysVol, changed);
  Take(static_cast<int>(Item(dialog, kControlRingerVolume, TBM_GETPOS)), p.phnVol, changed);
  Take(IsDlgButtonChecked(dialog, kControlVibrateOnly) == BST_CHECKED ? 1 : 0, p.vibrate, changed);
  const auto ringType = static_cast<int>(Item(dialog, kControlRingType, CB_GETCURSEL));
  // With nothing selected the stored ring type stays, and the same holds for the ringtone below.
  if (ringType >= 0) Take(ringType, p.ringType, changed);
  WCHAR ringtone[MAX_PATH] = {};
  if (ChosenRingtone(dialog, ringtone)) {
    // A change of letter case alone is no change.
    if (!EqualNoCase(ringtone, p.sound)) changed = true;
    CopyString(p.sound, 260, ringtone);
  }
  Take(IsDlgButtonChecked(dialog, kControlCallVibrate) == BST_CHECKED ? 1 : 0, p.callVibrate,
       changed);
  SavePhoneProfile(editedProfileIndex);
  // Must follow the save, because it replaces the edited values in the shared record.
  LoadPhoneProfile(CurrentPhoneProfileIndex());
  EndDialog(dialog, changed ? 1 : 0);
}

// Unlike the list, the editor takes the screen's size after every settings change.
void OnSettingChange(HWND dialog) {
  SetWindowPos(dialog, nullptr, 0, 0, ScreenWidth(), ScreenHeight() - 50,
               SWP_NOMOVE | SWP_NOZORDER);
}

INT_PTR ProfileEditProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return OnInitDialog(dialog);
    case WM_PAINT: PaintSeparatorLine(dialog); return TRUE;
    case WM_SETTINGCHANGE: OnSettingChange(dialog); return FALSE;
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<INT_PTR>(ColourStyledStatic(
          reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), editDialog.boldFont));
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK)
        OnOk(dialog);
      else if (LOWORD(wParam) == kControlRingtonePreview && HIWORD(wParam) == BN_CLICKED)
        OnPreview(dialog);
      return TRUE;
    case WM_DESTROY: ReleaseBoldFont(editDialog.boldFont); return FALSE;
    default: return FALSE;
  }
}

}  // namespace

HWND OpenProfileEditWindow() { return editDialog.window; }

int ProfileEditDialog(HWND owner) {
  // DialogBoxParamW gives -1 when the dialog cannot be created, so just 1 counts as a change.
  const INT_PTR result = DialogBoxParamW(instanceHandle, MAKEINTRESOURCE(kDialogProfileEdit), owner,
                                         ProfileEditProc, 0);
  editDialog = EditDialogState{};
  return result == 1 ? 1 : 0;
}
