/*
 * Holds one memory block per format and records which thread has the clipboard open. Emptying
 * frees the blocks and makes the opener's window the owner, so it has to happen while the
 * clipboard is open for ownership to pass to a window.
 */
#include "user/Clipboard.h"

namespace ppc::user {

Clipboard::~Clipboard() { empty(); }

bool Clipboard::open(DWORD thread_id, HWND window) {
  // The thread that has it open may open it again, which replaces the opener window.
  if (open_ && opener_thread_ != thread_id) return false;
  open_ = true;
  opener_thread_ = thread_id;
  opener_window_ = window;
  return true;
}

bool Clipboard::close(DWORD thread_id) {
  if (!is_open_by(thread_id)) return false;
  open_ = false;
  opener_thread_ = 0;
  opener_window_ = nullptr;
  return true;
}

void Clipboard::empty() {
  for (auto& [format, block] : data_) LocalFree(block);
  data_.clear();
  owner_ = opener_window_;
}

void Clipboard::set(UINT format, HLOCAL block) {
  auto it = data_.find(format);
  if (it != data_.end()) {
    // Setting the same block again must not free it, as it stays stored.
    if (it->second != block) LocalFree(it->second);
    it->second = block;
    return;
  }
  data_.emplace(format, block);
}

HLOCAL Clipboard::get(UINT format) const {
  auto it = data_.find(format);
  return it == data_.end() ? nullptr : it->second;
}

void Clipboard::thread_ended(DWORD thread_id) { close(thread_id); }

std::optional<std::u16string> Clipboard::text() const {
  HLOCAL block = get(CF_UNICODETEXT);
  if (!block) return std::nullopt;
  const auto* chars = static_cast<const char16_t*>(static_cast<const void*>(block));
  // The block size bounds the scan, so text without a NUL ends at the last whole unit.
  const std::size_t count = LocalSize(block) / sizeof(char16_t);
  std::u16string out;
  for (std::size_t i = 0; i < count && chars[i]; ++i) out.push_back(chars[i]);
  return out;
}

}  // namespace ppc::user
