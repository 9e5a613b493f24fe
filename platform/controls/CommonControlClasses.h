// The list-like and common controls' window classes: "ListBox", "ComboBox" (with its drop-down
// list "ComboLBox"), "SysListView32", "msctls_trackbar32", "SysTabControl32" and
// "SysTreeView32". register_control_classes registers them with the dialog manager's own.
#pragma once

namespace ppc::user {
class WindowManager;
}

namespace ppc::controls {

void register_common_control_classes(user::WindowManager& windows);

}  // namespace ppc::controls
