// The Power and Memory pages of the control panel (cplmain.cpl pages 3 and 4): one control over
// the page that shows the figures the programs read, the battery and charger (the power status
// functions) or program memory and storage (GlobalMemoryStatus and GetDiskFreeSpaceExW on the
// root), and shows them anew every second while the page is open.
#pragma once

#include <string>
#include <vector>

#include "ppc/user.h"

namespace ppc::apps {

inline constexpr int kPowerPage = 3;
inline constexpr int kMemoryPage = 4;
inline constexpr int kFiguresControl = 4100;
inline constexpr char16_t kFiguresClass[] = u"FiguresPage";

// Registers the control's class for the calling process.
bool register_figures_class();
// Creates the control over the dialog's client area for page 3 or 4.
HWND create_figures(HWND dialog, int page);

// The lines each page shows, as they stand now (also what the control paints).
std::vector<std::u16string> power_lines();
std::vector<std::u16string> memory_lines();

}  // namespace ppc::apps
