// GetKeyState and GetAsyncKeyState: whether a key is held, from the keys the driver moved.
#include "user/UserCall.h"

namespace {

SHORT key_state(int virtual_key) {
  ppc::user::UserCall call;
  if (virtual_key < 0) return 0;
  return call.wm.stylus().key_held(static_cast<UINT>(virtual_key)) ? static_cast<SHORT>(0x8000)
                                                                   : SHORT{0};
}

}  // namespace

SHORT GetKeyState(int virtualKey) { return key_state(virtualKey); }

SHORT GetAsyncKeyState(int virtualKey) { return key_state(virtualKey); }
