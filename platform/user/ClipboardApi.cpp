// The clipboard and local memory functions of ppc/clipboard.h.
#include "user/Clipboard.h"
#include "user/UserCall.h"

using ppc::user::UserCall;

HLOCAL LocalAlloc(UINT flags, UINT bytes) {
  HLOCAL block = ppc::user::allocate_local(flags, bytes);
  if (!block) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return block;
}

HLOCAL LocalFree(HLOCAL block) {
  if (!block) return nullptr;
  if (!ppc::user::is_local_block(block)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return block;
  }
  ppc::user::free_local(block);
  return nullptr;
}

UINT LocalSize(HLOCAL block) { return static_cast<UINT>(ppc::user::local_size(block)); }

BOOL OpenClipboard(HWND owner) {
  UserCall call;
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

HANDLE SetClipboardData(UINT format, HANDLE data) {
  UserCall call;
  if (!call.wm.clipboard().is_open_by(call.self.id())) {
    call.fail(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  if (!data || !ppc::user::is_local_block(data)) {
    call.fail(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  call.wm.clipboard().set(format, data);
  return data;
}

HANDLE GetClipboardData(UINT format) {
  UserCall call;
  if (!call.wm.clipboard().is_open_by(call.self.id())) {
    call.fail(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  return call.wm.clipboard().get(format);
}

BOOL IsClipboardFormatAvailable(UINT format) {
  UserCall call;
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
