// The local heap. Each block carries its size in a small header in front of it, so LocalSize and
// LocalReAlloc need no table; blocks are the host's memory and outlive nothing but the device.
#include <cstdlib>
#include <cstring>

#include "kernel/Current.h"
#include "kernel/Thread.h"
#include "ppc/heap.h"

namespace {

// Keeps the caller's block aligned as malloc's own.
struct alignas(std::max_align_t) Header {
  std::size_t size;
};

Header* header_of(HLOCAL block) { return static_cast<Header*>(block) - 1; }

void fail(DWORD error) {
  if (auto* thread = ppc::kernel::current_thread_or_null()) thread->last_error = error;
}

}  // namespace

HLOCAL LocalAlloc(UINT flags, UINT bytes) {
  auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + bytes));
  if (!header) {
    fail(ERROR_OUTOFMEMORY);
    return nullptr;
  }
  header->size = bytes;
  if (flags & LMEM_ZEROINIT) std::memset(header + 1, 0, bytes);
  return header + 1;
}

HLOCAL LocalReAlloc(HLOCAL block, UINT bytes, UINT flags) {
  if (!block) return LocalAlloc(flags, bytes);
  const std::size_t old_size = header_of(block)->size;
  auto* header = static_cast<Header*>(std::realloc(header_of(block), sizeof(Header) + bytes));
  if (!header) {
    fail(ERROR_OUTOFMEMORY);
    return nullptr;
  }
  header->size = bytes;
  if ((flags & LMEM_ZEROINIT) && bytes > old_size)
    std::memset(reinterpret_cast<char*>(header + 1) + old_size, 0, bytes - old_size);
  return header + 1;
}

HLOCAL LocalFree(HLOCAL block) {
  if (block) std::free(header_of(block));
  return nullptr;
}

UINT LocalSize(HLOCAL block) { return block ? static_cast<UINT>(header_of(block)->size) : 0; }
