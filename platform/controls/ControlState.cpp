#include "controls/ControlState.h"

#include <algorithm>

#include "controls/Button.h"
#include "controls/ComboBox.h"
#include "controls/Edit.h"
#include "controls/ListBox.h"
#include "controls/ListView.h"
#include "controls/TabControl.h"
#include "controls/Trackbar.h"
#include "controls/TreeView.h"
#include "kernel/CaseFold.h"
#include "ppc/controls.h"
#include "user/ClassTable.h"
#include "user/Window.h"

namespace ppc::controls {

namespace {

LONG_PTR extra_value(const user::Window& w, int offset) {
  const auto index = static_cast<std::size_t>(offset);
  return index < w.extra.size() ? w.extra[index] : 0;
}

// Check boxes and radio buttons: their mark (an indeterminate one counts as checked).
void describe_button(const user::Window& w, ControlState& state) {
  switch (w.style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      state.checked = (extra_value(w, kButtonStateSlot) & (BST_CHECKED | BST_INDETERMINATE)) != 0;
      break;
    default: break;
  }
}

// The edit control: its text and its selection (start and end equal: the caret).
void describe_edit(const user::Window& w, ControlState& state) {
  state.edit_text = w.text;
  const auto anchor = static_cast<int>(extra_value(w, kEditAnchorSlot));
  const auto caret = static_cast<int>(extra_value(w, kEditCaretSlot));
  state.selection_start = std::min(anchor, caret);
  state.selection_end = std::max(anchor, caret);
}

struct DescriberRow {
  const char16_t* class_name;
  ControlDescriber describe;
};

// One row per control class with state. Keep the table small and sorted by class name.
constexpr DescriberRow kDescribers[] = {
    {u"Button", describe_button},
    {kComboBoxClass, describe_combo_box},
    {u"Edit", describe_edit},
    {kListBoxClass, describe_list_box},
    {kTrackbarClass, describe_trackbar},
    {kListViewClass, describe_list_view},
    {kTabControlClass, describe_tab_control},
    {kTreeViewClass, describe_tree_view},
};

}  // namespace

ControlDescriber describer_for_class(std::u16string_view class_name) {
  for (const DescriberRow& row : kDescribers)
    if (row.describe && kernel::equal_folded(row.class_name, class_name)) return row.describe;
  return nullptr;
}

void describe_control(const user::Window& control, ControlState& state) {
  if (!control.window_class) return;
  if (ControlDescriber describe = describer_for_class(control.window_class->name))
    describe(control, state);
}

}  // namespace ppc::controls
