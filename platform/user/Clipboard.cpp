#include "user/Clipboard.h"

#include <cstdlib>
#include <cstring>

namespace ppc::user {

namespace {

// A block carries a header with a mark and its size, so that LocalFree can tell its own blocks
// from anything else it is handed.
struct alignas(std::max_align_t) BlockHeader {
  std::uint64_t mark;
  std::size_t size;
};
constexpr std::uint64_t kBlockMark = 0x4C4F43414C424C4Bull;  // "LOCALBLK"

BlockHeader* header_of(HLOCAL block) {
  if (!block) return nullptr;
  return reinterpret_cast<BlockHeader*>(static_cast<char*>(static_cast<void*>(block)) -
                                        sizeof(BlockHeader));
}

}  // namespace

HLOCAL allocate_local(UINT flags, std::size_t bytes) {
  void* memory = std::malloc(sizeof(BlockHeader) + (bytes ? bytes : 1));
  if (!memory) return nullptr;
  auto* header = static_cast<BlockHeader*>(memory);
  header->mark = kBlockMark;
  header->size = bytes;
  char* data = static_cast<char*>(memory) + sizeof(BlockHeader);
  if (flags & LMEM_ZEROINIT) std::memset(data, 0, bytes);
  return static_cast<HLOCAL>(static_cast<void*>(data));
}

bool is_local_block(HLOCAL block) {
  const BlockHeader* header = header_of(block);
  return header && header->mark == kBlockMark;
}

std::size_t local_size(HLOCAL block) { return is_local_block(block) ? header_of(block)->size : 0; }

void free_local(HLOCAL block) {
  if (!is_local_block(block)) return;
  BlockHeader* header = header_of(block);
  header->mark = 0;
  std::free(header);
}

Clipboard::~Clipboard() { empty(); }

bool Clipboard::open(DWORD thread_id, HWND window) {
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
  for (auto& [format, block] : data_) free_local(block);
  data_.clear();
  owner_ = opener_window_;
}

void Clipboard::set(UINT format, HLOCAL block) {
  auto it = data_.find(format);
  if (it != data_.end()) {
    if (it->second != block) free_local(it->second);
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
  const std::size_t count = local_size(block) / sizeof(char16_t);
  std::u16string out;
  for (std::size_t i = 0; i < count && chars[i]; ++i) out.push_back(chars[i]);
  return out;
}

}  // namespace ppc::user
