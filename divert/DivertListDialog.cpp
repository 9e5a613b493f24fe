// The divert list dialog (template 140): the eight divert profiles with a radio mark on the
// chosen one. A tap moves the mark, which only OK turns into the current profile; a double tap
// renames the profile in place; Edit opens the editor for the profile at the selection mark;
// "Cancel All Diverts" ends the dialog choosing no profile. Only the title-bar OK and "Cancel
// All Diverts" end it.
#include "Resident.h"
#include "divert/DivertDialogs.h"
#include "divert/DivertProfileStore.h"
#include "KivoplusIds.h"
#include "ppc/commctrl.h"
#include "ppc/dialogbox.h"
#include "ppc/resources.h"
#include "ppc/windowstyles.h"
#include "profiles/DialogFrame.h"
#include "profiles/KivoRegistry.h"
#include "profiles/WindowNames.h"
#include "resident/SettingsStore.h"

namespace {

// State images count from 1, and 0 means no image, so these values are one more than the positions
// in the image list.
enum : int { kUnmarked = 1, kMarked = 2 };
constexpr WPARAM kTitleBarOk = 0x10000001;

// The dialog's state while it is open; one divert list exists at a time.
struct ListState {
  HWND window = nullptr;
  HIMAGELIST marks = nullptr;  // its own state images
  HFONT boldFont = nullptr;
  // Set while MoveMark runs. Its own focus change makes the list send LVN_ITEMCHANGED, which would
  // call MoveMark again.
  bool movingMark = false;
  // A profile was current when the dialog opened: "Cancel All Diverts" then cancels even after
  // an edit of that profile set the index to -1.
  bool openedWithProfile = false;
};
ListState state;

HWND List(HWND dialog) { return GetDlgItem(dialog, kControlDivertList); }

// The profile index stored in the row's lParam when it was inserted, or -1 when the row cannot be
// read.
int ItemProfile(HWND list, int item) {
  LVITEMW lv = {};
  lv.mask = LVIF_PARAM;
  lv.iItem = item;
  if (!SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&lv))) return -1;
  return static_cast<int>(lv.lParam);
}

// The state image number sits in bits 12 to 15 of the item state: 0x2000 shifted right by 12 gives
// 2, the filled mark.
int ItemStateImage(HWND list, int item) {
  const auto bits = static_cast<UINT>(
      SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(item), LVIS_STATEIMAGEMASK));
  return static_cast<int>((bits & LVIS_STATEIMAGEMASK) >> 12);
}

// Only the bits in `mask` change, so the mark can move without touching the selection, and the
// other way round.
void SetItemState(HWND list, int item, UINT bits, UINT mask) {
  LVITEMW lv = {};
  lv.state = bits;
  lv.stateMask = mask;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
}

void SetCell(HWND list, int item, int column, const WCHAR* text) {
  LVITEMW lv = {};
  lv.iSubItem = column;
  lv.pszText = const_cast<WCHAR*>(text);
  SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
}

// Columns 1 and 2 of a row from LoadedDivertProfile: the unconditional number, and the
// conditional ones joined as "NA,BUSY,NOANS" (empty when all three are).
void ShowNumbers(HWND list, int item) {
  SetCell(list, item, 1, LoadedDivertProfile.all);
  // Room for three numbers of 79 characters, two commas and the terminator: 240 of the 243 places.
  WCHAR others[3 * 80 + 3] = {};
  const DivertProfile& p = LoadedDivertProfile;
  if (p.na[0] || p.busy[0] || p.noAnswer[0]) {
    int n = 0;
    bool first = true;
    for (const WCHAR* part : {p.na, p.busy, p.noAnswer}) {
      // The commas go by position, not by content, so that each number keeps its place: a busy
      // number 123 alone shows as ",123,".
      if (!first) others[n++] = u',';
      first = false;
      for (int i = 0; part[i]; ++i) others[n++] = part[i];
    }
    others[n] = 0;
  }
  SetCell(list, item, 2, others);
}

// Gives the filled mark to one row and the empty one to the others, then selects that row. This
// changes only what the list shows; currentDivertProfile stays as it is until OnOk reads the
// marks.
void MoveMark(HWND list, int item) {
  if (state.movingMark) return;
  state.movingMark = true;
  for (int i = 0; i < kDivertProfileCount; ++i)
    SetItemState(list, i, INDEXTOSTATEIMAGEMASK(i == item ? kMarked : kUnmarked),
                 LVIS_STATEIMAGEMASK);
  SetItemState(list, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // OnEdit and the double tap take their row from the selection mark, so it has to follow the
  // radio mark.
  SendMessageW(list, LVM_SETSELECTIONMARK, 0, item);
  InvalidateRect(list, nullptr, TRUE);
  state.movingMark = false;
}

// Shares what the 90 pixel name column and a margin leave between the two number columns. A 240 by
// 320 screen gives (240 - 20 - 90) / 2 = 65, and the same screen turned sideways gives (320 - 40 -
// 90) / 2 = 95.
int ColumnWidth() {
  const int cx = ScreenWidth();
  const int margin = cx > ScreenHeight() ? 40 : 20;
  return (cx - margin - 90) / 2;
}

// Clearing the handle makes a repeated call harmless: OnOk and OnCancelAll call this before the
// dialog closes, and WM_DESTROY calls it again.
void DestroyMarks() {
  if (state.marks) ImageList_Destroy(state.marks);
  state.marks = nullptr;
}

void MakeMarks() {
  DestroyMarks();
  state.marks = ImageList_Create(16, 16, ILC_MASK, 2, 0);
  if (!state.marks) return;
  // State image 1 shows the first image, the empty mark; 2 the filled one.
  for (WORD id : {kIconRadioEmpty, kIconRadioFilled}) {
    HICON icon = reinterpret_cast<HICON>(
        LoadImageW(instanceHandle, MAKEINTRESOURCE(id), IMAGE_ICON, 16, 16, 0));
    ImageList_AddIcon(state.marks, icon);
    // The image list keeps its own copy of the picture, so the icon can go at once.
    if (icon) DestroyIcon(icon);
  }
}

void InsertColumn(HWND list, int column, const WCHAR* text, int width) {
  LVCOLUMNW c = {};
  c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  c.pszText = const_cast<WCHAR*>(text);
  c.cx = width;
  c.iSubItem = column;
  SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&c));
}

BOOL OnInit(HWND dialog) {
  state.window = dialog;
  if (!SetUpFullScreenDialog(dialog)) {
    // Ends with 0, which the caller of RunDivertProfileList sees as no change.
    EndDialog(dialog, 0);
    return TRUE;
  }
  SetWindowLongW(GetDlgItem(dialog, kControlDivertTitle), GWL_USERDATA, kStaticBold | kStaticBlue);
  HWND list = List(dialog);
  InsertColumn(list, 0, u"Profile Name", 90);
  InsertColumn(list, 1, u"Uncondition", ColumnWidth());
  InsertColumn(list, 2, u"Others", ColumnWidth());
  MakeMarks();
  const int current = currentDivertProfile.load();
  state.openedWithProfile = current != -1;
  // Each row goes in at position 0 and pushes the earlier ones down, so counting from 7 to 0
  // leaves profile 0 at the top and profile 7 at the bottom.
  for (int index = kDivertProfileCount - 1; index >= 0; --index) {
    LoadDivertProfile(index);
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    item.iItem = 0;
    item.pszText = LoadedDivertProfile.name;
    item.lParam = index;
    item.stateMask = LVIS_STATEIMAGEMASK | LVIS_SELECTED | LVIS_FOCUSED;
    item.state = INDEXTOSTATEIMAGEMASK(index == current ? kMarked : kUnmarked) |
                 (index == current ? LVIS_SELECTED | LVIS_FOCUSED : 0);
    const int row =
        static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (row < 0) continue;
    ShowNumbers(list, row);
    if (index == current) SendMessageW(list, LVM_SETSELECTIONMARK, 0, row);
  }
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(state.marks));
  return TRUE;
}

void OnEdit(HWND dialog) {
  HWND list = List(dialog);
  const int mark = static_cast<int>(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0));
  if (mark < 0) return;
  const int profile = ItemProfile(list, mark);
  if (profile < 0) return;
  // Tells the editor which profile to work on, so it must be set before the dialog runs.
  divertEditedIndex = profile;
  if (!RunDivertEditDialog(dialog)) return;
  // Read back from the registry, so the row shows what was stored and not what the shared record
  // happened to hold.
  LoadDivertProfile(profile);
  ShowNumbers(list, mark);
  // The profile changed under its index: choosing it again at OK applies it anew.
  if (profile == currentDivertProfile.load()) currentDivertProfile = -1;
}

void OnCancelAll(HWND dialog) {
  DestroyMarks();
  // Any one of three signs is enough to cancel: a current profile, one that was current at
  // opening, or forwarding known to be active. With none of them the dialog ends with 0.
  if (currentDivertProfile.load() != -1 || state.openedWithProfile || callForwardActive.load()) {
    currentDivertProfile = -1;
    SaveSettings();
    LoadDivertProfile(-1);
    EndDialog(dialog, 1);
    return;
  }
  LoadDivertProfile(-1);
  EndDialog(dialog, 0);
}

void OnOk(HWND dialog) {
  HWND list = List(dialog);
  // Stands when no row carries the filled mark, so OK then counts as no change.
  int choice = currentDivertProfile.load();
  for (int i = 0; i < kDivertProfileCount; ++i)
    if (ItemStateImage(list, i) == kMarked) {
      choice = ItemProfile(list, i);
      break;
    }
  DestroyMarks();
  // An unchanged choice only reloads the shared record, which renaming or editing may have left on
  // another profile.
  if (choice == currentDivertProfile.load()) {
    LoadDivertProfile(choice);
    EndDialog(dialog, 0);
    return;
  }
  currentDivertProfile = choice;
  SaveSettings();
  LoadDivertProfile(choice);
  EndDialog(dialog, 1);
}

// Renames the row's profile when the new name differs in more than letter case.
BOOL OnEndLabelEdit(HWND list, const NMLVDISPINFOW* info) {
  // The list passes a null text when the user abandons the edit.
  if (!info->item.pszText) return FALSE;
  const int profile = ItemProfile(list, info->item.iItem);
  if (profile < 0) return FALSE;
  // SaveDivertProfile writes the numbers together with the name, so this row's whole record must
  // be loaded first. Otherwise the numbers of the profile loaded last would be stored under this
  // one.
  LoadDivertProfile(profile);
  if (EqualNoCase(info->item.pszText, LoadedDivertProfile.name)) return FALSE;
  CopyString(LoadedDivertProfile.name, 80, info->item.pszText);
  SaveDivertProfile(profile);
  SetCell(list, info->item.iItem, 0, LoadedDivertProfile.name);
  return TRUE;
}

INT_PTR OnNotify(HWND dialog, const NMHDR* header) {
  if (header->idFrom != static_cast<UINT_PTR>(kControlDivertList)) return FALSE;
  HWND list = List(dialog);
  switch (header->code) {
    case NM_CLICK: {
      const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
      // A tap beside the rows arrives with item -1 and leaves the mark alone.
      if (click->iItem >= 0 && click->iItem < kDivertProfileCount) MoveMark(list, click->iItem);
      return TRUE;
    }
    case NM_DBLCLK: {
      const int mark = static_cast<int>(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0));
      if (mark >= 0) SendMessageW(list, LVM_EDITLABELW, static_cast<WPARAM>(mark), 0);
      return TRUE;
    }
    case LVN_ITEMCHANGED: {
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
      // Only a row that has just gained the focus counts, so moving with the keys carries the mark
      // along, while other state changes are ignored.
      if ((change->uNewState & LVIS_FOCUSED) && !(change->uOldState & LVIS_FOCUSED) &&
          change->iItem >= 0 && change->iItem < kDivertProfileCount)
        MoveMark(list, change->iItem);
      return TRUE;
    }
    case LVN_ENDLABELEDIT:
      // A dialog procedure's own return value only says that the message was handled. The list
      // reads its answer, whether to keep the new label, from DWL_MSGRESULT.
      SetWindowLongW(dialog, DWL_MSGRESULT,
                     OnEndLabelEdit(list, reinterpret_cast<const NMLVDISPINFOW*>(header)));
      return TRUE;
    default: return FALSE;
  }
}

void OnSize(HWND dialog) {
  const int cx = ScreenWidth();
  const int cy = ScreenHeight();
  HWND help = GetDlgItem(dialog, kControlDivertHelp);
  RECT rect = {};
  GetWindowRect(help, &rect);
  POINT origin = {rect.left, rect.top};
  // GetWindowRect answers in screen coordinates, but SetWindowPos places a child in those of its
  // parent. The help text keeps its position and height and only changes width.
  ScreenToClient(dialog, &origin);
  SetWindowPos(help, nullptr, origin.x, origin.y, cx - 20, rect.bottom - rect.top, SWP_NOZORDER);
  // On a 240 by 320 screen the list covers 50 to 237 from top to bottom, and the buttons start at
  // 245. A change to one of these numbers needs the others checked.
  SetWindowPos(List(dialog), nullptr, 8, 50, cx - 16, cy - 133, SWP_NOZORDER);
  SetWindowPos(GetDlgItem(dialog, kControlDivertEditButton), nullptr, cx - 70, cy - 75, 60, 20,
               SWP_NOZORDER);
  SetWindowPos(GetDlgItem(dialog, kControlCancelAllDiverts), nullptr, cx - 192, cy - 75, 120, 20,
               SWP_NOZORDER);
  SendMessageW(List(dialog), LVM_SETCOLUMNWIDTH, 1, ColumnWidth());
  SendMessageW(List(dialog), LVM_SETCOLUMNWIDTH, 2, ColumnWidth());
}

INT_PTR DivertListDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return OnInit(dialog);
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          // The whole value is compared, not just the low word: the Enter key also sends IDOK, but
          // with another high word, and must not close the dialog.
          if (wParam == kTitleBarOk) OnOk(dialog);
          break;
        case kControlDivertEditButton: OnEdit(dialog); break;
        case kControlCancelAllDiverts: OnCancelAll(dialog); break;
        default: break;
      }
      return TRUE;
    case WM_NOTIFY: return OnNotify(dialog, reinterpret_cast<const NMHDR*>(lParam));
    case WM_SIZE: OnSize(dialog); return TRUE;
    case WM_SETTINGCHANGE: FitDialogToScreen(dialog); return TRUE;
    case WM_PAINT: PaintSeparatorLine(dialog); return TRUE;
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<INT_PTR>(ColourStyledStatic(
          reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), state.boldFont));
    case WM_DESTROY:
      ReleaseBoldFont(state.boldFont);
      DestroyMarks();
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace

// Returns 1 when the dialog ended with a new choice or a cancellation, and 0 otherwise, also when
// it could not be created or was already open.
int RunDivertProfileList(HWND owner) {
  if (state.window && IsWindow(state.window)) {
    SetForegroundWindow(state.window);
    return 0;
  }
  const INT_PTR result = DialogBoxParamW(instanceHandle, MAKEINTRESOURCE(kDialogDivertList), owner,
                                         DivertListDialogProc, 0);
  // The dialog is modal and gone by now; the reset keeps its old handle and flags from reaching
  // the next one.
  state = ListState{};
  return result > 0 ? 1 : 0;
}
