// The clipboard functions of ppc/clipboard.h.
#include "user/Clipboard.h"
#include "user/UserCall.h"

using ppc::user::UserCall;

BOOL OpenClipboard(HWND owner) {
  UserCall call;
  // A null owner is accepted; a later EmptyClipboard then leaves the clipboard without an owner
  // window.
  if (owner && !call.window(owner)) return FALSE;
  if (!call.wm.clipboard().open(call.self.id(), owner)) {
    call.fail(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

BOOL CloseClipboard() {
  UserCall call;
  if (!call.wm.clipboard().close(call.self.id())) {
    call.fail(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  return TRUE;
}

BOOL EmptyClipboard() {
  UserCall call;
  if (!call.wm.clipboard().is_open_by(call.self.id())) {
    call.fail(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  call.wm.clipboard().empty();
  return TRUE;
}

HLOCAL SetClipboardData(UINT format, HLOCAL data) {
  UserCall call;
  if (!call.wm.clipboard().is_open_by(call.self.id())) {
    call.fail(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  if (!data) {
    call.fail(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // From here the clipboard owns the block and frees it when the format is set again or the
  // clipboard is emptied. On the failures above it still belongs to the caller.
  call.wm.clipboard().set(format, data);
  return data;
}

HLOCAL GetClipboardData(UINT format) {
  UserCall call;
  if (!call.wm.clipboard().is_open_by(call.self.id())) {
    call.fail(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  // The block stays the clipboard's, so the caller must not free it. A format that is not present
  // gives null without an error being set.
  return call.wm.clipboard().get(format);
}

BOOL IsClipboardFormatAvailable(UINT format) {
  UserCall call;
  // Unlike reading the data, this query does not need the clipboard to be open.
  return call.wm.clipboard().has(format) ? TRUE : FALSE;
}

int CountClipboardFormats() {
  UserCall call;
  return call.wm.clipboard().count();
}

HWND GetClipboardOwner() {
  UserCall call;
  return call.wm.clipboard().owner();
}
