// The message box: a modal "Dialog" built from the dialog base, with the caption bar and the
// icon painted by the box, the text in a Static child (id kMessageBoxTextId, as on the
// handset) and one Button child per answer, whose id is the answer (IDOK, IDCANCEL, ...).
// MessageBoxW (ppc/dialogs.h) is its C entry point. The trace records "msgbox.show" when a box
// comes up and "msgbox.answer" with the chosen button's word when it goes.
#pragma once

namespace ppc::controls {

inline constexpr int kMessageBoxTextId = 0xFFFF;

}  // namespace ppc::controls
