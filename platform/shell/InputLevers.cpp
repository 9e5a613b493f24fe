/*
 * Drives the shell's bars and input panel from outside the simulated programs, by feeding the
 * stylus or posting private messages. The levers that press or post hold the kernel lock while
 * they look up windows and queue input, so a true result means the action is queued, not that it
 * has been handled. hold_stylus differs: it runs the device itself between putting the stylus down
 * and lifting it. Refusals go through one helper that fills the optional error text.
 */
#include "shell/InputLevers.h"

#include "controls/MenuLevers.h"
#include "kernel/CaseFold.h"
#include "kernel/Device.h"
#include "kernel/Text.h"
#include "ppc/aygshell.h"
#include "shell/InputPanel.h"
#include "shell/ProgramMenuBar.h"
#include "shell/Shell.h"
#include "shell/ShellLayout.h"
#include "user/WindowManager.h"

namespace ppc::shell {

namespace {

// Always returns false, so a caller can report and leave in one statement; `error` may be null.
bool fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

}  // namespace

bool press_ok_button(kernel::Device& device, std::string* error) {
  Shell* shell = Shell::of(device);
  HWND bar = shell ? shell->navigation_bar() : nullptr;
  user::Lock lock(device.kernel_lock());
  user::WindowManager& wm = device.windows();
  const user::Window* navigation = wm.tree().find(bar);
  if (!navigation) return fail(error, "there is no navigation bar");
  // The foreground window is checked first because the tap goes to the bar as a bare screen point
  // and would not tell whether a button was shown there.
  const user::Window* front = wm.tree().find(wm.activation().foreground());
  if (!front || !(front->ex_style & WS_EX_CAPTIONOKBTN))
    return fail(error, "the window in front (\"" +
                           (front ? kernel::to_utf8(front->text) : std::string("none")) +
                           "\") shows no OK button");
  const gdi::Rect screen = wm.tree().window_on_screen(*navigation);
  const gdi::Rect ok = layout::ok_button(screen.width());
  // The layout rectangle is relative to the bar, so the bar's screen origin is added to its
  // centre. With the bar at left 0 and a button from 200 to 230, x is 215.
  const int x = screen.left + (ok.left + ok.right) / 2;
  const int y = screen.top + (ok.top + ok.bottom) / 2;
  wm.stylus().down({x, y});
  wm.stylus().up({x, y});
  device.trace().record("shell.press_ok", {{"title", kernel::to_utf8(front->text)}});
  return true;
}

std::vector<std::u16string> menu_bar_buttons(kernel::Device& device) {
  user::Lock lock(device.kernel_lock());
  std::vector<std::u16string> out;
  for (const BarButton& b : foreground_bar_buttons(device.windows()).buttons)
    out.push_back(controls::menu_item_label(b.text));
  return out;
}

bool tap_menu_bar_button(kernel::Device& device, std::u16string_view text, std::string* error) {
  user::Lock lock(device.kernel_lock());
  user::WindowManager& wm = device.windows();
  const BarLayout bar = foreground_bar_buttons(wm);
  if (!bar.bar) return fail(error, "the window in front has no menu bar");
  std::string names;
  for (std::size_t i = 0; i < bar.buttons.size(); ++i) {
    const std::u16string label = controls::menu_item_label(bar.buttons[i].text);
    // Collects the labels passed so far; when nothing matches, the error lists them all, as in
    // "New", "Edit".
    names += (names.empty() ? "\"" : ", \"") + kernel::to_utf8(label) + "\"";
    if (!kernel::equal_folded(label, text)) continue;
    // The first matching label decides: if it is greyed the call fails, even if a later button has
    // the same text.
    if (!bar.buttons[i].enabled)
      return fail(error, "the button \"" + kernel::to_utf8(label) + "\" is greyed");
    user::Window* worker = wm.tree().find(bar.bar);
    if (!worker) break;
    // Posts the button's index to the program's bar, the same message MenuBar::on_button_up posts
    // after a real tap.
    wm.messaging().post(*worker, kMenuBarPressMessage, i, 0);
    device.trace().record("shell.press_menu_bar", {{"text", kernel::to_utf8(label)}});
    return true;
  }
  return fail(error, "the menu bar has no button \"" + kernel::to_utf8(std::u16string(text)) +
                         "\" (it has " + (names.empty() ? std::string("none") : names) + ")");
}

std::string hold_stylus(kernel::Device& device, int x, int y, std::uint64_t hold_ms) {
  // SHRecognizeGesture polls in sleeps and needs the stylus still down once the full time has
  // passed, so the default adds 200 ms of slack. With SHRG_LONGDELAY it waits twice
  // PPC_GESTURE_HOLD_MS.
  if (hold_ms == 0) hold_ms = PPC_GESTURE_HOLD_MS + 200;
  device.windows().stylus_down(x, y);
  const kernel::RunResult held = device.run_for(hold_ms);
  // The stylus is lifted even if the run failed, so that it is not left pressed for the next
  // lever.
  device.windows().stylus_up(x, y);
  return held.ok() ? std::string() : held.report;
}

bool input_panel_shown(kernel::Device& device) {
  Shell* shell = Shell::of(device);
  return shell && shell->input_panel_up();
}

bool set_input_panel(kernel::Device& device, bool up, std::string* error) {
  Shell* shell = Shell::of(device);
  if (!shell) return fail(error, "the device has no shell");
  user::Lock lock(device.kernel_lock());
  user::Window* panel = device.windows().tree().find(shell->input_panel());
  if (!panel) return fail(error, "the input panel is not running");
  // The panel's own thread does the work through show_input_panel when the device next runs;
  // asking for the state it already has changes nothing.
  device.windows().messaging().post(*panel, kInputPanelShowMessage, up ? 1 : 0, 0);
  return true;
}

}  // namespace ppc::shell
