// A Today item library for the host's tests, exporting ordinals 240 and 241. Each item it makes
// is configured and observed through the registry, under HKLM\Software\Test\TodayItems\<item
// name> (the item record's name):
//   "Height"     REG_DWORD  the height the item asks for (written to the record at each query)
//   "Answer"     REG_DWORD  what it answers to the refresh query (0 or 1)
//   "Selectable" REG_DWORD  what it answers when the selection moves onto it
//   "Colour"     REG_DWORD  the colour of the block it paints inside its client area
//   "Events"     REG_SZ     written by the item: one word per event, each followed by ';'
// The library's own attach and detach are logged in "Events" of HKLM\Software\Test\TodayItems.
#include "TodayItemIds.h"
#include "ppc/dialogs.h"
#include "ppc/module.h"
#include "ppc/registry.h"
#include "ppc/resources.h"
#include "ppc/today.h"
#include "ppc/user.h"

namespace {

constexpr char16_t kClass[] = u"TestTodayItem";

HKEY open_config(const char16_t* name) {
  char16_t path[96] = u"Software\\Test\\TodayItems";
  int n = 0;
  while (path[n]) ++n;
  if (name && name[0]) {
    path[n++] = u'\\';
    for (int i = 0; name[i] && n < 94; ++i) path[n++] = name[i];
  }
  path[n] = 0;
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, 0, nullptr, &key, &disposition) !=
      ERROR_SUCCESS)
    return nullptr;
  return key;
}

DWORD read_number(const char16_t* name, const char16_t* value, DWORD fallback) {
  HKEY key = open_config(name);
  if (!key) return fallback;
  DWORD number = fallback, type = 0, size = sizeof number;
  if (RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(&number), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD)
    number = fallback;
  RegCloseKey(key);
  return number;
}

void log_event(const char16_t* name, const char16_t* event) {
  HKEY key = open_config(name);
  if (!key) return;
  char16_t text[1024] = {};
  DWORD type = 0, size = sizeof text - 2;
  if (RegQueryValueExW(key, u"Events", nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
      ERROR_SUCCESS)
    text[0] = 0;
  int n = 0;
  while (text[n]) ++n;
  for (int i = 0; event[i] && n < 1020; ++i) text[n++] = event[i];
  text[n++] = u';';
  text[n] = 0;
  RegSetValueExW(key, u"Events", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                 static_cast<DWORD>((n + 1) * 2));
  RegCloseKey(key);
}

TODAYLISTITEM* item_of(HWND window) {
  return reinterpret_cast<TODAYLISTITEM*>(GetWindowLongW(window, GWL_USERDATA));
}

void erase(HWND window, HDC dc) {
  TODAYDRAWWATERMARKINFO watermark{};
  watermark.hdc = dc;
  GetClientRect(window, &watermark.rc);
  watermark.hwnd = window;
  SendMessageW(GetParent(window), TODAYM_DRAWWATERMARK, 0, reinterpret_cast<LPARAM>(&watermark));
}

void paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  TODAYLISTITEM* item = item_of(window);
  if (dc && item) {
    RECT client{};
    GetClientRect(window, &client);
    // A block of the item's colour, a text-coloured line above the bottom edge, and a
    // line-coloured one on it: the three are checked by pixel.
    const COLORREF colour = read_number(item->szName, u"Colour", RGB(0, 0, 255));
    HBRUSH block = CreateSolidBrush(colour);
    RECT inner{10, 4, 30, client.bottom - 4};
    FillRect(dc, &inner, block);
    DeleteObject(block);
    const auto text =
        static_cast<COLORREF>(SendMessageW(GetParent(window), TODAYM_GETCOLOR, TODAYCOLOR_TEXT, 0));
    const auto line =
        static_cast<COLORREF>(SendMessageW(GetParent(window), TODAYM_GETCOLOR, TODAYCOLOR_LINE, 0));
    HBRUSH text_brush = CreateSolidBrush(text);
    RECT text_row{40, client.bottom - 3, client.right, client.bottom - 2};
    FillRect(dc, &text_row, text_brush);
    DeleteObject(text_brush);
    HBRUSH line_brush = CreateSolidBrush(line);
    RECT line_row{40, client.bottom - 1, client.right, client.bottom};
    FillRect(dc, &line_row, line_brush);
    DeleteObject(line_brush);
  }
  EndPaint(window, &ps);
}

LRESULT procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  TODAYLISTITEM* item = item_of(window);
  const char16_t* name = item ? item->szName : nullptr;
  switch (message) {
    case WM_ERASEBKGND: erase(window, reinterpret_cast<HDC>(wparam)); return 1;
    case WM_PAINT: paint(window); return 0;
    case WM_DESTROY: log_event(name, u"destroy"); return 0;
    case WM_TODAYCUSTOM_QUERYREFRESHCACHE: {
      auto* record = reinterpret_cast<TODAYLISTITEM*>(wparam);
      log_event(name, record == item ? u"query" : u"query-foreign-record");
      if (record) record->cyp = read_number(name, u"Height", 40);
      return read_number(name, u"Answer", 0) ? TRUE : FALSE;
    }
    case WM_TODAYCUSTOM_CLEARCACHE: log_event(name, u"clearcache"); return 0;
    case WM_TODAYCUSTOM_RECEIVEDSELECTION:
      log_event(name, u"selected");
      return read_number(name, u"Selectable", 0) ? TRUE : FALSE;
    case WM_TODAYCUSTOM_LOSTSELECTION: log_event(name, u"unselected"); return 0;
    case WM_TODAYCUSTOM_USERNAVIGATION: log_event(name, u"navigation"); return FALSE;
    case WM_TODAYCUSTOM_ACTION: log_event(name, u"action"); return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

HWND InitializeCustomItem(TODAYLISTITEM* item, HWND parent) {
  if (!item || !item->fEnabled) return nullptr;
  log_event(item->szName, u"init");
  WNDCLASSW description{};
  description.lpfnWndProc = procedure;
  description.hInstance = item->hinstDLL;
  description.lpszClassName = kClass;
  RegisterClassW(&description);  // registered already by an earlier item of this library
  RECT host{};
  GetClientRect(parent, &host);
  const int height = static_cast<int>(read_number(item->szName, u"Height", 40));
  HWND window = CreateWindowExW(0, kClass, item->szName, WS_CHILD | WS_VISIBLE, 0, 0, host.right,
                                height, parent, nullptr, item->hinstDLL, nullptr);
  if (!window) return nullptr;
  SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(item));
  return window;
}

INT_PTR CustomItemOptionsDlgProc(HWND dialog, UINT message, WPARAM, LPARAM lparam) {
  if (message != WM_INITDIALOG) return FALSE;
  const auto* item = reinterpret_cast<const TODAYLISTITEM*>(lparam);
  log_event(item ? item->szName : nullptr, u"options");
  EndDialog(dialog, IDOK);
  return TRUE;
}

BOOL LibraryEntry(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) log_event(nullptr, u"attach");
  if (reason == DLL_PROCESS_DETACH) {
    // The class's procedure goes with this copy of the library: a later load registers it anew.
    UnregisterClassW(kClass, instance);
    log_event(nullptr, u"detach");
  }
  return TRUE;
}

const PpcOrdinalExport kExports[] = {
    {TODAY_ORDINAL_INITIALIZE_ITEM, reinterpret_cast<FARPROC>(&InitializeCustomItem)},
    {TODAY_ORDINAL_OPTIONS_DIALOG_PROC, reinterpret_cast<FARPROC>(&CustomItemOptionsDlgProc)},
};

const PpcModuleInfo kInfo = {
    PPC_MODULE_ABI,         u"testtoday.dll",           nullptr, LibraryEntry, kExports, 2,
    ppc_module_resources(), ppc_module_resource_count()};

}  // namespace

PPC_DEFINE_MODULE(kInfo)
