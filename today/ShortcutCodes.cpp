// The special shortcut codes and documents opened through the shell.
#include "ppc/dialogs.h"
#include "ppc/shellexecute.h"
#include "ppc/windowstyles.h"
#include "today/Today.h"
#include "today/TodayActions.h"

namespace {

// The control panel's pages behind "*.1" to "*.6". The control panel is named without its
// folder here, as the handset's own Today settings do.
const WCHAR* const kPages[] = {u"cplmain.cpl,13,0", u"cplmain.cpl,18,0", u"cplmain.cpl,10,0",
                               u"cplmain.cpl,7,0",  u"cplmain.cpl,15,0", u"cplmain.cpl,19,0"};

}  // namespace

void RunSpecialAction(WCHAR code) {
  if (code >= u'1' && code <= u'6') {
    StartProgram(u"ctlpnl.exe", kPages[code - u'1']);
    return;
  }
  if (code != u'7') return;
  const int answer = MessageBoxW(nullptr, u"Are you sure you want to do soft reset now?",
                                 u"Kivo Plus", MB_YESNO | MB_ICONINFORMATION | MB_TOPMOST);
  if (answer == IDYES) RestartDevice();
}

void OpenDocument(const WCHAR* path) {
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof info;
  info.hwnd = today.itemWindow;
  info.lpVerb = u"Open";
  info.lpFile = path;
  info.lpDirectory = u"\\";
  info.nShow = SW_SHOW;
  ShellExecuteEx(&info);
}
