// The device's clipboard: who has it open, who owns it, and the data blocks on it by format.
// Guarded by the kernel lock (the C functions in ClipboardApi.cpp take it).
#pragma once

#include <map>
#include <optional>
#include <string>

#include "ppc/clipboard.h"

namespace ppc::user {

class Clipboard {
 public:
  Clipboard() = default;
  ~Clipboard();
  Clipboard(const Clipboard&) = delete;
  Clipboard& operator=(const Clipboard&) = delete;

  bool open(DWORD thread_id, HWND window);
  bool close(DWORD thread_id);
  bool is_open_by(DWORD thread_id) const { return open_ && opener_thread_ == thread_id; }
  void empty();
  // Takes the block; any earlier data of that format is freed.
  void set(UINT format, HLOCAL block);
  HLOCAL get(UINT format) const;
  bool has(UINT format) const { return data_.contains(format); }
  int count() const { return static_cast<int>(data_.size()); }
  HWND owner() const { return owner_; }
  HWND opener() const { return opener_window_; }

  // The thread ended: it no longer holds the clipboard open.
  void thread_ended(DWORD thread_id);
  // The text on the clipboard (CF_UNICODETEXT up to its NUL), for the driver side.
  std::optional<std::u16string> text() const;

 private:
  bool open_ = false;
  DWORD opener_thread_ = 0;
  HWND opener_window_ = nullptr;
  HWND owner_ = nullptr;
  std::map<UINT, HLOCAL> data_;
};

}  // namespace ppc::user
