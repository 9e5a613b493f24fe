/*
 * Keeps a live table of the heap blocks charged to the two modules by standing in for malloc and
 * its family. While tracking is on, note() unwinds the stack of an allocation, attribute() maps
 * the frames to loaded objects and picks an owner, and insert() records an owned block; a free
 * goes through remove(), which takes the block off the same totals. The table and totals change
 * together under one spin lock, so usage() sees them in step. start() must run first: until it
 * sets tracking, the forwarders only pass calls on, and blocks made earlier stay uncounted.
 */
#include "heap/HeapTracker.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>
#include <unwind.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "kernel/Current.h"
#include "kernel/Process.h"
#include "kernel/Thread.h"
#include "kernel/Trace.h"
#include "ppc/user.h"
#include "user/Messaging.h"

extern "C" {
// glibc's own entry points; calling malloc from the forwarders would come straight back to them.
void* __libc_malloc(size_t size);
void __libc_free(void* block);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace heap {
namespace {

// --- What an address belongs to ----------------------------------------------------------

enum class Object : unsigned char { Other, Allocator, Resident, Plugin };

struct ObjectEntry {
  const void* start;
  Object kind;
};

constexpr int kObjects = 256;
// Caches the kind of each mapping, since classifying one can cost a readlink call. The array is
// fixed because growing it would allocate inside malloc.
ObjectEntry objects[kObjects];
int object_count = 0;
std::atomic_flag objects_lock = ATOMIC_FLAG_INIT;

struct Range {
  std::uintptr_t begin = 0, end = 0;
  bool holds(std::uintptr_t pc) const { return pc >= begin && pc < end; }
};
// The trace's record function: blocks made inside it are the simulator's, not a program's.
Range trace_record;
// Where the platform calls a window procedure: a block made inside a procedure that is not a
// module's own (the Today screen's, a control's) belongs to the thread's program.
Range window_call, call_window_proc;

// Whether the calling simulated thread belongs to the resident program.
bool on_resident_thread() {
  ppc::kernel::Thread* thread = ppc::kernel::current_thread_or_null();
  if (!thread) return false;
  const std::u16string& path = thread->process().path();
  const std::u16string_view name = u"kivoplus.exe";
  if (path.size() < name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char16_t c = path[path.size() - name.size() + i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != name[i]) return false;
  }
  return true;
}

bool contains(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

Object classify_name(const char* name) {
  // A module is loaded from a private memory copy; its descriptor names the file it came from.
  char target[256] = {};
  if (std::strncmp(name, "/proc/self/fd/", 14) == 0) {
    const ssize_t n = readlink(name, target, sizeof target - 1);
    if (n > 0) name = target;
  }
  if (contains(name, "kivoplus.exe")) return Object::Resident;
  if (contains(name, "mobratoday.dll")) return Object::Plugin;
  if (name[0] == 0 || contains(name, "/libc.so") || contains(name, "libstdc++") ||
      contains(name, "libgcc_s") || contains(name, "ld-linux"))
    return Object::Allocator;  // the C and C++ runtimes, and this program's forwarders
  return Object::Other;
}

Object object_of(const void* pc) {
  dl_find_object found;
  if (_dl_find_object(const_cast<void*>(pc), &found) != 0) return Object::Other;
  while (objects_lock.test_and_set(std::memory_order_acquire)) {
  }
  for (int i = 0; i < object_count; ++i) {
    if (objects[i].start == found.dlfo_map_start) {
      const Object kind = objects[i].kind;
      objects_lock.clear(std::memory_order_release);
      return kind;
    }
  }
  objects_lock.clear(std::memory_order_release);
  const char* name = found.dlfo_link_map ? found.dlfo_link_map->l_name : "";
  const Object kind = classify_name(name ? name : "");
  while (objects_lock.test_and_set(std::memory_order_acquire)) {
  }
  if (object_count == kObjects) object_count = 0;  // modules came and went: start again
  objects[object_count++] = {found.dlfo_map_start, kind};
  objects_lock.clear(std::memory_order_release);
  return kind;
}

// --- The allocating stack ----------------------------------------------------------------

constexpr int kMaxFrames = 128;

struct Frames {
  std::uintptr_t pc[kMaxFrames];
  int count = 0;
};

_Unwind_Reason_Code collect_frame(_Unwind_Context* context, void* arg) {
  auto* frames = static_cast<Frames*>(arg);
  if (frames->count == kMaxFrames) return _URC_END_OF_STACK;
  frames->pc[frames->count++] = _Unwind_GetIP(context);
  return _URC_NO_REASON;
}

struct Attribution {
  Owner owner = kNobody;
  bool direct = false;
};

// Walks outwards from the allocator, and the first module frame becomes the owner. For malloc
// called by operator new called by the resident module, the block is resident and direct; with a
// platform function between, it is resident but not direct.
Attribution attribute() {
  Frames frames;
  _Unwind_Backtrace(collect_frame, &frames);
  Attribution result;
  bool past_allocator = false;
  bool in_platform_procedure = false;
  for (int i = 0; i < frames.count; ++i) {
    const std::uintptr_t pc = frames.pc[i];
    // Checked before the skip below and for every frame, because the record function may lie
    // further out than the module that would otherwise own the block.
    if (trace_record.holds(pc)) return {};
    if (result.owner != kNobody || in_platform_procedure) continue;
    // Reached only with no module frame further in, so the procedure running is not a module's
    // own; frames beyond it no longer decide the owner.
    if (window_call.holds(pc) || call_window_proc.holds(pc)) {
      in_platform_procedure = true;
      continue;
    }
    // A return address is the instruction after the call and can lie past the end of its object;
    // one less is inside the call.
    const Object kind = object_of(reinterpret_cast<const void*>(pc - 1));
    const bool module = kind == Object::Resident || kind == Object::Plugin;
    if (!past_allocator && kind != Object::Allocator) {
      past_allocator = true;
      result.direct = module;
    }
    if (module) result.owner = kind == Object::Resident ? kResident : kPlugin;
  }
  if (in_platform_procedure && result.owner == kNobody && on_resident_thread())
    result.owner = kResident;
  return result;
}

// --- The table of counted blocks ---------------------------------------------------------

struct Slot {
  std::uintptr_t block;
  std::uint32_t size;
  std::uint8_t owner;
  std::uint8_t direct;
};

constexpr std::size_t kSlots = std::size_t{1} << 21;
Slot* slots = nullptr;
std::size_t used = 0;
std::atomic_flag table_lock = ATOMIC_FLAG_INIT;
Usage totals;
std::atomic<bool> tracking{false};
// Set while a thread attributes a block, so that an allocation made during the unwinding does not
// recurse into attribute().
thread_local bool inside = false;

// Not recursive: code holding it must neither allocate nor free, or the forwarders would spin on
// the lock their own thread holds.
class TableLock {
 public:
  TableLock() {
    while (table_lock.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~TableLock() { table_lock.clear(std::memory_order_release); }
};

// Drops the four low bits, zero in 16-byte aligned blocks, and mixes the rest. The multiplier is
// odd, so two such blocks share a home only if they lie a multiple of 2^21 * 16 bytes = 32 MiB
// apart.
std::size_t home(std::uintptr_t block) {
  return static_cast<std::size_t>((block >> 4) * 0x9E3779B97F4A7C15ull) & (kSlots - 1);
}

void count(const Slot& slot, int sign) {
  totals.bytes[slot.owner] += sign * static_cast<std::int64_t>(slot.size);
  totals.blocks[slot.owner] += sign;
  if (slot.direct) totals.direct_bytes[slot.owner] += sign * static_cast<std::int64_t>(slot.size);
}

void insert(void* block, std::size_t size, Attribution who) {
  TableLock lock;
  // At most half the slots, 1,048,576, are filled, so a probe always meets an empty one and ends.
  if (used * 2 >= kSlots) return;  // beyond what any figure here needs; stop counting
  std::size_t i = home(reinterpret_cast<std::uintptr_t>(block));
  while (slots[i].block != 0) i = (i + 1) & (kSlots - 1);
  slots[i] = {reinterpret_cast<std::uintptr_t>(block), static_cast<std::uint32_t>(size),
              static_cast<std::uint8_t>(who.owner), static_cast<std::uint8_t>(who.direct)};
  ++used;
  count(slots[i], +1);
}

// Removes the block's slot (linear probing with backward shift, so no tombstones). Returns the
// slot's owner, or kNobody when the block was not counted.
Attribution remove(void* block) {
  if (!block || !slots) return {};
  TableLock lock;
  if (used == 0) return {};
  const auto key = reinterpret_cast<std::uintptr_t>(block);
  std::size_t i = home(key);
  while (slots[i].block != key) {
    if (slots[i].block == 0) return {};
    i = (i + 1) & (kSlots - 1);
  }
  const Attribution was{static_cast<Owner>(slots[i].owner), slots[i].direct != 0};
  count(slots[i], -1);
  --used;
  // Clearing the slot alone would cut the probe run and hide blocks stored after it, so later
  // entries move back until the run ends.
  std::size_t hole = i;
  for (std::size_t j = (i + 1) & (kSlots - 1); slots[j].block != 0; j = (j + 1) & (kSlots - 1)) {
    // With hole 5 and j 6, an entry whose home is 6 stays and one whose home is 5 moves. Across
    // the end, with the hole at the last slot and j 0, home 0 stays and an entry whose home is the
    // last slot moves.
    const std::size_t want = home(slots[j].block);
    // Move j into the hole when its home is not cyclically within (hole, j].
    const bool stays = hole <= j ? (want > hole && want <= j) : (want > hole || want <= j);
    if (!stays) {
      slots[hole] = slots[j];
      hole = j;
    }
  }
  slots[hole] = {};
  return was;
}

void note(void* block, std::size_t size) {
  if (!block || !tracking.load(std::memory_order_relaxed) || inside) return;
  inside = true;
  const Attribution who = attribute();
  if (who.owner != kNobody) insert(block, size, who);
  inside = false;
}

void forget(void* block) {
  if (!block || !tracking.load(std::memory_order_relaxed)) return;
  remove(block);
}

// The member pointer of a non-virtual function holds the function's address.
template <typename Member>
void* address_of(Member member) {
  void* address = nullptr;
  static_assert(sizeof member >= sizeof address);
  std::memcpy(&address, &member, sizeof address);
  return address;
}

Range range_of(void* address) {
  Dl_info info;
  ElfW(Sym)* symbol = nullptr;
  // The symbol's size gives the function's end; without a symbol the range stays empty and
  // trace_excluded() returns false.
  if (!address || !dladdr1(address, &info, reinterpret_cast<void**>(&symbol), RTLD_DL_SYMENT) ||
      !symbol)
    return {};
  const auto begin = reinterpret_cast<std::uintptr_t>(address);
  return {begin, begin + symbol->st_size};
}

}  // namespace

void start() {
  // mmap keeps the table out of the heap it measures, and its zeroed pages mean every slot starts
  // empty.
  void* table = mmap(nullptr, kSlots * sizeof(Slot), PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (table == MAP_FAILED) return;
  slots = static_cast<Slot*>(table);
  trace_record = range_of(address_of(&ppc::kernel::Trace::record));
  window_call = range_of(address_of(&ppc::user::Messaging::call));
  call_window_proc = range_of(reinterpret_cast<void*>(&CallWindowProcW));
  tracking = true;
}

bool trace_excluded() {
  return trace_record.end > trace_record.begin && window_call.end > window_call.begin &&
         call_window_proc.end > call_window_proc.begin;
}

Usage usage() {
  TableLock lock;
  return totals;
}

}  // namespace heap

extern "C" {

void* malloc(size_t size) {
  void* block = __libc_malloc(size);
  heap::note(block, size);
  return block;
}

void free(void* block) {
  // Forgotten before it is released: afterwards another thread could be given the same address and
  // record it.
  heap::forget(block);
  __libc_free(block);
}

void* calloc(size_t count, size_t size) {
  void* block = __libc_calloc(count, size);
  // If the product overflows, glibc returns null, and note() ignores null, so a wrapped size is
  // not recorded.
  heap::note(block, count * size);
  return block;
}

void* realloc(void* block, size_t size) {
  heap::forget(block);
  void* moved = __libc_realloc(block, size);
  // A resized block is attributed afresh, to the caller of realloc. Size 0 with a null result
  // means glibc freed the block, so nothing is recorded.
  heap::note(moved ? moved : (size ? block : nullptr), size);
  return moved;
}

void* memalign(size_t alignment, size_t size) {
  void* block = __libc_memalign(alignment, size);
  heap::note(block, size);
  return block;
}

void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

int posix_memalign(void** out, size_t alignment, size_t size) {
  void* block = memalign(alignment, size);
  if (!block) return ENOMEM;
  *out = block;
  return 0;
}

void* valloc(size_t size) { return memalign(static_cast<size_t>(sysconf(_SC_PAGESIZE)), size); }

void* pvalloc(size_t size) {
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  // Rounds up to whole pages: with 4,096-byte pages, 5,000 becomes 9,095 / 4,096 * 4,096 = 8,192.
  return memalign(page, (size + page - 1) / page * page);
}

}  // extern "C"
