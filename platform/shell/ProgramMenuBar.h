// Programs' menu bars (SHCreateMenuBar): a hidden window of the class "menu_worker" owned by the
// program's window and run on its thread, holding the bar's menu. The shell's bottom strip
// ("HHMenuBar") draws the buttons of the foreground window's bar at its left end, with the
// input panel button after them, and passes a tap on a button to the bar's window as
// kMenuBarPressMessage, so the button's menu runs on the program's thread.
//
// Not yet: bitmap buttons (nBmpId), SHCMBF_COLORBK, the toolbar messages (TB_*).
#pragma once

#include <string>
#include <vector>

#include "gdi/Rect.h"
#include "ppc/aygshell.h"

namespace ppc::user {
class WindowManager;
}

namespace ppc::shell {

inline constexpr char16_t kMenuWorkerClass[] = u"menu_worker";

enum MenuWorkerSlot : int {
  kMenuWorkerMenuSlot = 0,   // the bar's menu (empty for an empty bar); the bar destroys it
  kMenuWorkerFlagsSlot = 4,  // SHCMBF_ flags
};
inline constexpr int kMenuWorkerExtraBytes = 8;

// wParam: the button's position.
inline constexpr UINT kMenuBarPressMessage = WM_APP + 0x52;

struct BarButton {
  std::u16string text;
  UINT id = 0;         // the command of a plain button
  bool popup = false;  // opens a menu
  bool enabled = true;
  gdi::Rect rect;  // in the bottom strip's client coordinates
};

struct BarLayout {
  HWND bar = nullptr;  // the menu_worker window, null when the foreground window has none
  std::vector<BarButton> buttons;
  bool sip_button = false;
  gdi::Rect sip_rect;  // the input panel button, when shown
  int right = 0;       // where the bar's own part ends: the notification icons start after it
};

// The bar of the foreground window and where its parts are, measured with the default font
// (on a simulated thread, without the kernel lock). `strip_width` is the bottom strip's width.
BarLayout current_bar_layout(int strip_width);

// The driver's view (kernel lock held): the foreground window's bar and its buttons' texts and
// kinds, without their places.
BarLayout foreground_bar_buttons(user::WindowManager& wm);

// The input panel button's picture.
void draw_sip_button(HDC dc, const gdi::Rect& rect, bool panel_up);
// The buttons' texts, drawn into the strip's DC.
void draw_bar_buttons(HDC dc, const BarLayout& layout);

}  // namespace ppc::shell
