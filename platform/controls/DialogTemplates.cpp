// Dialogs from DIALOG templates: DialogBoxParamW and CreateDialogParamW read the template from
// the module's resources, make the template's font, convert dialog units with its base units,
// create the dialog window and its controls, and hand the dialog to the modal loop or to the
// caller. See ppc/dialogbox.h for the rules.
#include <string>

#include "controls/ControlClasses.h"
#include "controls/DialogUnits.h"
#include "controls/DialogWindow.h"
#include "controls/ModalLoop.h"
#include "kernel/Current.h"
#include "kernel/Device.h"
#include "kernel/Text.h"
#include "ppc/dialogbox.h"
#include "res/DialogTemplate.h"
#include "res/ResourceLookup.h"
#include "user/WindowManager.h"

namespace ppc::controls {

namespace {

std::optional<res::DialogTemplate> load_template(HINSTANCE instance, LPCWSTR name) {
  HRSRC found = FindResourceW(instance, name, RT_DIALOG);
  if (!found) return std::nullopt;
  const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(instance, found)));
  if (!data) return std::nullopt;
  std::string error;
  auto parsed = res::parse_dialog_template({data, SizeofResource(instance, found)}, &error);
  if (!parsed) {
    kernel::current_device().trace().record("dialog.bad_template", {{"error", error}});
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
  }
  return parsed;
}

std::string name_text(LPCWSTR name) {
  if (auto id = res::resource_id(name)) return std::to_string(*id);
  return kernel::to_utf8(kernel::from_wide(name));
}

// The window a dialog's position is measured from and the dialog's owner: the owner's
// top-level window.
struct Placement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

Placement place_dialog(const res::DialogTemplate& t, HWND owner, DialogBaseUnits units) {
  const RECT client = units.to_pixels(t.rect);
  // The handset draws a one-pixel frame for a bordered window; the template gives the client.
  const bool framed =
      (t.style & (WS_BORDER | WS_DLGFRAME)) != 0 || (t.ex_style & WS_EX_CLIENTEDGE) != 0;
  Placement p;
  p.width = client.right - client.left + (framed ? 2 : 0);
  p.height = client.bottom - client.top + (framed ? 2 : 0);
  POINT origin{0, 0};
  if (owner && !(t.style & DS_ABSALIGN)) ClientToScreen(owner, &origin);
  p.x = origin.x + client.left;
  p.y = origin.y + client.top;
  if (t.style & DS_CENTER) {
    const RECT work = kernel::current_device().windows().work_area();
    p.x = work.left + (work.right - work.left - p.width) / 2;
    p.y = work.top + (work.bottom - work.top - p.height) / 2;
  }
  return p;
}

// The text a control is created with: a picture id becomes the platform's "\xFFFF id" form,
// which the static control reads as the icon to load.
std::u16string creation_text(const res::DialogItemTemplate& item) {
  if (item.text.id) return std::u16string{u'\xFFFF', static_cast<char16_t>(*item.text.id)};
  return item.text.name;
}

bool create_controls(HWND dialog, const res::DialogTemplate& t, HINSTANCE instance,
                     DialogBaseUnits units, HFONT font) {
  for (const res::DialogItemTemplate& item : t.items) {
    const std::u16string class_name = item.class_name();
    const RECT r = units.to_pixels(item.rect);
    const std::u16string text = creation_text(item);
    // The creation data goes to WM_CREATE as the platform passes it: behind its size word.
    std::vector<std::uint8_t> data;
    if (!item.creation_data.empty()) {
      const auto size = static_cast<WORD>(item.creation_data.size() + 2);
      data.push_back(static_cast<std::uint8_t>(size & 0xFF));
      data.push_back(static_cast<std::uint8_t>(size >> 8));
      data.insert(data.end(), item.creation_data.begin(), item.creation_data.end());
    }
    HWND control = class_name.empty()
                       ? nullptr
                       : CreateWindowExW(item.ex_style | WS_EX_NOPARENTNOTIFY, class_name.c_str(),
                                         text.c_str(), (item.style | WS_CHILD) & ~WS_POPUP, r.left,
                                         r.top, r.right - r.left, r.bottom - r.top, dialog,
                                         reinterpret_cast<HMENU>(std::uintptr_t{item.id}), instance,
                                         data.empty() ? nullptr : data.data());
    if (!control) {
      kernel::current_device().trace().record(
          "dialog.control_failed",
          {{"class", kernel::to_utf8(class_name)}, {"id", std::to_string(item.id)}});
      if (t.style & DS_NOFAILCREATE) continue;
      return false;
    }
    if (font) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  return true;
}

HWND make_dialog(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC procedure, LPARAM param,
                 bool modal) {
  if (owner && !IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  const auto t = load_template(instance, name);
  if (!t) return nullptr;
  ensure_control_classes();

  HFONT font = t->has_font() ? create_dialog_font(t->font_face, t->font_size) : nullptr;
  const DialogBaseUnits units = font ? base_units_of(font) : default_base_units();
  const HWND top_owner = top_level_of(owner);
  const Placement p = place_dialog(*t, top_owner, units);

  DialogSpec spec;
  spec.owner = top_owner;
  spec.title = t->caption;
  spec.x = p.x;
  spec.y = p.y;
  spec.width = p.width;
  spec.height = p.height;
  // A modal dialog is shown by the modal loop, once WM_INITDIALOG has set it up.
  spec.style = (t->style & ~WS_CHILD) | WS_POPUP;
  if (modal) spec.style &= ~WS_VISIBLE;
  spec.ex_style = t->ex_style;
  spec.procedure = procedure;
  spec.init_param = param;
  spec.instance = instance;
  spec.font = font;
  spec.owns_font = font != nullptr;
  spec.base_units = MAKELONG(units.width, units.height);
  const res::DialogTemplate& tmpl = *t;
  spec.populate = [&](HWND dialog) { return create_controls(dialog, tmpl, instance, units, font); };
  HWND dialog = create_dialog_window(spec);
  if (!dialog) {
    kernel::current_device().trace().record(
        "dialog.failed",
        {{"template", name_text(name)}, {"pid", std::to_string(GetCurrentProcessId())}});
    return nullptr;
  }
  kernel::current_device().trace().record("dialog.create",
                                          {{"template", name_text(name)},
                                           {"caption", kernel::to_utf8(t->caption)},
                                           {"modal", modal ? "1" : "0"},
                                           {"pid", std::to_string(GetCurrentProcessId())}});
  return dialog;
}

}  // namespace

}  // namespace ppc::controls

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC procedure,
                        LPARAM initParam) {
  using namespace ppc::controls;
  HWND dialog = make_dialog(instance, templateName, owner, procedure, initParam, true);
  if (!dialog) return -1;
  // EndDialog during WM_INITDIALOG ends the dialog before it is ever shown.
  if (dialog_value(dialog, kDialogEndedSlot).value_or(0)) {
    const INT_PTR result = dialog_value(dialog, kDialogResultSlot).value_or(0);
    destroy_dialog(dialog);
    return result;
  }
  const ModalOutcome outcome = run_modal(dialog, top_level_of(owner));
  return outcome.result;
}

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC procedure,
                        LPARAM initParam) {
  return ppc::controls::make_dialog(instance, templateName, owner, procedure, initParam, false);
}
