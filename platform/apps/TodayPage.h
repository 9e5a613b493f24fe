// The Today page of the control panel (cplmain.cpl page 13): the items registered for the Today
// screen, one row each with a check box (control 1100 + row) that switches the item on or off,
// and, for an item that has an options dialog, an "Options..." button (control 1200 + row).
// The button loads the item's library in the control panel's process and runs the library's
// dialog template 500 with its export 241 as the dialog procedure, owned by the page (the
// WM_INITDIALOG lParam is an item record filled from the registration). OK writes the changed
// "Enabled" values and has the Today screen load its items again.
#pragma once

#include <memory>

#include "ppc/user.h"

namespace ppc::apps {

inline constexpr int kTodayPage = 13;
inline constexpr int kTodayItemCheckBase = 1100;
inline constexpr int kTodayItemOptionsBase = 1200;
// At most this many items are listed.
inline constexpr int kTodayPageRows = 10;

// Creates the rows on the page dialog. The page's state is returned to the caller, which keeps
// it for as long as the page can run: the program's own frame, so that the state goes with the
// program even when it ends without destroying its windows.
std::shared_ptr<void> create_today_page(HWND dialog);
// A command of the page: true when it was one of the page's buttons.
bool today_page_command(HWND dialog, WORD id);
// The page is closing with OK: writes the changes and reloads the Today screen.
void apply_today_page(HWND dialog);
// The page is going: it lets go of its state (the caller frees it).
void destroy_today_page(HWND dialog);

}  // namespace ppc::apps
