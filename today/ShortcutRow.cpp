// The "Applications" page: the row of shortcut icons with its scroll arrows, and what a tap on
// an icon starts. The loader, the painter and the tap grid share one count of columns, so every
// loaded icon is drawn, a scroll moves by the icons shown and no entry is out of reach.
#include "MobratodayIds.h"
#include "ppc/dialogs.h"
#include "ppc/files.h"
#include "ppc/resources.h"
#include "ppc/windowstyles.h"
#include "profiles/KivoRegistry.h"
#include "profiles/WindowNames.h"
#include "shortcuts/ShortcutIcons.h"
#include "shortcuts/ShortcutList.h"
#include "shortcuts/ShortcutTargets.h"
#include "today/Today.h"
#include "today/TodayActions.h"

namespace {

// Before the item window exists, or when its size can't be read, the screen width stands in.
int ClientWidth() {
  RECT client = {};
  if (today.itemWindow && GetClientRect(today.itemWindow, &client)) return client.right;
  return GetSystemMetrics(SM_CXSCREEN);
}

// The columns of icons the painter can draw in a window `width` wide, the scroll arrows' strip
// at the right left free: large icon k needs 36 + 34k < width - 20, small column c needs
// 20 + 20c < width - 20.
int ShownColumns(int width) {
  const int room = today.largeIcons ? width - 56 : width - 40;
  if (room <= 0) return 0;
  const int cell = today.largeIcons ? 34 : 20;
  // Rounding up counts the column that starts just inside the limit. Width 240 with large icons
  // leaves room 184, and (184 + 33) / 34 = 6: column 5 gives 206, below 220, while column 6 would
  // give 240. Small icons get 200 and (200 + 19) / 20 = 10.
  return (room + cell - 1) / cell;
}

bool FileExists(const WCHAR* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

const WCHAR* BluetoothProgram() {
  return FileExists(u"\\Windows\\BTCplCE.exe") ? u"\\Windows\\BTCplCE.exe"
                                               : u"\\Windows\\BTSetting.exe";
}

// The extension from the first '.', or null.
const WCHAR* FirstExtension(const WCHAR* entry) {
  for (const WCHAR* c = entry; *c; ++c)
    if (*c == u'.') return c;
  return nullptr;
}

HICON LoadOwnIcon(UINT id) {
  const int side = today.largeIcons ? 32 : 16;
  return reinterpret_cast<HICON>(
      LoadImageW(today.moduleInstance, MAKEINTRESOURCE(id), IMAGE_ICON, side, side, 0));
}

// Zero means that the code has no icon; ShortcutRowIcon then returns null.
UINT SpecialIcon(WCHAR code) {
  switch (code) {
    case u'1': return kIconTodaySettings;
    case u'2': return kIconRegional;
    case u'3': return kIconRemovePrograms;
    case u'4': return kIconScreen;
    case u'5': return kIconBeam;
    case u'6': return kIconConnections;
    case u'7': return kIconSoftReset;
    default: return 0;
  }
}

// Turns a point into a slot counted from scrollFirst, or returns false outside the cells. The slot
// may still be empty, so callers must check that an entry exists.
bool GridIndex(int x, int y, int width, int& idx) {
  const int cell = RowCell();
  if (!(x > 4 && x < 4 + cell * RowColumns(width) && y < kItemHeight)) return false;
  if (today.largeIcons)
    idx = (x - 6) / 34;
  else
    idx = ((x - 6) / 20) * 2 + (y - 20) / 20;
  return true;
}

}  // namespace

int RowCell() { return today.largeIcons ? 34 : 20; }
int RowColumns(int clientWidth) { return ShownColumns(clientWidth); }
// Counts entries, not columns: at width 240, 6 with large icons and 20 with small ones, which
// stand in two rows.
int RowStep(int clientWidth) {
  return today.largeIcons ? RowColumns(clientWidth) : 2 * RowColumns(clientWidth);
}
// Equal to the step, so scrolling forward neither skips an entry nor shows one twice.
int RowVisible(int clientWidth) { return RowStep(clientWidth); }

HICON ShortcutRowIcon(const WCHAR* entry) {
  if (!entry) return nullptr;
  const IconSize size = today.largeIcons ? IconSize::Large : IconSize::Small;
  // The two whole-name codes must be tested before the general "*." branch, which would return
  // null for both.
  if (EqualNoCase(entry, u"*.*")) return LoadOwnIcon(kIconCardExchange);
  if (EqualNoCase(entry, u"*.bt")) return ExtractFileIcon(BluetoothProgram(), 0, size);
  if (entry[0] == u'*' && entry[1] == u'.') {
    if (entry[2] && !entry[3])
      if (UINT id = SpecialIcon(entry[2])) return LoadOwnIcon(id);
    return nullptr;
  }
  const WCHAR* extension = FirstExtension(entry);
  if (!extension) return nullptr;
  if (EqualNoCase(extension, u".lnk")) return ShortcutIconForLink(entry, size);
  if (EqualNoCase(extension, u".exe")) {
    if (EqualNoCase(entry, u"\\Windows\\ButtonLock.exe")) return LoadOwnIcon(kIconButtonLock);
    return ExtractFileIcon(entry, 0, size);
  }
  return FileTypeIcon(extension, size);
}

// Destroys the icons of the last load, then fills the array from scrollFirst on. Call it after the
// list, the scroll position, the icon size or the window width changes, since the count depends on
// them all.
void LoadShortcutIcons() {
  for (int i = 0; i < today.iconCount && i < kMaxRowIcons; ++i) {
    if (today.icons[i]) DestroyIcon(today.icons[i]);
    today.icons[i] = nullptr;
  }
  today.iconCount = 0;
  const int shown = today.largeIcons ? RowColumns(ClientWidth()) : 2 * RowColumns(ClientWidth());
  for (int i = today.scrollFirst; i >= 0 && i < shortcutList.count; ++i) {
    if (today.iconCount >= shown || today.iconCount >= kMaxRowIcons) break;
    HICON icon = ShortcutRowIcon(ShortcutAt(i));
    // Without the default icon, an entry lacking its own would leave a gap or shift the rest, and
    // slot k would no longer match entry scrollFirst + k, on which taps rely.
    if (!icon) icon = LoadOwnIcon(kIconDefaultShortcut);
    today.icons[today.iconCount++] = icon;
  }
  if (today.itemWindow) InvalidateRect(today.itemWindow, nullptr, TRUE);
}

// Only finds what to highlight; nothing is started or scrolled here. Its zones must match those of
// ApplicationsPenUpAction, or a highlighted spot would do something else on release.
bool ApplicationsPenDownZone(int x, int y, RECT& highlight) {
  const int width = ClientWidth();
  int idx = 0;
  if (GridIndex(x, y, width, idx)) {
    if (!ShortcutAt(today.scrollFirst + idx)) return false;
    if (today.largeIcons) {
      highlight = {4 + 34 * idx, 22, 36 + 34 * idx, 54};
    } else {
      // The point (50, 45) snaps to left 44 and top 42, a square of 16 inside the cell of 20.
      const int left = 4 + 20 * ((x - 6) / 20), top = 22 + 20 * ((y - 20) / 20);
      highlight = {left, top, left + 16, top + 16};
    }
    return true;
  }
  if (x > width - 20 && y > 22) {
    // The upper arrow reacts only when entries lie before the first one shown, the lower only when
    // some lie after the last.
    if (y <= 38 && today.scrollFirst > 0) {
      highlight = {width - 18, 22, width - 2, 38};
      return true;
    }
    if (y > 42 && y <= 58 && today.scrollFirst + RowVisible(width) < shortcutList.count) {
      highlight = {width - 18, 42, width - 2, 58};
      return true;
    }
  }
  return false;
}

void ApplicationsPenUpAction(HWND window, int x, int y) {
  const int width = ClientWidth();
  int idx = 0;
  if (GridIndex(x, y, width, idx)) {
    const int index = today.scrollFirst + idx;
    // Recorded even when the slot turns out to be empty.
    today.tappedIndex = index;
    // An empty slot has no entry to run.
    if (index < shortcutList.count && ShortcutAt(index)) RunShortcutEntry(index, x, y);
    return;
  }
  if (!(x > width - 20 && y > 22)) return;
  if (y <= 38) {
    if (today.scrollFirst <= 0) return;
    today.scrollFirst -= RowStep(width);
    // A step can pass the start: from 4 with a step of 6 the result is -2, which becomes 0.
    if (today.scrollFirst < 0) today.scrollFirst = 0;
    SendMessageW(window, WM_USER, 0, 0);
  } else if (y > 42 && y <= 58) {
    // With 20 entries and 6 shown, 12 may still move to 18; at 18 the sum is 24 and the row stays.
    if (today.scrollFirst + RowVisible(width) >= shortcutList.count) return;
    today.scrollFirst += RowStep(width);
    if (today.scrollFirst >= shortcutList.count) today.scrollFirst = shortcutList.count - 1;
    SendMessageW(window, WM_USER, 0, 0);
  }
}

// Tests the entry in the same order as ShortcutRowIcon, so the icon and the action agree. The
// point matters only for "*.*".
void RunShortcutEntry(int index, int x, int y) {
  const WCHAR* entry = ShortcutAt(index);
  if (!entry) return;
  if (EqualNoCase(entry, u"*.*")) {
    POINT point = {x, y};
    // The resident program gets screen coordinates, since a point relative to this window would
    // mean nothing to it. The masks keep a negative x from spilling into the half that holds y.
    ClientToScreen(today.itemWindow, &point);
    PostToResident(MSG_CARD_MENU_AT, 0,
                   static_cast<LPARAM>((point.x & 0xFFFF) | ((point.y & 0xFFFF) << 16)));
    return;
  }
  if (EqualNoCase(entry, u"*.bt")) {
    StartProgram(BluetoothProgram(), nullptr);
    return;
  }
  if (entry[0] == u'*' && entry[1] == u'.') {
    RunSpecialAction(entry[2]);
    return;
  }
  const WCHAR* extension = FirstExtension(entry);
  if (!extension) return;
  if (EqualNoCase(extension, u".lnk")) {
    LaunchShortcutFile(entry);
  } else if (EqualNoCase(extension, u".exe")) {
    StartProgram(entry, nullptr);
    if (EqualNoCase(entry, u"\\Windows\\BackLight.exe"))
      StartTapDialogLater(12320, CurrentUiLanguage() == 1028 ? 133 : 196, -30);
  } else {
    OpenDocument(entry);
  }
}

// Reads the link's command, splits off the arguments, cuts the program at '?', resolves a name
// starting with ':' and starts the result. An empty program ends it silently.
void LaunchShortcutFile(const WCHAR* entry) {
  WCHAR path[MAX_PATH];
  StartMenuPath(today.itemWindow, path);
  // Link entries are relative to the Start menu folder, unlike .exe entries, which are passed on
  // as they stand.
  AppendText(path, MAX_PATH, entry);
  WCHAR text[kCommandTextLength + 1];
  ReadLinkTarget(path, text);
  WCHAR program[kProgramLength + 1];
  WCHAR arguments[kArgumentsLength + 1];
  SplitCommandLine(text, program, &arguments);
  for (WCHAR* c = program; *c; ++c)
    if (*c == u'?') {
      *c = 0;
      break;
    }
  if (program[0] == u':') {
    WCHAR alias[kProgramLength + 1];
    int n = 0;
    // The copy ends at the first character below 32, which includes the terminator. A separate
    // buffer is needed because program receives the result.
    for (; program[n] >= 32; ++n) alias[n] = program[n];
    alias[n] = 0;
    ResolveShellAlias(alias, program, &arguments);
    // An alias may lead to another one. This second and last lookup passes null for the arguments,
    // so those from the first are kept.
    if (program[0] == u':') {
      CopyString(alias, kProgramLength + 1, program);
      ResolveShellAlias(alias, program, nullptr);
    }
  }
  if (!program[0]) return;
  // Empty arguments become null, so that StartProgram passes no command line at all.
  StartProgram(program, arguments[0] ? arguments : nullptr);
}
