// The common controls: what they share (WM_NOTIFY with its NMHDR header, the NM_ codes, the
// CCM_ messages, InitCommonControlsEx) and, through the headers included at the end, the list
// view, the trackbar, the tab control and the tree view. Their classes are registered for the
// whole device at boot, so InitCommonControlsEx only says yes.
//
// A control tells its parent what happened by sending it WM_NOTIFY with wParam the control's id
// and lParam a structure that starts with NMHDR. For the notifications that ask a question
// (LVN_ENDLABELEDIT, TCN_SELCHANGING, TVN_ITEMEXPANDING, ...) the parent's result is the answer:
// a dialog procedure gives it through DWL_MSGRESULT.
#pragma once

#include "ppc/notify.h"
#include "ppc/types.h"

struct INITCOMMONCONTROLSEX {
  DWORD dwSize;
  DWORD dwICC;
};
using LPINITCOMMONCONTROLSEX = INITCOMMONCONTROLSEX*;

enum : DWORD {
  ICC_LISTVIEW_CLASSES = 0x00000001u,
  ICC_TREEVIEW_CLASSES = 0x00000002u,
  ICC_BAR_CLASSES = 0x00000004u,
  ICC_TAB_CLASSES = 0x00000008u,
  ICC_UPDOWN_CLASS = 0x00000010u,
  ICC_PROGRESS_CLASS = 0x00000020u,
  ICC_DATE_CLASSES = 0x00000100u,
};

// FALSE for a null or wrongly sized record.
PPCAPI BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);
PPCAPI void InitCommonControls();

#include "ppc/listview.h"
#include "ppc/tabcontrol.h"
#include "ppc/trackbar.h"
#include "ppc/treeview.h"
