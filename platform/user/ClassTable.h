// The window classes of a device. A class belongs to the process that registered it (a second
// process may register the same name for itself) or, for the platform's own controls, to the
// whole device. A process creating a window finds its own class first, then a device-wide one.
// Classes go when their process ends.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ppc/user.h"

namespace ppc::user {

struct WindowClass {
  std::u16string name;
  ATOM atom = 0;
  DWORD process_id = 0;  // 0: device-wide
  UINT style = 0;
  WNDPROC procedure = nullptr;
  int class_extra = 0;
  int window_extra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  // The menu name: a resource id kept as its pointer value, or a copy of the string.
  LPCWSTR menu_name = nullptr;
  std::u16string menu_name_text;
  int window_count = 0;

  WNDCLASSW to_api() const;
};

class ClassTable {
 public:
  // Returns null and sets `error` when the description is unusable or the name is taken.
  std::shared_ptr<WindowClass> add(const WNDCLASSW& description, DWORD process_id, DWORD& error);
  // A name, or an atom written as MAKEINTATOM, as seen by `process_id`.
  std::shared_ptr<WindowClass> find(LPCWSTR name_or_atom, DWORD process_id) const;
  // Removes a class of the process that has no windows. Returns 0 or the error.
  DWORD remove(LPCWSTR name_or_atom, DWORD process_id);
  void remove_process(DWORD process_id);

 private:
  std::vector<std::shared_ptr<WindowClass>> classes_;
  ATOM next_atom_ = 0xC000;
};

// Whether a class-name argument is an atom rather than a string pointer.
inline bool is_atom(LPCWSTR name) { return reinterpret_cast<std::uintptr_t>(name) <= 0xFFFF; }

}  // namespace ppc::user
