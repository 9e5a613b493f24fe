// The tab control ("SysTabControl32"): one row of tabs, drawn as the handset draws the strip at
// the bottom of a page: the tabs hang from the strip's top edge and the current one is open
// towards the page above it.
//
// Implemented: TCM_INSERTITEM/SETITEM/GETITEM/DELETEITEM/DELETEALLITEMS/GETITEMCOUNT/
// GETCURSEL/SETCURSEL/GETCURFOCUS/SETCURFOCUS/GETITEMRECT/HITTEST/ADJUSTRECT/GETROWCOUNT/
// SETIMAGELIST/GETIMAGELIST/SETEXTENDEDSTYLE/GETEXTENDEDSTYLE, CCM_SETVERSION/GETVERSION;
// TCN_SELCHANGING (a non-zero answer keeps the tab) and TCN_SELCHANGE for a tap on a tab and for
// the left and right keys, TCN_KEYDOWN, NM_CLICK; WM_SETFONT/WM_GETFONT. Tabs share the width
// when their texts do not fit.
// Not yet: several rows (TCS_MULTILINE), buttons (TCS_BUTTONS), images on the tabs, owner
// drawing, tool tips, scrolling tabs.
#pragma once

#include <string>
#include <vector>

#include "controls/ControlState.h"
#include "ppc/tabcontrol.h"
#include "ppc/user.h"
#include "user/Window.h"

namespace ppc::controls {

inline constexpr char16_t kTabControlClass[] = u"SysTabControl32";

struct TabItem {
  std::u16string text;
  int image = -1;
  LPARAM data = 0;
  DWORD state = 0;
  int text_width = 0;   // measured in bold, as the selected tab draws it
  int plain_width = 0;  // measured with the control's font, as the others draw it
  RECT rect{};         // laid out in client coordinates
};

struct TabControlRecord : user::ControlRecord {
  std::vector<TabItem> tabs;
  int selected = -1;
  int focus = -1;
  DWORD extended_style = 0;
  int version = 0;
  HIMAGELIST images = nullptr;
  HFONT font = nullptr;
  HFONT bold_font = nullptr;  // the current tab's text; made by the control, freed with it
  bool has_focus = false;
};

LRESULT tab_control_procedure(HWND tabs, UINT message, WPARAM wparam, LPARAM lparam);
void describe_tab_control(const user::Window& tabs, ControlState& state);

}  // namespace ppc::controls
