/*
 * Keeps the registered window classes in one list and looks them up by name or atom together with
 * a process id. Adding checks the description, refuses a duplicate within the same process and
 * hands out the next atom; lookup prefers the process's own class to a device-wide one. Records
 * are shared, so a holder keeps its class alive after it has left the list.
 */
#include "user/ClassTable.h"

#include <algorithm>

#include "kernel/Text.h"

namespace ppc::user {

namespace {

// Values up to 0xFFFF are compared as numbers and never dereferenced; anything above is read as a
// string.
bool matches(const WindowClass& c, LPCWSTR name_or_atom) {
  if (is_atom(name_or_atom))
    return c.atom == static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name_or_atom));
  return kernel::equal_folded(c.name, name_or_atom);
}

}  // namespace

// The class name, and a menu name given as text, point into this record, so the result must not
// outlive it.
WNDCLASSW WindowClass::to_api() const {
  WNDCLASSW out{};
  out.style = style;
  out.lpfnWndProc = procedure;
  out.cbClsExtra = class_extra;
  out.cbWndExtra = window_extra;
  out.hInstance = instance;
  out.hIcon = icon;
  out.hCursor = cursor;
  out.hbrBackground = background;
  out.lpszMenuName = menu_name;
  out.lpszClassName = name.c_str();
  return out;
}

std::shared_ptr<WindowClass> ClassTable::add(const WNDCLASSW& d, DWORD process_id, DWORD& error) {
  // The null and atom tests must come before the read of the first character.
  if (!d.lpszClassName || is_atom(d.lpszClassName) || !d.lpszClassName[0] || !d.lpfnWndProc ||
      d.cbClsExtra < 0 || d.cbWndExtra < 0 || d.cbWndExtra > 0x10000 || d.cbClsExtra > 0x10000) {
    error = ERROR_INVALID_PARAMETER;
    return nullptr;
  }
  if (std::any_of(classes_.begin(), classes_.end(), [&](const auto& c) {
        return c->process_id == process_id && matches(*c, d.lpszClassName);
      })) {
    error = ERROR_CLASS_ALREADY_EXISTS;
    return nullptr;
  }
  // Atoms run from 0xC000 to 0xFFFF and the counter then wraps to 0, which allows 16384
  // registrations; removing a class does not give its atom back.
  if (next_atom_ == 0) {  // every atom of the range is in use
    error = ERROR_NOT_ENOUGH_MEMORY;
    return nullptr;
  }
  auto c = std::make_shared<WindowClass>();
  c->name = kernel::from_wide(d.lpszClassName);
  c->atom = next_atom_++;
  c->process_id = process_id;
  c->style = d.style;
  c->procedure = d.lpfnWndProc;
  c->class_extra = d.cbClsExtra;
  c->window_extra = d.cbWndExtra;
  c->instance = d.hInstance;
  c->icon = d.hIcon;
  c->cursor = d.hCursor;
  c->background = d.hbrBackground;
  if (d.lpszMenuName && !is_atom(d.lpszMenuName)) {
    c->menu_name_text = kernel::from_wide(d.lpszMenuName);
    // This points into the record's own string, so a WindowClass must not be copied or moved once
    // filled.
    c->menu_name = c->menu_name_text.c_str();
  } else {
    c->menu_name = d.lpszMenuName;
  }
  classes_.push_back(c);
  return c;
}

std::shared_ptr<WindowClass> ClassTable::find(LPCWSTR name_or_atom, DWORD process_id) const {
  if (!name_or_atom) return nullptr;
  std::shared_ptr<WindowClass> device_wide;
  for (const auto& c : classes_) {
    if (!matches(*c, name_or_atom)) continue;
    if (c->process_id == process_id) return c;
    // A device-wide match is only remembered, since the process's own class may come later in the
    // list.
    if (c->process_id == 0 && !device_wide) device_wide = c;
  }
  return device_wide;
}

DWORD ClassTable::remove(LPCWSTR name_or_atom, DWORD process_id) {
  if (!name_or_atom) return ERROR_INVALID_PARAMETER;
  auto it = std::find_if(classes_.begin(), classes_.end(), [&](const auto& c) {
    return c->process_id == process_id && matches(*c, name_or_atom);
  });
  if (it == classes_.end()) return ERROR_CLASS_DOES_NOT_EXIST;
  if ((*it)->window_count > 0) return ERROR_CLASS_HAS_WINDOWS;
  classes_.erase(it);
  return ERROR_SUCCESS;
}

void ClassTable::remove_process(DWORD process_id) {
  std::erase_if(classes_, [&](const auto& c) { return c->process_id == process_id; });
}

}  // namespace ppc::user
