// The hook on the system's call-forwarding page. When the user confirms the page, the numbers
// entered there are matched against the stored divert profiles, so that the current profile
// stays right even when forwarding is changed outside this program. The page then carries out
// the change itself.
#include "Resident.h"
#include "divert/DivertEngine.h"
#include "ppc/dialogbox.h"
#include "resident/MainHandlers.h"
#include "resident/SettingsStore.h"
#include "resident/Subclass.h"

namespace {

struct PageRow {
  int check;
  int number;
};
// unconditional, unreachable, busy, no answer: the matcher's order.
constexpr PageRow kRows[4] = {{4551, 4553}, {4555, 4556}, {4560, 4561}, {4562, 4563}};

void OnPageConfirmed(HWND page) {
  WCHAR numbers[4][256] = {};
  for (int i = 0; i < 4; ++i)
    if (IsDlgButtonChecked(page, kRows[i].check) == BST_CHECKED)
      GetDlgItemTextW(page, kRows[i].number, numbers[i], 256);
  currentDivertProfile = MatchDivertProfile(numbers[0], numbers[1], numbers[2], numbers[3]);
  SaveSettings();
}

}  // namespace

LRESULT PhoneSettingsDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_COMMAND || LOWORD(wParam) != IDOK)
    return CallOriginalProc(window, message, wParam, lParam);
  OnPageConfirmed(window);
  // The page now carries out the change and tells the phone program about it. The phone hook
  // would take that for a change made elsewhere and drop the profile just matched.
  forwardingPageConfirming = true;
  const LRESULT result = CallOriginalProc(window, message, wParam, lParam);
  forwardingPageConfirming = false;
  return result;
}
