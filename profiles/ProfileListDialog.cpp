// The profile list dialog (template 137): the eight phone profiles in a list view whose state
// images are the radio marks (1 empty, 2 filled). A tap moves the filled mark, which only OK
// turns into the current profile; a double tap renames the profile in place; Edit opens the
// edit dialog for the profile at the selection mark. Only the title-bar OK ends it.
#include "profiles/ProfileDialogs.h"

#include <cstdint>
#include <initializer_list>

#include "ppc/commctrl.h"
#include "ppc/dialogbox.h"
#include "ppc/edit.h"
#include "ppc/resources.h"
#include "ppc/shell.h"
#include "ppc/windowstyles.h"
#include "profiles/DialogFrame.h"
#include "profiles/KivoRegistry.h"
#include "profiles/PhoneProfileStore.h"
#include "profiles/WindowNames.h"

#ifdef KIVO_TODAY_PLUGIN
#include "MobratodayIds.h"
#else
#include "KivoplusIds.h"
#endif

int editedProfileIndex = 0;
HIMAGELIST profileStateImages = nullptr;

namespace {

enum : int { kUnmarked = 1, kMarked = 2, kMaxNameLength = 79 };

// The dialog's state while it is open. One list dialog exists at a time.
struct ListDialogState {
  bool open = false;
  HWND window = nullptr;
  HFONT boldFont = nullptr;
  bool movingMark = false;  // the mark is being moved: the item changes it causes are ours
};
ListDialogState listDialog;

HWND List(HWND dialog) { return GetDlgItem(dialog, kControlProfileList); }

int ItemCount(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

int ItemProfile(HWND list, int item) {
  LVITEMW lv{};
  lv.mask = LVIF_PARAM;
  lv.iItem = item;
  if (!SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&lv))) return -1;
  return static_cast<int>(lv.lParam);
}

int ItemStateImage(HWND list, int item) {
  const auto state = static_cast<UINT>(
      SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(item), LVIS_STATEIMAGEMASK));
  return static_cast<int>((state & LVIS_STATEIMAGEMASK) >> 12);
}

void SetItemState(HWND list, int item, UINT state, UINT mask) {
  LVITEMW lv{};
  lv.state = state;
  lv.stateMask = mask;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
}

// The filled mark on `item` and the empty one on every other; `item` selected and focused and
// holding the selection mark.
void MoveMark(HWND list, int item, bool redraw) {
  if (listDialog.movingMark) return;
  listDialog.movingMark = true;
  const int count = ItemCount(list);
  for (int i = 0; i < count; ++i)
    SetItemState(list, i, INDEXTOSTATEIMAGEMASK(i == item ? kMarked : kUnmarked),
                 LVIS_STATEIMAGEMASK);
  SetItemState(list, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  SendMessageW(list, LVM_SETSELECTIONMARK, 0, item);
  if (redraw) InvalidateRect(list, nullptr, TRUE);
  listDialog.movingMark = false;
}

void MakeStateImages() {
  if (profileStateImages) ImageList_Destroy(profileStateImages);
  profileStateImages = ImageList_Create(16, 16, ILC_MASK, 2, 0);
  if (!profileStateImages) return;
  for (UINT id : {UINT{kIconRadioEmpty}, UINT{kIconRadioFilled}}) {
    auto icon = reinterpret_cast<HICON>(
        LoadImageW(instanceHandle, MAKEINTRESOURCE(id), IMAGE_ICON, 16, 16, 0));
    if (!icon) continue;
    ImageList_AddIcon(profileStateImages, icon);
    DestroyIcon(icon);
  }
}

void DestroyStateImages(HWND dialog) {
  SendMessageW(List(dialog), LVM_SETIMAGELIST, LVSIL_STATE, 0);
  if (profileStateImages) ImageList_Destroy(profileStateImages);
  profileStateImages = nullptr;
}

BOOL OnInitDialog(HWND dialog) {
  if (!SetUpFullScreenDialog(dialog)) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  listDialog.window = dialog;
  SetWindowLongW(GetDlgItem(dialog, kControlProfileHeading), GWL_USERDATA,
                 kStaticBold | kStaticBlue);
  HWND list = List(dialog);
  WCHAR heading[] = u"Profile Name";
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.cx = ScreenWidth() - 20;
  column.pszText = heading;
  SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  MakeStateImages();

  const int current = CurrentPhoneProfileIndex();
  for (int index = kPhoneProfileCount - 1; index >= 0; --index) {
    LoadPhoneProfile(index);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    item.iItem = 0;
    item.pszText = LoadedPhoneProfile.name;
    item.lParam = index;
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(index == current ? kMarked : kUnmarked);
    if (index == current) {
      item.stateMask |= LVIS_SELECTED | LVIS_FOCUSED;
      item.state |= LVIS_SELECTED | LVIS_FOCUSED;
    }
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  // Every item sits at its profile's index now.
  if (current >= 0 && current < kPhoneProfileCount)
    SendMessageW(list, LVM_SETSELECTIONMARK, 0, current);
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(profileStateImages));
  return TRUE;
}

void OnSize(HWND dialog) {
  const int width = ScreenWidth(), height = ScreenHeight();
  HWND help = GetDlgItem(dialog, kControlProfileHelp);
  RECT helpRect{};
  GetWindowRect(help, &helpRect);
  SetWindowPos(help, nullptr, 0, 0, width - 20, helpRect.bottom - helpRect.top,
               SWP_NOMOVE | SWP_NOZORDER);
  SetWindowPos(List(dialog), nullptr, 8, 50, width - 16, height - 133, SWP_NOZORDER);
  SetWindowPos(GetDlgItem(dialog, kControlProfileEditButton), nullptr, width - 70, height - 75, 60,
               20, SWP_NOZORDER);
  SendMessageW(List(dialog), LVM_SETCOLUMNWIDTH, 0, width - 40);
}

// LVN_ENDLABELEDIT: TRUE takes the new text as the label.
BOOL OnEndLabelEdit(HWND list, const NMLVDISPINFOW& info) {
  if (!info.item.pszText) return FALSE;  // cancelled
  const int index = ItemProfile(list, info.item.iItem);
  if (index < 0) return FALSE;
  LoadPhoneProfile(index);
  WCHAR name[kMaxNameLength + 1];
  CopyString(name, kMaxNameLength + 1, info.item.pszText);
  // An unchanged name (case alone is no change) and an empty one are refused alike.
  if (name[0] == 0 || EqualNoCase(name, LoadedPhoneProfile.name)) return FALSE;
  CopyString(LoadedPhoneProfile.name, kMaxNameLength + 1, name);
  // A name the registry did not take is not shown as if it had been.
  if (!SavePhoneProfile(index)) return FALSE;
  LVITEMW item{};
  item.iSubItem = 0;
  item.pszText = name;
  SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(info.item.iItem),
               reinterpret_cast<LPARAM>(&item));
  return TRUE;
}

BOOL OnNotify(HWND dialog, const NMHDR& header) {
  if (header.idFrom != kControlProfileList) return FALSE;
  HWND list = header.hwndFrom;
  switch (header.code) {
    case NM_CLICK: {
      const auto& click = reinterpret_cast<const NMITEMACTIVATE&>(header);
      if (click.iItem >= 0 && click.iItem < ItemCount(list)) MoveMark(list, click.iItem, true);
      return TRUE;
    }
    case LVN_ITEMCHANGED: {
      const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
      if (change.iItem >= 0 && (change.uNewState & LVIS_FOCUSED) && !listDialog.movingMark)
        MoveMark(list, change.iItem, false);
      return TRUE;
    }
    case NM_DBLCLK: {
      const auto mark = static_cast<int>(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0));
      if (mark >= 0) SendMessageW(list, LVM_EDITLABELW, static_cast<WPARAM>(mark), 0);
      return TRUE;
    }
    case LVN_BEGINLABELEDITW: {
      // The store holds at most 79 characters of a name.
      HWND edit = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETEDITCONTROL, 0, 0));
      if (edit) SendMessageW(edit, EM_LIMITTEXT, kMaxNameLength, 0);
      SetWindowLongW(dialog, DWL_MSGRESULT, FALSE);
      return TRUE;
    }
    case LVN_ENDLABELEDITW:
      SetWindowLongW(dialog, DWL_MSGRESULT,
                     OnEndLabelEdit(list, reinterpret_cast<const NMLVDISPINFOW&>(header)));
      return TRUE;
    default: return FALSE;
  }
}

void OnEditButton(HWND dialog) {
  HWND list = List(dialog);
  const auto mark = static_cast<int>(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0));
  if (mark < 0) return;
  const int index = ItemProfile(list, mark);
  if (index < 0) return;
  editedProfileIndex = index;
  if (ProfileEditDialog(dialog) && index == CurrentPhoneProfileIndex())
    SetCurrentPhoneProfileIndex(-1);  // so that OK applies the edited profile again
}

void OnOk(HWND dialog) {
  HWND list = List(dialog);
  DestroyStateImages(dialog);
  const int current = CurrentPhoneProfileIndex();
  int chosen = current;
  const int count = ItemCount(list);
  for (int i = 0; i < count && i < kPhoneProfileCount; ++i) {
    if (ItemStateImage(list, i) == kMarked) {
      chosen = ItemProfile(list, i);
      break;
    }
  }
  if (chosen == current) {
    LoadPhoneProfile(current);
    EndDialog(dialog, 0);
    return;
  }
  SetCurrentPhoneProfileIndex(chosen);
  PersistCurrentPhoneProfileIndex(dialog);
  LoadPhoneProfile(chosen);
  EndDialog(dialog, 1);
}

INT_PTR ProfileListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return OnInitDialog(dialog);
    case WM_SIZE: OnSize(dialog); return TRUE;
    case WM_PAINT: PaintSeparatorLine(dialog); return TRUE;
    case WM_SETTINGCHANGE: FitDialogToScreen(dialog); return FALSE;
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<INT_PTR>(ColourStyledStatic(
          reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), listDialog.boldFont));
    case WM_NOTIFY: return OnNotify(dialog, *reinterpret_cast<const NMHDR*>(lParam));
    case WM_COMMAND:
      // Only the title-bar OK ends the dialog; there is no Cancel.
      if (wParam == PPC_OK_BUTTON_COMMAND)
        OnOk(dialog);
      else if (LOWORD(wParam) == kControlProfileEditButton)
        OnEditButton(dialog);
      return TRUE;
    case WM_DESTROY: ReleaseBoldFont(listDialog.boldFont); return FALSE;
    default: return FALSE;
  }
}

void BringToFront(HWND window) {
  SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(window) | 1u));
}

}  // namespace

// Defined with the edit dialog: its window while it is open.
HWND OpenProfileEditWindow();

bool PhoneProfileDialogOpen() { return listDialog.open; }

int ProfileListDialog(HWND owner) {
  if (listDialog.open) {
    HWND front = OpenProfileEditWindow();
    if (!front) front = listDialog.window;
    if (front) BringToFront(front);
    return 0;
  }
  listDialog.open = true;
  const INT_PTR result = DialogBoxParamW(instanceHandle, MAKEINTRESOURCE(kDialogProfileList), owner,
                                         ProfileListProc, 0);
  listDialog = ListDialogState{};
  return result == 1 ? 1 : 0;
}
