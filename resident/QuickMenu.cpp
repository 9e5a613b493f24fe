// The quick menu window with the task list.
// NOTE: its contents (shortcuts, task list, close and close all) come with the quick menu; until
// then it is an empty box that the main icon opens and closes.
#include "Resident.h"

LRESULT QuickMenuWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}
