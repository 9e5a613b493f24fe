// The notification icons of a device, in the order they were added (which is their order on
// the menu bar from the right). An icon is named by its owner window and its id; it keeps the
// shell's own copy of its picture (an icon object registered with the device's GDI, so that the
// menu bar draws it like any icon), the picture's module resource id when it came from one,
// the callback message and the tip.
//
// Plain bookkeeping: the caller (Shell) provides the locking, makes the picture copies and
// destroys the ones this store hands back as released.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ppc/gdi.h"
#include "ppc/types.h"

namespace ppc::shell {

struct NotifyIcon {
  HWND owner = nullptr;
  DWORD process_id = 0;  // the owner window's process
  UINT id = 0;
  std::optional<UINT> callback_message;  // none until NIF_MESSAGE gives one
  HICON picture = nullptr;               // the shell's copy; null: an empty slot
  std::optional<WORD> resource_id;       // the module resource the picture was loaded from
  std::u16string tip;
};

// What NIM_MODIFY changes: each field present replaces the icon's.
struct NotifyIconUpdate {
  std::optional<UINT> callback_message;
  bool picture_changed = false;
  HICON picture = nullptr;
  std::optional<WORD> resource_id;
  std::optional<std::u16string> tip;
};

class NotifyIconStore {
 public:
  enum class Result { Ok, AlreadyExists, NotFound };

  // Appends the icon (it becomes the leftmost).
  Result add(NotifyIcon icon);
  // Keeps the icon's place. The picture it replaces goes to `released`.
  Result modify(HWND owner, UINT id, const NotifyIconUpdate& update, std::vector<HICON>& released);
  // Removes the icon and returns it (its picture is then the caller's to release).
  std::optional<NotifyIcon> remove(HWND owner, UINT id);
  // Removes every icon of the process and returns them, in their order.
  std::vector<NotifyIcon> remove_process(DWORD process_id);

  const std::vector<NotifyIcon>& icons() const { return icons_; }
  const NotifyIcon* find(HWND owner, UINT id) const;
  // The first icon (in order of addition) with that id, whoever owns it.
  const NotifyIcon* find_id(UINT id) const;

 private:
  std::vector<NotifyIcon>::iterator locate(HWND owner, UINT id);

  std::vector<NotifyIcon> icons_;
};

}  // namespace ppc::shell
