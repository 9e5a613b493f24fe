// The control panel's Owner Information page ("cplmain.cpl,2"): a box for each field of the
// owner record and for the notes, filled from HKEY_CURRENT_USER\ControlPanel\Owner; OK writes
// them back (the record whole, each field cut to its width), Cancel leaves them.
#pragma once

#include "ppc/user.h"

namespace ppc::apps {

inline constexpr int kOwnerPage = 2;
// The boxes: name, company, address, telephone, e-mail, notes.
inline constexpr int kOwnerFirstBox = 5001;

void create_owner_page(HWND dialog);
void save_owner_page(HWND dialog);

}  // namespace ppc::apps
