#include "controls/ControlState.h"

#include "kernel/CaseFold.h"
#include "user/ClassTable.h"
#include "user/Window.h"

namespace ppc::controls {

namespace {

struct DescriberRow {
  const char16_t* class_name;
  ControlDescriber describe;
};

// One row per control class with state. Keep the table small and sorted by class name.
constexpr DescriberRow kDescribers[] = {
    {u"", nullptr},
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
