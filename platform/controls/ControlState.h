// What a control shows, read from outside the device (the readable UI tree, scenario
// expectations, the web screen's /ui route). Each control class that has state beyond its
// window text offers one describer: a function that reads the control's own record (its window's
// extra bytes or the record they point to) and fills the fields that mean something for it,
// leaving the rest empty. Describers run on the driver side with the kernel lock held and the
// device between scheduling points, so they must not call into programs, send messages or take
// the lock again.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ppc::user {
struct Window;
}

namespace ppc::controls {

struct ListItemState {
  std::u16string text;                // the item's label (list view: column 0)
  std::vector<std::u16string> cells;  // list view sub-items, column 1 onwards
  int state_image = 0;                // list view state image index (0: none)
  int image = -1;                     // small image index, -1: none
  bool selected = false;
  bool focused = false;
  int depth = 0;          // tree view: 0 for a root item
  bool expanded = false;  // tree view
  // Where the item is drawn, in the control's client coordinates (empty when it is not shown,
  // for example scrolled out of view), so that a lever can tap it.
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct ControlState {
  std::optional<bool> checked;          // check boxes and radio buttons (indeterminate: checked)
  std::optional<int> selected;          // list box, combo box, list view, tab: -1 for none
  std::vector<ListItemState> items;     // list box, combo box, list view, tab, visible tree items
  std::vector<std::u16string> columns;  // list view column headers
  std::optional<int> range_min;         // trackbar
  std::optional<int> range_max;
  std::optional<int> position;
  std::optional<std::u16string> edit_text;  // edit control; combo box: the shown text
  std::optional<int> selection_start;       // edit control
  std::optional<int> selection_end;
  std::optional<bool> dropped;  // combo box: its list is open
  std::optional<bool> editing;  // list view: a label is being edited
  // A control may add fields here when the UI tree needs more of its state; keep each optional
  // so that controls that do not fill it stay silent.
};

using ControlDescriber = void (*)(const user::Window& control, ControlState& state);

// The describer for a window class name (case-insensitive), or null for a control with no state
// beyond its text. The table lives in ControlState.cpp: a control that gains state adds its row.
ControlDescriber describer_for_class(std::u16string_view class_name);

// Fills `state` for the control (no-op for classes without a describer).
void describe_control(const user::Window& control, ControlState& state);

}  // namespace ppc::controls
