/*
 * Finds message boxes in the window tree, describes them and answers one by posting stylus
 * messages to its button. Both entry points hold the kernel lock while they walk the top-level
 * windows and copy what they need into a MessageBoxInfo. Listing returns these copies; answering
 * searches the buttons of the first box found. The messages are posted rather than handled here,
 * so the button reacts on its own thread, by the same path as a tap.
 */
#include "controls/MessageBoxLevers.h"

#include "controls/ControlClasses.h"
#include "controls/DialogWindow.h"
#include "controls/MessageBox.h"
#include "controls/MessageBoxKinds.h"
#include "kernel/Device.h"
#include "kernel/Text.h"
#include "user/WindowManager.h"

namespace ppc::controls {

namespace {

// Any dialog can share the dialog procedure, so the kind slot decides. The size of the extra
// storage is checked before that slot is read.
bool is_message_box(const user::Window& w) {
  return w.stage == user::WindowStage::Live && w.window_class &&
         w.window_class->procedure == &DefDlgProcW &&
         w.extra.size() >= static_cast<std::size_t>(kDialogExtraBytes) &&
         w.extra[kDialogKindSlot] == static_cast<LONG_PTR>(DialogKind::MessageBox);
}

bool has_class(const user::Window& w, std::u16string_view name) {
  return w.window_class && kernel::equal_folded(w.window_class->name, name);
}

// Needs the kernel lock held by the caller, because it follows pointers in the window tree. The
// result holds copies and can be used after the lock is released.
MessageBoxInfo describe(const user::WindowManager& wm, const user::Window& box) {
  MessageBoxInfo info;
  info.window = box.handle;
  info.caption = box.text;
  info.type = static_cast<UINT>(box.extra[kDialogKindValueSlot]);
  info.process_id = box.process_id;
  info.visible = wm.tree().visible(box);
  for (const user::Window* child : box.children) {
    if (child->stage != user::WindowStage::Live) continue;
    // Both id and class must match for the text; a button is known by its class alone and its id
    // is the answer it gives.
    if (child->id == static_cast<UINT_PTR>(kMessageBoxTextId) && has_class(*child, kStaticClass)) {
      info.text = child->text;
      info.text_rect = wm.tree().window_on_screen(*child).to_api();
    } else if (has_class(*child, kButtonClass)) {
      info.buttons.push_back({static_cast<int>(child->id), child->text, child->handle,
                              wm.tree().window_on_screen(*child).to_api()});
    }
  }
  return info;
}

// Two buttons come out as "Yes, No"; the list goes into the error message.
std::string button_list(const std::vector<MessageBoxButtonInfo>& buttons) {
  std::string out;
  for (const auto& b : buttons) out += (out.empty() ? "" : ", ") + kernel::to_utf8(b.text);
  return out;
}

}  // namespace

std::vector<MessageBoxInfo> open_message_boxes(kernel::Device& device) {
  user::Lock lock(device.kernel_lock());
  const user::WindowManager& wm = device.windows();
  std::vector<MessageBoxInfo> out;
  for (const user::Window* w : wm.tree().top_levels())
    if (is_message_box(*w)) out.push_back(describe(wm, *w));
  return out;
}

bool answer_message_box(kernel::Device& device, std::string_view button, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  // The word is looked up before the lock is taken, since it does not depend on the open boxes.
  const auto id = button_for_word(button);
  if (!id)
    return fail("\"" + std::string(button) +
                "\" is no message box button (OK, Cancel, Yes, No, Retry, Abort, Ignore)");
  user::Lock lock(device.kernel_lock());
  user::WindowManager& wm = device.windows();
  for (user::Window* w : wm.tree().top_levels()) {
    // Other top-level windows are passed over. The first message box settles the call, by a press
    // or by an error; boxes beneath it are not tried.
    if (!is_message_box(*w)) continue;
    const MessageBoxInfo info = describe(wm, *w);
    for (const auto& b : info.buttons) {
      if (b.id != *id) continue;
      user::Window* target = wm.tree().find(b.window);
      if (!target) break;
      const gdi::Size size = target->client_size();
      // Stylus positions are in the button's client coordinates: a client area of 56 x 22 gives
      // (28, 11).
      const LPARAM centre = MAKELPARAM(size.width / 2, size.height / 2);
      // Down has to be queued before up, as the button needs both in this order to count as
      // pressed.
      wm.messaging().post(*target, WM_LBUTTONDOWN, MK_LBUTTON, centre);
      wm.messaging().post(*target, WM_LBUTTONUP, 0, centre);
      // Records the press alone; the answer is traced later by the box's own thread when its modal
      // loop ends.
      device.trace().record("msgbox.press", {{"text", kernel::to_utf8(info.text)},
                                             {"button", kernel::to_utf8(b.text)}});
      return true;
    }
    return fail("the message box \"" + kernel::to_utf8(info.text) + "\" has no " +
                kernel::to_utf8(button_word(*id)) + " button (it has " + button_list(info.buttons) +
                ")");
  }
  return fail("no message box is open");
}

}  // namespace ppc::controls
