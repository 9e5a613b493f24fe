// Collecting the task list: every visible, titled top-level window that is not one of the
// system's own furniture windows, with a small icon for each.
#include "resident/TaskList.h"

#include <cstdlib>

#include "KivoplusIds.h"
#include "Resident.h"
#include "ppc/commctrl.h"
#include "ppc/files.h"
#include "ppc/resources.h"
#include "ppc/shellapi.h"
#include "profiles/WindowNames.h"

namespace {

// Windows of the system and of the phone that are no program a person switches to.
const WCHAR* const kExcludedClasses[] = {
    u"IA_CallerID_Main", u"Worker",         u"TMAIL.Note.StdWnd",
    u"IMWindowClass",    u"MS_PHONEIMEUI",  u"Ime",
    u"static",           u"gweWinCENotify", u"MS_SIPBUTTON",
    u"Explore",          u"Dialog",         u"MSCprog",
    u"MSCLog",           u"MSScut",         u"MSStart",
    u"ActiveSync",
};

const WCHAR kOutlookResources[] = u"\\windows\\outres.dll";
constexpr int kContactsIcon = 10000;
constexpr int kCalendarIcon = 10002;

struct TaskIcon {
  HICON icon;
  bool ours;  // extracted here, so released once it is in the image list
};

HICON ExtractSmallIcon(const WCHAR* file, int index) {
  HICON small = nullptr;
  if (ExtractIconExW(file, index, nullptr, &small, 1) == 0) return nullptr;
  return small;
}

// The first small icon of the program file that runs the window's process.
HICON ProgramFileIcon(HWND window) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (!processId) return nullptr;
  HANDLE process = OpenProcess(0, FALSE, processId);
  if (!process) return nullptr;
  WCHAR path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(reinterpret_cast<HMODULE>(process), path, MAX_PATH);
  CloseHandle(process);
  return length ? ExtractSmallIcon(path, 0) : nullptr;
}

TaskIcon IconOf(HWND window, const WCHAR* className) {
  if (EqualNoCase(className, u"Contacts"))
    return {ExtractSmallIcon(kOutlookResources, -kContactsIcon), true};
  if (EqualNoCase(className, u"Calendar"))
    return {ExtractSmallIcon(kOutlookResources, -kCalendarIcon), true};
  auto own = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0));
  if (own) return {own, false};
  return {ProgramFileIcon(window), true};
}

struct Walk {
  CollectedTasks* tasks;
  HICON placeholder;
};

BOOL AddTask(HWND window, LPARAM param) {
  auto* walk = reinterpret_cast<Walk*>(param);
  CollectedTasks* tasks = walk->tasks;
  if (tasks->count >= kTaskMax) return FALSE;
  if (!TaskIsListed(window)) return TRUE;
  WCHAR* className = tasks->classes[tasks->count];
  WCHAR* title = tasks->titles[tasks->count];
  GetClassNameW(window, className, kTaskTextMax + 1);
  GetWindowTextW(window, title, kTaskTextMax + 1);
  TaskIcon icon = IconOf(window, className);
  if (!icon.icon || ImageList_AddIcon(tasks->images, icon.icon) < 0)
    ImageList_AddIcon(tasks->images, walk->placeholder);
  if (icon.icon && icon.ours) DestroyIcon(icon.icon);
  ++tasks->count;
  return TRUE;
}

}  // namespace

bool TaskIsListed(HWND window) {
  if (!(GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) || !IsWindowVisible(window)) return false;
  if (window == mainWindow) return false;
  WCHAR title[kTaskTextMax + 1] = {};
  if (GetWindowTextW(window, title, kTaskTextMax + 1) <= 0 || !title[0]) return false;
  if (EqualNoCase(title, u"Tray") || EqualNoCase(title, u"Desktop")) return false;
  WCHAR className[kTaskTextMax + 1] = {};
  GetClassNameW(window, className, kTaskTextMax + 1);
  for (const WCHAR* excluded : kExcludedClasses)
    if (EqualNoCase(className, excluded)) return false;
  return true;
}

void CollectTasks(CollectedTasks* tasks) {
  tasks->count = 0;
  tasks->images = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR16, 1, 0);
  Walk walk = {tasks,
               reinterpret_cast<HICON>(LoadImageW(
                   instanceHandle, MAKEINTRESOURCE(kIconTaskPlaceholder), IMAGE_ICON, 16, 16, 0))};
  // The walk follows the z-order from the topmost window down.
  EnumWindows(AddTask, reinterpret_cast<LPARAM>(&walk));
  if (walk.placeholder) DestroyIcon(walk.placeholder);
}

void FreeCollectedTasks(CollectedTasks* tasks) {
  if (!tasks) return;
  if (tasks->images) ImageList_Destroy(tasks->images);
  std::free(tasks);
}
