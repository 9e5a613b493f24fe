// The readable UI tree as JSON, the one form that `ui dump FILE` writes and the web screen's
// `GET /ui` answers: the screen, the foreground window and every top-level window with its
// children, each with class, text, control id, rectangles, flags and the control's state (only
// the state fields the control fills).
#pragma once

#include <nlohmann/json.hpp>

#include "controls/UiTreeLevers.h"

namespace ppc::kernel {
class Device;
}

namespace handset {

nlohmann::json ui_window_json(const ppc::controls::UiWindow& window);
nlohmann::json ui_tree_json(ppc::kernel::Device& device);

}  // namespace handset
