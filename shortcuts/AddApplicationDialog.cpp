// The add-application dialog: four top-level folders (Programs: the Start Menu merged with its
// Programs folder; My Documents; Games; Settings: the special entries), filled before the
// dialog shows, with empty sub-folders pruned. Each file leaf keeps its real file name beside
// the text it shows, so that a shortcut named "Pocket.Word.lnk" (shown "Pocket.Word") still
// becomes the entry "Programs\Pocket.Word.lnk". The tree draws from an image list of its own,
// which holds a copy of every icon: each icon found is destroyed as soon as it is added.
// Paths are kept within the platform's limit: a file or folder whose path would not fit is left
// out of the tree rather than cut.
#include "shortcuts/AddApplicationDialog.h"

#include <cstdlib>
#include <initializer_list>

#include "KivoplusIds.h"
#include "ppc/aygshell.h"
#include "ppc/controls.h"
#include "ppc/dialogbox.h"
#include "ppc/files.h"
#include "ppc/listview.h"
#include "ppc/resources.h"
#include "ppc/treeview.h"
#include "ppc/user.h"
#include "ppc/windowstyles.h"
#include "profiles/DialogFrame.h"
#include "profiles/KivoRegistry.h"
#include "profiles/WindowNames.h"
#include "shortcuts/ShortcutIcons.h"
#include "shortcuts/ShortcutList.h"
#include "shortcuts/ShortcutTargets.h"

// The dialog fills a tree from three disk folders and a table of special entries, ticks the leaves
// already in the shortcut list and, on OK, appends the newly ticked ones to that list.
// FillFolderBranch and AddFolder call each other to walk the disk, and AddFile makes the leaves.
// ItemShortcutTarget goes the other way and turns a leaf back into the text of a shortcut entry,
// both for ticking and for appending. All of them share the one `add` record, which
// RunAddApplicationDialog resets before and after each run.
extern HINSTANCE instanceHandle;

namespace {

// The longest path in characters; the last element of a Path is kept for the terminating zero.
enum : int { kPathLimit = MAX_PATH - 1 };
using Path = WCHAR[MAX_PATH];

// The item data words.
enum : LPARAM {
  // The flags leave the low byte free for a number: the Games root holds 0x8002 and special row 5
  // holds 0x80000005. Masking with 0xFF gives the kind or the row back.
  kRootFolder = 0x8000,
  kProgramFile = 0x0C000000,
  kSpecialEntry = static_cast<LPARAM>(0x80000000u),
};
// These index kRootNames and the `roots` array. The first three are filled from disk and the last
// from the table, so the loops in OnInitDialog depend on this order.
enum : int { kProgramsKind = 0, kDocumentsKind = 1, kGamesKind = 2, kSettingsKind = 3 };
// Positions in the image list, which hold only because OnInitDialog adds these two icons before
// all others.
enum : int { kDefaultImage = 0, kFolderImage = 1 };
enum : UINT { kUnticked = 1, kTicked = 2 };

const WCHAR* const kRootNames[4] = {u"Programs", u"My Documents", u"Games", u"Settings"};

// `name` is a heap copy owned by the list and freed in ForgetTree.
struct LeafFile {
  HTREEITEM item;
  WCHAR* name;
};

// The open dialog's state; the dialog runs modally, one at a time.
struct AddApplicationState {
  HWND tree = nullptr;
  HFONT treeFont = nullptr;  // the Options dialog's, not ours to release
  HFONT boldFont = nullptr;
  HIMAGELIST images = nullptr;
  // A folder is entered after everything inside it, so inner folders stand before the ones that
  // contain them. PruneFolders relies on that.
  HTREEITEM* folders = nullptr;  // the sub-folders in the order they were made
  int folderCount = 0, folderCapacity = 0;
  LeafFile* leaves = nullptr;  // the real file name of each file leaf
  int leafCount = 0, leafCapacity = 0;
  // The folder paths end in a backslash. The `rel` ones are relative to the Start Menu, and those
  // ending in `Name` lack the backslash so that they can be compared with the sub-paths of the
  // walk.
  Path startMenu{}, programs{}, documents{}, games{};
  Path relPrograms{}, relProgramsName{}, relGames{}, relGamesName{};
};
AddApplicationState add;

// --- Bounded paths ------------------------------------------------------------------------------

// `out` := the parts joined; false (and `out` empty) when the result would not fit.
bool Compose(Path& out, const WCHAR* a, const WCHAR* b = nullptr, const WCHAR* c = nullptr,
             const WCHAR* d = nullptr) {
  // Null parts are skipped, so callers can pass an optional sub-path straight in. `out` must not
  // also be one of the later parts, because it is written from the front while they are still
  // being read.
  int length = 0;
  for (const WCHAR* part : {a, b, c, d}) {
    if (!part) continue;
    const int n = TextLength(part);
    if (length + n > kPathLimit) {
      out[0] = 0;
      return false;
    }
    for (int i = 0; i < n; ++i) out[length + i] = part[i];
    length += n;
  }
  out[length] = 0;
  return true;
}

bool EndsWith(const WCHAR* text, WCHAR c) {
  const int n = TextLength(text);
  return n > 0 && text[n - 1] == c;
}

bool EndsWithNoCase(const WCHAR* text, const WCHAR* tail) {
  const int n = TextLength(text), m = TextLength(tail);
  return n >= m && EqualNoCase(text + (n - m), tail);
}

// The result points into `text`, so subtracting the start gives the length without the extension:
// 11 for "Pocket.Word.lnk".
const WCHAR* LastDot(const WCHAR* text) {
  const WCHAR* dot = nullptr;
  for (; *text; ++text)
    if (*text == u'.') dot = text;
  return dot;
}

// A path that does not exist and a path that names a folder both give false.
bool IsFile(const WCHAR* path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A shell folder with its closing backslash; empty when it cannot be named.
void ShellFolder(int csidl, Path& path) {
  if (!SHGetSpecialFolderPath(nullptr, path, csidl, FALSE)) path[0] = 0;
  path[kPathLimit] = 0;
  if (path[0] && !EndsWith(path, u'\\') && TextLength(path) < kPathLimit)
    AppendText(path, MAX_PATH, u"\\");
}

// Drops the closing backslash of a folder prefix; an empty text stays empty.
void WithoutLast(Path& out, const WCHAR* text) {
  CopyString(out, MAX_PATH, text);
  const int n = TextLength(out);
  if (n > 0) out[n - 1] = 0;
}

// The order matters: the games paths are built from the Programs paths, and each name without
// backslash from its finished prefix.
void FindFolders(HWND dialog) {
  StartMenuPath(dialog, add.startMenu);
  ShellFolder(CSIDL_PROGRAMS, add.programs);
  ShellFolder(CSIDL_PERSONAL, add.documents);
  WCHAR gamesName[260] = {};
  // The localised games folder name is in the language-1028 string table only, so every other
  // language, or a failed load, falls back to "Games".
  if (CurrentUiLanguage() != 1028 ||
      LoadStringW(instanceHandle, kStringGamesFolder, gamesName, 260) <= 0)
    CopyString(gamesName, 260, u"Games");
  if (!Compose(add.games, add.programs, gamesName, u"\\")) add.games[0] = 0;
  ProgramsFolderPrefix(add.startMenu, add.programs, add.relPrograms);
  WithoutLast(add.relProgramsName, add.relPrograms);
  if (!Compose(add.relGames, add.relPrograms, gamesName, u"\\")) add.relGames[0] = 0;
  WithoutLast(add.relGamesName, add.relGames);
}

// --- Growable lists -----------------------------------------------------------------------------

template <typename T>
bool Grow(T*& items, int count, int& capacity) {
  // Capacity goes 16, 32, 64 and so on. When realloc fails the old block and its capacity are left
  // as they were, so the entries already stored stay usable. The elements are moved as raw bytes,
  // so T must be a plain type.
  if (count < capacity) return true;
  const int wanted = capacity ? capacity * 2 : 16;
  void* grown = std::realloc(items, sizeof(T) * static_cast<std::size_t>(wanted));
  if (!grown) return false;
  items = static_cast<T*>(grown);
  capacity = wanted;
  return true;
}

void RememberFolder(HTREEITEM folder) {
  if (Grow(add.folders, add.folderCount, add.folderCapacity))
    add.folders[add.folderCount++] = folder;
}

// If memory runs out the leaf stays in the tree without a stored name, and ItemShortcutTarget then
// works from the shown text instead.
void RememberFileName(HTREEITEM item, const WCHAR* name) {
  if (!Grow(add.leaves, add.leafCount, add.leafCapacity)) return;
  const int n = TextLength(name);
  auto* copy = static_cast<WCHAR*>(std::calloc(static_cast<std::size_t>(n) + 1, sizeof(WCHAR)));
  if (!copy) return;
  CopyString(copy, n + 1, name);
  add.leaves[add.leafCount++] = LeafFile{item, copy};
}

const WCHAR* FileNameOf(HTREEITEM item) {
  for (int i = 0; i < add.leafCount; ++i)
    if (add.leaves[i].item == item) return add.leaves[i].name;
  return nullptr;
}

void ForgetTree() {
  for (int i = 0; i < add.leafCount; ++i) std::free(add.leaves[i].name);
  std::free(add.leaves);
  std::free(add.folders);
  add.leaves = nullptr;
  add.folders = nullptr;
  add.leafCount = add.leafCapacity = add.folderCount = add.folderCapacity = 0;
}

// --- Tree items ---------------------------------------------------------------------------------

// The icon's picture appended to the tree's images (the icon is destroyed here); image 0 when
// there is no icon or no room.
int AddIconImage(HICON icon) {
  if (!icon) return kDefaultImage;
  const int index = add.images ? ImageList_AddIcon(add.images, icon) : -1;
  // The image list keeps its own copy of the picture, so the icon can go whether or not adding it
  // worked.
  DestroyIcon(icon);
  return index >= 0 ? index : kDefaultImage;
}

HTREEITEM InsertItem(HTREEITEM parent, const WCHAR* text, int image, LPARAM data) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent ? parent : TVI_ROOT;
  // Siblings are sorted by text, the four roots too, so a position in the tree says nothing about
  // the kind or the table row; the data word carries that.
  insert.hInsertAfter = TVI_SORT;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN;
  insert.item.pszText = const_cast<LPWSTR>(text);
  insert.item.iImage = image;
  insert.item.iSelectedImage = image;
  // Items start out as having no children, which means no expand button; AddTreeItem turns it on
  // for the parent when a child comes.
  insert.item.cChildren = 0;
  insert.item.lParam = data;
  return reinterpret_cast<HTREEITEM>(
      SendMessageW(add.tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

HTREEITEM AddRootItem(int kind) {
  return InsertItem(nullptr, kRootNames[kind], kFolderImage, kRootFolder | kind);
}

HTREEITEM AddTreeItem(HTREEITEM parent, const WCHAR* text, int image) {
  if (EqualNoCase(text, u".") || EqualNoCase(text, u"..")) return nullptr;
  TVITEMW item{};
  item.mask = TVIF_HANDLE | TVIF_CHILDREN;
  item.hItem = parent;
  item.cChildren = 1;
  SendMessageW(add.tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  return InsertItem(parent, text, image, 0);
}

void SetItemData(HTREEITEM target, LPARAM data) {
  TVITEMW item{};
  item.mask = TVIF_HANDLE | TVIF_PARAM;
  item.hItem = target;
  item.lParam = data;
  SendMessageW(add.tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void SetStateImage(HTREEITEM target, UINT image) {
  TVITEMW item{};
  item.mask = TVIF_HANDLE | TVIF_STATE;
  item.hItem = target;
  // The state image index sits in bits 12 to 15 of the state, so 2 becomes 0x2000; StateImage
  // shifts it back by 12.
  item.state = INDEXTOSTATEIMAGEMASK(image);
  item.stateMask = TVIS_STATEIMAGEMASK;
  SendMessageW(add.tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

UINT StateImage(HTREEITEM item) {
  const auto state = static_cast<UINT>(SendMessageW(
      add.tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_STATEIMAGEMASK));
  return (state & TVIS_STATEIMAGEMASK) >> 12;
}

HTREEITEM Next(HTREEITEM item, UINT relation) {
  return reinterpret_cast<HTREEITEM>(
      SendMessageW(add.tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

// The item's text (cut to the path limit) and data word.
bool ReadItem(HTREEITEM target, Path& text, LPARAM& data) {
  TVITEMW item{};
  item.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_PARAM;
  item.hItem = target;
  item.pszText = text;
  item.cchTextMax = MAX_PATH;
  text[0] = 0;
  if (!SendMessageW(add.tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return false;
  // Ends the text even if the control filled the whole buffer without a terminator.
  text[kPathLimit] = 0;
  data = item.lParam;
  return true;
}

// --- Filling ------------------------------------------------------------------------------------

void FillFolderBranch(const WCHAR* subPath, HTREEITEM parent, int kind);

void AddFolder(const WCHAR* subPath, const WCHAR* name, HTREEITEM parent, int kind) {
  Path childPath;
  const bool fits = subPath ? Compose(childPath, subPath, u"\\", name) : Compose(childPath, name);
  if (!fits) return;
  // The games folder lies inside Programs but has a root of its own, so it is left out here to
  // keep its files from showing twice.
  if (kind == kProgramsKind && EqualNoCase(childPath, add.relGamesName)) return;
  HTREEITEM branch = parent;
  // The Programs folder inside the Start Menu gets no branch: its contents go straight into the
  // parent, so "Programs\Tools" appears as "Tools" under the root.
  const bool merged = kind == kProgramsKind && EqualNoCase(childPath, add.relProgramsName);
  if (!merged) {
    branch = AddTreeItem(parent, name, kFolderImage);
    if (!branch) return;
  }
  FillFolderBranch(childPath, branch, kind);
  // Must come after the recursive call so that inner folders are remembered first. A merged folder
  // is not remembered, because `branch` is then the parent and not an item made here.
  if (!merged) RememberFolder(branch);
}

void AddFile(const WCHAR* folder, const WCHAR* subPath, const WCHAR* name, HTREEITEM parent,
             int kind) {
  const WCHAR* extension = LastDot(name);
  // Files without an extension are left out, since both the icon and the kind of entry are chosen
  // by it.
  if (!extension || EqualNoCase(name, u"icon.lnk")) return;
  // In the merged Programs branch, a file that the Start Menu itself also holds would appear twice
  // under the same name, so the copy from the Programs folder is dropped.
  if ((kind == kProgramsKind || kind == kDocumentsKind) && subPath &&
      EqualNoCase(subPath, add.relProgramsName)) {
    Path inStartMenu;
    if (Compose(inStartMenu, add.startMenu, name) && IsFile(inStartMenu)) return;
  }
  Path itemPath, fullPath;
  // The games walk starts inside the games folder, so its prefix is put in front to make the
  // link's path relative to the Start Menu like that of the Programs links.
  const WCHAR* relative = kind == kGamesKind ? add.relGames : nullptr;
  const bool fits = (subPath ? Compose(itemPath, relative ? relative : u"", subPath, u"\\", name)
                             : Compose(itemPath, relative ? relative : u"", name)) &&
                    Compose(fullPath, folder, name);
  if (!fits) return;
  const bool link = EqualNoCase(extension, u".lnk");
  const bool program = EqualNoCase(extension, u".exe");
  HICON icon = link      ? ShortcutIconForLink(itemPath, IconSize::Small)
               : program ? ExtractFileIcon(fullPath, 0, IconSize::Small)
                         : FileTypeIcon(extension, IconSize::Small);
  const int image = AddIconImage(icon);
  Path shown;
  CopyString(shown, MAX_PATH, name);
  // Only links and programs lose their extension on screen; a document shows its full name.
  if (link || program) shown[extension - name] = 0;
  HTREEITEM leaf = AddTreeItem(parent, shown, image);
  if (!leaf) return;
  // The mark tells ItemShortcutTarget to add ".exe" rather than ".lnk" if it has only the shown
  // text to go by.
  SetItemData(leaf, program ? LPARAM{kProgramFile} : LPARAM{0});
  RememberFileName(leaf, name);
}

// `subPath` is relative to the kind's base folder and null for the base itself. A base that could
// not be found, or a path that grows too long, leaves the branch as it is.
void FillFolderBranch(const WCHAR* subPath, HTREEITEM parent, int kind) {
  const WCHAR* base = kind == kProgramsKind    ? add.startMenu
                      : kind == kDocumentsKind ? add.documents
                                               : add.games;
  if (!base[0]) return;
  Path folder, pattern;
  if (!Compose(folder, base, subPath)) return;
  if (!EndsWith(folder, u'\\')) {
    const int n = TextLength(folder);
    if (n >= kPathLimit) return;
    folder[n] = u'\\';
    folder[n + 1] = 0;
  }
  if (!Compose(pattern, folder, u"*.*")) return;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    found.cFileName[kPathLimit] = 0;
    const WCHAR* name = found.cFileName;
    // In a do-while loop `continue` goes to the condition, so the next file is still fetched.
    if (EqualNoCase(name, u".") || EqualNoCase(name, u"..") || !name[0]) continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      AddFolder(subPath, name, parent, kind);
    else
      AddFile(folder, subPath, name, parent, kind);
  } while (FindNextFileW(search, &found));
  // The search stays open while sub-folders are walked, so each level of depth holds one handle;
  // an early return inside the loop would leak it.
  FindClose(search);
}

void FillSettingsBranch(HTREEITEM parent) {
  for (int row = 0; row < kSpecialShortcutCount; ++row) {
    const WCHAR* target = SpecialShortcutTable[row].target;
    // The WLAN manager is not on every handset; without it the row is left out.
    if (EqualNoCase(target, u"\\Windows\\WLanMgr.exe") && !IsFile(target)) continue;
    const int image = AddIconImage(SpecialEntryIcon(row));
    HTREEITEM item = AddTreeItem(parent, SpecialShortcutTable[row].displayName, image);
    // The row is read back through a 0xFF mask, so the table must stay within 256 rows.
    if (item) SetItemData(item, kSpecialEntry | row);
  }
}

// Works in one pass because inner folders come first: if "A" holds only an empty "B", "B" is
// deleted first and "A" is then childless and goes too. Folders that stay get state image 0, which
// draws no tick box.
void PruneFolders() {
  for (int i = 0; i < add.folderCount; ++i) {
    HTREEITEM folder = add.folders[i];
    if (!Next(folder, TVGN_CHILD))
      SendMessageW(add.tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(folder));
    else
      SetStateImage(folder, 0);
  }
}

// --- Entries ------------------------------------------------------------------------------------

// The shortcut entry a leaf stands for; false when it cannot be named within the path limit.
bool ItemShortcutTarget(HTREEITEM leaf, Path& target) {
  Path text;
  LPARAM data = 0;
  if (!ReadItem(leaf, text, data)) return false;
  if (data & kSpecialEntry) {
    const int row = static_cast<int>(data & 0xFF);
    if (row >= kSpecialShortcutCount) return false;
    return Compose(target, SpecialShortcutTable[row].target);
  }
  Path t;
  // The stored file name is used first, because the shown text has lost its extension:
  // "Pocket.Word" has a dot but not the one that matters.
  if (const WCHAR* file = FileNameOf(leaf)) {
    if (!Compose(t, file)) return false;
  } else if (!LastDot(text)) {
    if (!Compose(t, text, data == kProgramFile ? u".exe" : u".lnk")) return false;
  } else if (!Compose(t, text)) {
    return false;
  }
  int kind = -1;
  // Climbs to the root and puts each folder's text in front, so "Word.lnk" in "Tools" becomes
  // "Tools\Word.lnk". The root's own text is not added; its data word gives the kind.
  for (HTREEITEM parent = Next(leaf, TVGN_PARENT); parent; parent = Next(parent, TVGN_PARENT)) {
    Path folder;
    LPARAM folderData = 0;
    if (!ReadItem(parent, folder, folderData)) return false;
    if (!Next(parent, TVGN_PARENT)) {
      kind = static_cast<int>(folderData & 0xFF);
      break;
    }
    // The longer path is built in a second buffer, since composing into `t` would overwrite it
    // before it had been copied.
    Path longer;
    if (!Compose(longer, folder, u"\\", t)) return false;
    CopyString(t, MAX_PATH, longer);
  }
  const bool hasDot = LastDot(t) != nullptr;
  const bool link = EndsWithNoCase(t, u".lnk");
  Path probe;
  switch (kind) {
    case kProgramsKind:
      if (!hasDot) return Compose(target, t);
      if (link) {
        // Merging lost which of the two folders a file came from, so the disk is asked. A link
        // found in the Programs folder gets that prefix, giving "Programs\Pocket.Word.lnk";
        // otherwise it stays relative to the Start Menu.
        if (Compose(probe, add.programs, t) && IsFile(probe))
          return Compose(target, add.relPrograms, t);
        return Compose(target, t);
      }
      // Anything but a link is entered with its full path, from whichever of the two folders holds
      // it.
      if (Compose(probe, add.programs, t) && IsFile(probe)) return Compose(target, probe);
      return Compose(target, add.startMenu, t);
    case kDocumentsKind: return Compose(target, add.documents, t);
    case kGamesKind:
      if (!hasDot) return Compose(target, t);
      // As with Programs, links stay relative to the Start Menu, while other files get the full
      // path.
      if (link) return Compose(target, add.relGamesName, u"\\", t);
      return Compose(target, add.startMenu, add.relGamesName, u"\\", t);
    default: return Compose(target, t);
  }
}

bool IsInShortcutList(const WCHAR* text) {
  for (int i = 0; i < shortcutList.count && i < kShortcutSlots; ++i)
    if (const WCHAR* entry = ShortcutAt(i); entry && entry[0] && EqualNoCase(entry, text))
      return true;
  return false;
}

// Goes through this item and its later siblings and down into their children. Only childless items
// are compared, and the comparison uses the entry text, not the shown text.
void MarkListedItems(HTREEITEM item) {
  for (; item; item = Next(item, TVGN_NEXT)) {
    if (HTREEITEM child = Next(item, TVGN_CHILD)) {
      MarkListedItems(child);
      continue;
    }
    Path target;
    if (ItemShortcutTarget(item, target) && IsInShortcutList(target)) SetStateImage(item, kTicked);
  }
}

void AppendCheckedItems(HTREEITEM item) {
  for (; item; item = Next(item, TVGN_NEXT)) {
    if (HTREEITEM child = Next(item, TVGN_CHILD)) {
      AppendCheckedItems(child);
      continue;
    }
    if (StateImage(item) != kTicked) continue;
    Path target;
    // A ticked leaf that is already listed is skipped, and entries appended a moment ago count as
    // listed too. Clearing a tick takes nothing off the list.
    if (!ItemShortcutTarget(item, target) || IsInShortcutList(target) || !LastDot(target)) continue;
    // The return leaves only the current level; the levels above go on, but each new entry they
    // reach meets the same check.
    if (shortcutList.count >= kShortcutSlots) return;
    // The entry is written to the slot just past the end, and the count grows only if that worked,
    // so no gap arises.
    if (SetShortcutEntry(shortcutList.count, target)) ++shortcutList.count;
  }
}

// --- The dialog ---------------------------------------------------------------------------------

void ReleaseImages() {
  // The tree is detached first so that it cannot draw from a destroyed list. The pointer is then
  // cleared, so the several callers do not destroy it twice.
  if (add.tree) SendMessageW(add.tree, TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
  if (add.images) ImageList_Destroy(add.images);
  add.images = nullptr;
}

void OnSize() {
  if (add.tree)
    SetWindowPos(add.tree, nullptr, 0, 0, ScreenWidth() - 16, ScreenHeight() - 88,
                 SWP_NOMOVE | SWP_NOZORDER);
}

BOOL OnInitDialog(HWND dialog) {
  // The tree is known first: the full-screen set-up sizes the dialog, which sizes the tree.
  add.tree = GetDlgItem(dialog, kControlAddTree);
  if (!SetUpFullScreenDialog(dialog, SHIDIF_SIPDOWN)) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  OnSize();
  if (add.treeFont && CurrentUiLanguage() == 1028)
    SendMessageW(add.tree, WM_SETFONT, reinterpret_cast<WPARAM>(add.treeFont), TRUE);
  // The non-zero user data marks the heading; OnColourStatic looks for it to choose the blue text.
  SetWindowLongW(GetDlgItem(dialog, kControlAddHeading), GWL_USERDATA, kStaticBold);
  ReleaseImages();
  add.images = ImageList_Create(16, 16, ILC_MASK, 2, 8);
  // These two must be the first pictures added, the program window as image 0 and the folder as
  // image 1.
  AddIconImage(SmallResourceIcon(kIconProgramWindow));
  AddIconImage(SmallResourceIcon(kIconFolder));
  ForgetTree();
  FindFolders(dialog);

  HTREEITEM roots[4];
  for (int kind = 0; kind < 4; ++kind) roots[kind] = AddRootItem(kind);
  for (int kind = 0; kind < 3; ++kind)
    if (roots[kind]) FillFolderBranch(nullptr, roots[kind], kind);
  if (roots[kSettingsKind]) FillSettingsBranch(roots[kSettingsKind]);
  SendMessageW(add.tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(add.images));
  for (HTREEITEM root : roots)
    if (root) SetStateImage(root, 0);
  // Pruning has to come before marking, because MarkListedItems takes a childless item for a file
  // and would treat an empty sub-folder as one.
  PruneFolders();
  MarkListedItems(Next(nullptr, TVGN_ROOT));
  SetFocus(add.tree);
  return FALSE;  // the focus is set
}

void OnOk(HWND dialog) {
  const int before = shortcutList.count;
  // The ticks are read from the tree itself, so this has to happen before the dialog ends.
  AppendCheckedItems(Next(nullptr, TVGN_ROOT));
  ReleaseImages();
  // The result is 1 only if the list really grew; OK with nothing new ticked counts as no change.
  EndDialog(dialog, shortcutList.count != before ? 1 : 0);
}

HBRUSH OnColourStatic(HDC dc, HWND control) {
  // The blue is set after this call so that it holds over any text colour the call may choose.
  HBRUSH brush = ColourStyledStatic(dc, control, add.boldFont);
  // Any styled static here is the heading, drawn bold and blue.
  if (GetWindowLongW(control, GWL_USERDATA)) SetTextColor(dc, RGB(0, 0, 255));
  return brush;
}

INT_PTR AddApplicationDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return OnInitDialog(dialog);
    case WM_SIZE: OnSize(); return TRUE;
    case WM_PAINT: PaintSeparatorLine(dialog); return TRUE;
    case WM_SETTINGCHANGE: FitDialogToScreen(dialog); return FALSE;
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<INT_PTR>(
          OnColourStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        OnOk(dialog);
      } else if (LOWORD(wParam) == IDCANCEL) {
        // Escape, or the dialog closed from outside: nothing is added.
        ReleaseImages();
        EndDialog(dialog, 0);
      }
      return TRUE;
    case WM_DESTROY:
      ReleaseImages();
      ReleaseBoldFont(add.boldFont);
      // With the handle cleared, the later ReleaseImages in RunAddApplicationDialog sends nothing
      // to a destroyed window.
      add.tree = nullptr;
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace

// Returns 1 when entries were added and 0 otherwise, including when the dialog could not be
// created. The caller keeps ownership of `treeFont`.
INT_PTR RunAddApplicationDialog(HWND owner, HFONT treeFont) {
  add = AddApplicationState{};
  add.treeFont = treeFont;
  const INT_PTR result = DialogBoxParamW(instanceHandle, MAKEINTRESOURCE(kDialogAddApplication),
                                         owner, AddApplicationDialogProc, 0);
  ReleaseImages();
  // The file names and lists must be freed before the reset below, which would otherwise drop the
  // only pointers to them.
  ForgetTree();
  add = AddApplicationState{};
  return result == 1 ? 1 : 0;
}
