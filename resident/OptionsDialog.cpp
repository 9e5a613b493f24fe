// The Options dialog (template 110): which status icons the program shows, its automatic
// behaviours, the icon size of the Today shortcuts and the version, on five pages above a tab
// strip. The check boxes are bound to the settings store; only OK writes them back, and only
// one Options dialog runs at a time (another request brings the open one to the front).
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "KivoplusIds.h"
#include "ppc/commctrl.h"
#include "ppc/controls.h"
#include "ppc/dialogbox.h"
#include "ppc/resources.h"
#include "ppc/shell.h"
#include "ppc/tabcontrol.h"
#include "ppc/user.h"
#include "ppc/windowstyles.h"
#include "ppc/files.h"
#include "profiles/DialogFrame.h"
#include "profiles/KivoRegistry.h"
#include "resident/MainHandlers.h"
#include "resident/NotificationIcons.h"
#include "resident/Resident.h"
#include "resident/SettingsStore.h"
#include "shortcuts/AddApplicationDialog.h"
#include "shortcuts/ShortcutIcons.h"
#include "shortcuts/ShortcutTargets.h"
#include "shortcuts/ShortcutList.h"

namespace {

// Ties a check box to a setting by address, so OnInitDialog and OnOk can both walk one table
// instead of naming each box twice.
struct CheckBinding {
  int control;
  std::atomic<bool>* setting;
};

// A box missing from this table would be neither filled in when the dialog opens nor saved by OK;
// its page lists it separately in kPageControls.
const CheckBinding kChecks[] = {
    {kControlOptionAlarm, &showAlarmIcon},
    {kControlOptionGprs, &showGprsIcon},
    {kControlOptionForward, &showForwardIcon},
    {kControlOptionDivertProfile, &showDivertProfileIcon},
    {kControlOptionPhoneProfile, &showPhoneProfileIcon},
    {kControlOptionBattery, &showBatteryIcon},
    {kControlOptionMemory, &showMemoryIcon},
    {kControlOptionCard, &showCardIcon},
    {kControlOptionExplorer, &showExplorerIcon},
    {kControlOptionCalculator, &showCalculatorIcon},
    {kControlOptionAddSender, &enableAddSender},
    {kControlOptionShowDate, &showDate},
    {kControlOptionMessengerAfterCall, &messengerAfterCall},
    {kControlOptionDivertProfiles, &enableDivertProfiles},
    {kControlOptionNotes, &showNotesIcon},
    {kControlOptionMessenger, &showMessengerIcon},
    {kControlOptionMessengerOnGprs, &messengerOnNewGprs},
    {kControlOptionLargeIcons, &largeIcons},
};

// Seven is the longest page; shorter rows are filled up with 0, which the loops over kPageControls
// skip.
enum : int { kPageCount = 5, kMaxPageControls = 7, kAboutLength = 260 };

// The controls of each page; the header, the separator and the tab strip belong to none.
const int kPageControls[kPageCount][kMaxPageControls] = {
    {kControlOptionIndicatorsLabel, kControlOptionAlarm, kControlOptionGprs, kControlOptionForward,
     kControlOptionBattery, kControlOptionMemory, kControlOptionMessenger},
    {kControlOptionShortcutsLabel, kControlOptionCard, kControlOptionExplorer,
     kControlOptionCalculator, kControlOptionDivertProfile, kControlOptionPhoneProfile,
     kControlOptionNotes},
    {kControlOptionOthersLabel, kControlOptionShowDate, kControlOptionDivertProfiles,
     kControlOptionAddSender, kControlOptionMessengerAfterCall, kControlOptionMessengerOnGprs},
    {kControlOptionAppsLabel, kControlOptionAppList, kControlOptionLargeIcons, kControlOptionAdd,
     kControlOptionDelete},
    {kControlOptionAboutIcon, kControlOptionAboutText},
};

// The order is the tab order and must match the rows of kPageControls, since the tab's index is
// used as the page number.
const WCHAR* const kTabNames[kPageCount] = {u"Indicators", u"Shortcuts", u"Others", u"Applications",
                                            u"About"};

// The open dialog's state; one exists at a time.
struct OptionsState {
  // Set before the dialog is created, whereas `window` is filled in during WM_INITDIALOG; a
  // request that comes between the two finds nothing to bring forward and just returns.
  bool open = false;
  HWND window = nullptr;
  HFONT boldFont = nullptr;
  int page = 0;
  bool appListChanged = false;
  HIMAGELIST appImages = nullptr;  // the Applications page's own images
  HFONT appListFont = nullptr;     // the list's font for the traditional-Chinese interface
  HICON aboutIcon = nullptr;       // the About page's picture, ours to destroy
};
OptionsState options;

// Folds A to Z only; the final test rejects a mere prefix, so .ex does not match .exe.
bool SameNoCase(const WCHAR* a, const WCHAR* b) {
  auto lower = [](WCHAR c) { return c >= u'A' && c <= u'Z' ? WCHAR(c + 32) : c; };
  for (; *a && *b; ++a, ++b)
    if (lower(*a) != lower(*b)) return false;
  return *a == *b;
}

const WCHAR* LastOf(const WCHAR* text, WCHAR c) {
  const WCHAR* found = nullptr;
  for (; *text; ++text)
    if (*text == c) found = text;
  return found;
}

// The name and icon of one entry; `name` gets at most kShortcutEntryLength characters.
HICON DescribeEntry(const WCHAR* entry, WCHAR (&name)[kShortcutEntryLength + 1]) {
  // Entries in the special table and *.* are matched whole before anything is read as a path,
  // because their names and pictures do not come from a file name.
  for (int row = 0; row < kSpecialShortcutCount; ++row) {
    if (!SameNoCase(entry, SpecialShortcutTable[row].target)) continue;
    CopyString(name, kShortcutEntryLength + 1, SpecialShortcutTable[row].displayName);
    return SpecialEntryIcon(row);
  }
  if (SameNoCase(entry, u"*.*")) {
    CopyString(name, kShortcutEntryLength + 1, u"Business Card Exchange");
    return SmallResourceIcon(kIconCard);
  }
  const WCHAR* slash = LastOf(entry, u'\\');
  // For an ordinary entry the name is the part after the last backslash without its last
  // extension: \Programs\Draw.exe gives Draw.
  CopyString(name, kShortcutEntryLength + 1, slash ? slash + 1 : entry);
  if (WCHAR* dot = const_cast<WCHAR*>(LastOf(name, u'.'))) *dot = 0;
  const WCHAR* extension = LastOf(entry, u'.');
  // Without an extension there is no picture to look up; FillApplicationList then uses
  // kIconProgramWindow.
  if (!extension) return nullptr;
  if (SameNoCase(extension, u".exe")) return ExtractFileIcon(entry, 0, IconSize::Small);
  if (SameNoCase(extension, u".lnk")) return ShortcutIconForLink(entry, IconSize::Small);
  return FileTypeIcon(extension, IconSize::Small);
}

void DestroyAppImages(HWND dialog) {
  // The list lets go of the images before they are destroyed, so that it cannot draw from a dead
  // handle.
  SendDlgItemMessageW(dialog, kControlOptionAppList, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
  if (options.appImages) ImageList_Destroy(options.appImages);
  options.appImages = nullptr;
}

}  // namespace

// Rebuilds the Applications list from the in-memory shortcut list, in stored order; each item
// carries its entry's index.
void FillApplicationList(HWND list) {
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  DestroyAppImages(GetParent(list));
  options.appImages = ImageList_Create(16, 16, ILC_MASK, 1, 0);
  // Walks backwards and inserts each entry at the top, which leaves them in stored order. Empty
  // entries are skipped, so a row can differ from its index: with slots A, empty, C the second row
  // carries 2.
  for (int index = shortcutList.count - 1; index >= 0; --index) {
    const WCHAR* entry = ShortcutAt(index);
    if (!entry || !entry[0]) continue;
    WCHAR name[kShortcutEntryLength + 1] = {};
    HICON icon = DescribeEntry(entry, name);
    if (!icon) icon = SmallResourceIcon(kIconProgramWindow);
    int image = -1;
    if (icon && options.appImages) {
      // The image list keeps its own copy, so the icon is destroyed at once.
      image = ImageList_AddIcon(options.appImages, icon);
      DestroyIcon(icon);
    } else if (icon) {
      DestroyIcon(icon);
    }
    LVITEMW item{};
    // LVIF_IMAGE is set only when an image was really added; otherwise the -1 in iImage is
    // ignored.
    item.mask = LVIF_TEXT | LVIF_PARAM | (image >= 0 ? LVIF_IMAGE : 0u);
    item.iItem = 0;
    item.pszText = name;
    item.iImage = image;
    item.lParam = index;
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(options.appImages));
}

namespace {

// Delete: the entry the selected item names leaves the list; an index the list does not hold
// (a stale item) frees nothing.
void OnDelete(HWND dialog) {
  HWND list = GetDlgItem(dialog, kControlOptionAppList);
  // The selection mark is -1 when there is none; otherwise it is a row, which item.lParam turns
  // into a list index.
  const auto mark = static_cast<int>(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0));
  if (mark < 0) return;
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = mark;
  if (!SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return;
  const auto index = static_cast<int>(item.lParam);
  if (index < 0 || index >= shortcutList.count || index >= kShortcutSlots) return;
  std::free(shortcutList.slots[index]);
  // Closes the gap by moving the later pointers down: deleting index 1 of A, B, C leaves A, C.
  for (int i = index; i + 1 < shortcutList.count; ++i)
    shortcutList.slots[i] = shortcutList.slots[i + 1];
  // After the move the last slot still holds a pointer, either a duplicate or the freed block, and
  // would lead to a second free.
  shortcutList.slots[shortcutList.count - 1] = nullptr;
  --shortcutList.count;
  options.appListChanged = true;
  // Every later entry has a new index, so the items' lParams must be rebuilt.
  FillApplicationList(list);
}

// Add: the add-application dialog appends to the list; the list is shown again when it did.
void OnAdd(HWND dialog) {
  if (!RunAddApplicationDialog(dialog, options.appListFont)) return;
  options.appListChanged = true;
  FillApplicationList(GetDlgItem(dialog, kControlOptionAppList));
}

// The traditional-Chinese interface draws the list in an 11-pixel Tahoma; any other language
// keeps the dialog's font.
void SetListFont(HWND list) {
  if (CurrentUiLanguage() != 1028) return;
  LOGFONTW description{};
  description.lfHeight = -11;
  description.lfWeight = FW_NORMAL;
  description.lfCharSet = DEFAULT_CHARSET;
  description.lfPitchAndFamily = FF_SWISS;
  CopyString(description.lfFaceName, LF_FACESIZE, u"Tahoma");
  // The font must outlive its use by the list, so it is kept in the state until ReleaseListFont.
  options.appListFont = CreateFontIndirectW(&description);
  if (options.appListFont)
    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(options.appListFont), TRUE);
}

// Called from both Close and WM_DESTROY; the null test makes the second call do nothing.
void ReleaseAboutIcon(HWND dialog) {
  if (!options.aboutIcon) return;
  SendDlgItemMessageW(dialog, kControlOptionAboutIcon, STM_SETICON, 0, 0);
  DestroyIcon(options.aboutIcon);
  options.aboutIcon = nullptr;
}

void ReleaseListFont(HWND dialog) {
  if (!options.appListFont) return;
  SendDlgItemMessageW(dialog, kControlOptionAppList, WM_SETFONT, 0, FALSE);
  DeleteObject(options.appListFont);
  options.appListFont = nullptr;
}

bool Landscape() { return ScreenHeight() < ScreenWidth(); }

// Hides the controls of every other page, then repaints with erasing, because OnPaint's frame
// depends on the page.
void ShowPage(HWND dialog, int page) {
  for (int p = 0; p < kPageCount; ++p)
    for (int id : kPageControls[p])
      if (id) ShowWindow(GetDlgItem(dialog, id), p == page ? SW_SHOW : SW_HIDE);
  options.page = page;
  InvalidateRect(dialog, nullptr, TRUE);
}

void InsertTabs(HWND tabs) {
  for (int i = 0; i < kPageCount; ++i) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPWSTR>(kTabNames[i]);
    SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  SendMessageW(tabs, TCM_SETEXTENDEDSTYLE, 0, TCS_EX_FLATSEPARATORS);
  SendMessageW(tabs, CCM_SETVERSION, 0x20C, 0);
}

BOOL OnInitDialog(HWND dialog) {
  options.appListChanged = false;
  // Any list still in memory is dropped and loaded again, so the page starts from a fresh load and
  // Cancel can discard edits by freeing it.
  FreeShortcutList();
  LoadShortcutList();
  if (!SetUpFullScreenDialog(dialog)) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  options.window = dialog;
  SetWindowLongW(GetDlgItem(dialog, kControlOptionHeading), GWL_USERDATA,
                 kStaticBold | kStaticBlue);
  for (const CheckBinding& check : kChecks)
    CheckDlgButton(dialog, check.control, check.setting->load() ? BST_CHECKED : BST_UNCHECKED);
  InsertTabs(GetDlgItem(dialog, kControlOptionTabs));

  HWND list = GetDlgItem(dialog, kControlOptionAppList);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  column.cx = ScreenWidth() - 40;
  SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  FillApplicationList(list);
  SetListFont(list);

  WCHAR about[kAboutLength + 1] = {};
  LoadStringW(instanceHandle, kStringAboutText, about, kAboutLength + 1);
  SetDlgItemTextW(dialog, kControlOptionAboutText, about);
  options.aboutIcon = LoadIconW(instanceHandle, MAKEINTRESOURCE(kIconMainPicture));
  SendDlgItemMessageW(dialog, kControlOptionAboutIcon, STM_SETICON,
                      reinterpret_cast<WPARAM>(options.aboutIcon), 0);
  ShowPage(dialog, 0);
  SetFocus(GetDlgItem(dialog, kControlOptionAlarm));
  return FALSE;  // the focus is set
}

void Place(HWND dialog, int id, int x, int y, int width, int height) {
  SetWindowPos(GetDlgItem(dialog, id), nullptr, x, y, width, height, SWP_NOZORDER);
}

RECT ControlRect(HWND dialog, int id) {
  RECT rect{};
  HWND control = GetDlgItem(dialog, id);
  GetWindowRect(control, &rect);
  // GetWindowRect gives screen coordinates; the rectangle's two corners are mapped as two points
  // into the dialog's.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void KeepHeightSetWidth(HWND dialog, int id, int width) {
  const RECT rect = ControlRect(dialog, id);
  SetWindowPos(GetDlgItem(dialog, id), nullptr, 0, 0, width, rect.bottom - rect.top,
               SWP_NOMOVE | SWP_NOZORDER);
}

int LineHeight(HWND dialog) {
  HDC dc = GetDC(dialog);
  // The dialog's own font is selected for measuring, since a fresh DC holds the system font; the
  // old one goes back before the DC is released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  const int height = GetTextMetricsW(dc, &metrics) ? static_cast<int>(metrics.tmHeight) : 13;
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  return height;
}

void OnSize(HWND dialog) {
  RECT client{};
  GetClientRect(dialog, &client);
  const int width = ScreenWidth();
  const bool landscape = Landscape();
  for (int page = 0; page < 2; ++page)
    for (int id : kPageControls[page])
      if (id) KeepHeightSetWidth(dialog, id, width - 40);
  KeepHeightSetWidth(dialog, kControlOptionOthersLabel, width - 40);
  // The long page labels are wider than a portrait screen: there they take two lines, starting
  // just below the separator line.
  const int lineHeight = LineHeight(dialog);
  const int labelTop = client.top + 21;
  // With a line height of 13 a label is 14 high in landscape and 27 in portrait.
  const int labelHeight = landscape ? lineHeight + 1 : 2 * lineHeight + 1;
  for (int id :
       {kControlOptionIndicatorsLabel, kControlOptionShortcutsLabel, kControlOptionAppsLabel}) {
    const RECT label = ControlRect(dialog, id);
    Place(dialog, id, label.left, labelTop, width - 40, labelHeight);
  }

  // The first page's alarm box gives the size and start of a row, and the distance to the GPRS box
  // the step between rows, so the layout follows the template's scaling.
  const RECT first = ControlRect(dialog, kControlOptionAlarm);
  const int row = first.bottom - first.top;
  const int rowStep = ControlRect(dialog, kControlOptionGprs).top - first.top;
  // The page-2 stack: one row higher in landscape, where the long texts take a line less.
  const int stackHeights[2][5] = {{row, row, 2 * row - 4, 2 * row - 4, 3 * row - 4},
                                  {row, row, row, row, 2 * row - 4}};
  const int stack[5] = {kControlOptionShowDate, kControlOptionDivertProfiles,
                        kControlOptionAddSender, kControlOptionMessengerAfterCall,
                        kControlOptionMessengerOnGprs};
  // In landscape the stack rises by a row, but stays inside the page's frame, whose top is
  // then 38 pixels down.
  int y = landscape ? std::max<int>(first.top - rowStep, client.top + 40) : first.top;
  // Each box starts 2 pixels below the one before. With a row of 20 in portrait the offsets are 0,
  // 22, 44, 82 and 120, and the last box ends at 176.
  for (int i = 0; i < 5; ++i) {
    Place(dialog, stack[i], first.left, y, width - 40, stackHeights[landscape ? 1 : 0][i]);
    y += stackHeights[landscape ? 1 : 0][i] + 2;
  }

  const int bottom = client.bottom;
  // Two pixels beyond each side push the strip's side edges off the screen.
  Place(dialog, kControlOptionTabs, -2, bottom - 24, width + 4, 23);
  Place(dialog, kControlOptionSeparator, 0, bottom - 24, width, 3);
  Place(dialog, kControlOptionAdd, client.right - 110, bottom - 46, 50, 20);
  Place(dialog, kControlOptionDelete, client.right - 58, bottom - 46, 50, 20);
  const RECT large = ControlRect(dialog, kControlOptionLargeIcons);
  // In portrait the box sits above the two buttons, at bottom - 69 against bottom - 46; in
  // landscape it shares their row at bottom - 44. It must be placed before its rectangle is read
  // again for the list's end.
  Place(dialog, kControlOptionLargeIcons, 8, bottom - 69 + (landscape ? 25 : 0),
        large.right - large.left, large.bottom - large.top);
  const RECT icon = ControlRect(dialog, kControlOptionAboutIcon);
  Place(dialog, kControlOptionAboutIcon, width - 42, client.top + 27, icon.right - icon.left,
        icon.bottom - icon.top);
  Place(dialog, kControlOptionAboutText, 8, client.top + 25, width - 16,
        client.bottom - client.top - 66);
  // One row higher in landscape, but never over the page's label.
  const int listTop =
      std::max<int>(landscape ? first.top - rowStep : first.top, labelTop + labelHeight + 1);
  // The list ends above the icon-size box, which sits below it.
  const RECT largeNow = ControlRect(dialog, kControlOptionLargeIcons);
  const int listBottom = largeNow.top - 4;
  Place(dialog, kControlOptionAppList, 8, listTop, width - 16, listBottom - listTop);
}

void OnPaint(HWND dialog) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(dialog, &paint);
  RECT client{};
  GetClientRect(dialog, &client);
  MoveToEx(dc, client.left, client.top + 20, nullptr);
  LineTo(dc, client.right, client.top + 20);
  // Pages 0 to 2 have a frame; the Applications and About pages do not. On page 2 in landscape it
  // starts higher, as OnSize's stack can begin at client.top + 40.
  if (options.page <= 2) {
    const bool landscape = Landscape();
    const int top = options.page == 2 && landscape ? client.top + 38 : client.top + 52;
    const int extra = landscape ? 3 : 0;
    // With no brush Rectangle draws the outline only and leaves the inside as it is.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, client.left + 8, top, client.right - 8, client.bottom - 27 + extra);
    SelectObject(dc, oldBrush);
  }
  MoveToEx(dc, client.left, client.bottom - 1, nullptr);
  LineTo(dc, client.right, client.bottom - 1);
  EndPaint(dialog, &paint);
}

// Everything is released while the controls still exist, since the images, font and icon are first
// detached from their controls. The result reaches ShowOptions through EndDialog.
void Close(HWND dialog, int result) {
  FreeShortcutList();
  DestroyAppImages(dialog);
  ReleaseListFont(dialog);
  ReleaseAboutIcon(dialog);
  EndDialog(dialog, result);
}

void OnOk(HWND dialog) {
  for (const CheckBinding& check : kChecks) {
    const bool on = IsDlgButtonChecked(dialog, check.control) == BST_CHECKED;
    // Compared before the store below, which would wipe out the difference. A new icon size counts
    // as a list change, because it too needs the Today screen redrawn.
    if (check.setting == &largeIcons && on != largeIcons.load()) options.appListChanged = true;
    check.setting->store(on);
  }
  SaveSettings();
  if (options.appListChanged) {
    // The list must be written before Close frees it.
    SaveShortcutList();
    if (HWND today = FindWindowW(u"DesktopExplorerWindow", nullptr)) {
      // Marked before the window is invalidated, so that the repaint finds the mark.
      MarkShortcutListChanged();
      InvalidateRect(today, nullptr, TRUE);
    }
  }
  Close(dialog, 1);
}

INT_PTR OptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return OnInitDialog(dialog);
    case WM_SIZE: OnSize(dialog); return TRUE;
    case WM_PAINT: OnPaint(dialog); return TRUE;
    case WM_SETTINGCHANGE: FitDialogToScreen(dialog); return FALSE;
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<INT_PTR>(ColourStyledStatic(
          reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), options.boldFont));
    case WM_NOTIFY: {
      const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
      // Only the tab strip's page change matters; notifications from other controls come here too
      // and are left to default handling.
      if (header.idFrom != kControlOptionTabs || header.code != TCN_SELCHANGE) return FALSE;
      const auto page = static_cast<int>(SendMessageW(header.hwndFrom, TCM_GETCURSEL, 0, 0));
      if (page >= 0 && page < kPageCount) ShowPage(dialog, page);
      return TRUE;
    }
    case WM_COMMAND:
      if (wParam == PPC_OK_BUTTON_COMMAND || LOWORD(wParam) == IDOK)
        OnOk(dialog);
      else if (LOWORD(wParam) == IDCANCEL)
        Close(dialog, 0);
      else if (LOWORD(wParam) == kControlOptionDelete)
        OnDelete(dialog);
      else if (LOWORD(wParam) == kControlOptionAdd)
        OnAdd(dialog);
      return TRUE;
    case WM_DESTROY:
      // The bold font is given up only here, because static controls may still be coloured with it
      // until the dialog goes. The other two releases cover a dialog destroyed without Close.
      ReleaseBoldFont(options.boldFont);
      ReleaseListFont(dialog);
      ReleaseAboutIcon(dialog);
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace

void ShowOptions(HWND owner) {
  // The modal dialog still lets the main window handle messages, so a second request can arrive
  // while the first call waits in DialogBoxParamW.
  if (options.open) {
    if (options.window)
      SetForegroundWindow(
          reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(options.window) | 1u));
    return;
  }
  options.open = true;
  const INT_PTR result =
      DialogBoxParamW(instanceHandle, MAKEINTRESOURCE(kDialogOptions), owner, OptionsDialogProc, 0);
  // Clears `open` as well, so the next request can show the dialog even if this one failed to be
  // created.
  options = OptionsState{};
  // Only OnOk ends the dialog with 1; after Cancel the settings are unchanged and the icons need
  // no refresh.
  if (result == 1) RefreshIcons();
}
