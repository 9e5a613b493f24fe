/*
 * Builds a window class for each list-like or common control and hands it to the window manager as
 * a device class. The public initialisation calls at the end register nothing: they only pass a
 * kernel checkpoint, and the extended one also checks its argument.
 */
#include "controls/CommonControlClasses.h"

#include "controls/ComboBox.h"
#include "controls/ControlClasses.h"
#include "controls/ListBox.h"
#include "controls/ListView.h"
#include "controls/TabControl.h"
#include "controls/Trackbar.h"
#include "controls/TreeView.h"
#include "kernel/Current.h"
#include "ppc/commctrl.h"
#include "user/WindowManager.h"

namespace ppc::controls {

namespace {

void register_one(user::WindowManager& windows, const char16_t* name, WNDPROC procedure, UINT style,
                  int background) {
  WNDCLASSW c{};
  c.style = style;
  c.lpfnWndProc = procedure;
  // Windows accepts a system colour index plus one in place of a brush handle; the added one keeps
  // index 0 distinct from a null brush.
  c.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(background + 1));
  c.lpszClassName = name;
  windows.register_device_class(c);
}

}  // namespace

void register_common_control_classes(user::WindowManager& windows) {
  // CS_DBLCLKS is what makes Windows deliver double-click messages to a class; classes registered
  // with style 0 get two plain presses.
  register_one(windows, kListBoxClass, list_box_procedure, CS_DBLCLKS, COLOR_WINDOW);
  register_one(windows, kComboBoxClass, combo_box_procedure, 0, COLOR_WINDOW);
  register_one(windows, kComboDropClass, combo_drop_procedure, 0, COLOR_WINDOW);
  register_one(windows, kListViewClass, list_view_procedure, CS_DBLCLKS, COLOR_WINDOW);
  register_one(windows, kTrackbarClass, trackbar_procedure, 0, COLOR_STATIC);
  register_one(windows, kTabControlClass, tab_control_procedure, 0, COLOR_BTNFACE);
  register_one(windows, kTreeViewClass, tree_view_procedure, CS_DBLCLKS, COLOR_WINDOW);
}

}  // namespace ppc::controls

PPCAPI BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  ppc::kernel::checkpoint();
  // Only the structure size is checked; the requested class flags are not read.
  if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  return TRUE;
}

PPCAPI void InitCommonControls() { ppc::kernel::checkpoint(); }
