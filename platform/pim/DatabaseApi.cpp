// The property database calls. Each takes the kernel lock like every platform call, so the
// store's statements run one at a time; a database handle is an ordinary kernel handle.
#include <cstring>

#include "kernel/KernelApi.h"
#include "pim/DatabaseObject.h"
#include "pim/Pim.h"
#include "pim/PimStore.h"
#include "ppc/heap.h"
#include "ppc/pim.h"

using ppc::kernel::ApiCall;
using ppc::pim::DatabaseObject;
using ppc::pim::PimStore;
using ppc::pim::PropertyValue;

namespace {

// Null for a handle that names nothing or another kind of object; the error is already set then,
// so callers just return their failure value.
std::shared_ptr<DatabaseObject> database_of(ApiCall& call, HANDLE handle) {
  auto object = std::dynamic_pointer_cast<DatabaseObject>(call.process().handle(handle));
  if (!object) call.fail(ERROR_INVALID_HANDLE);
  return object;
}

// Copies up to the terminator. A null pointer gives an empty string, which CeCreateDatabase relies
// on to refuse a missing name.
std::u16string text_of(LPCWSTR text) {
  std::u16string out;
  if (text)
    while (*text) out += *text++;
  return out;
}

bool known_type(CEPROPID id) {
  switch (TypeFromPropID(id)) {
    case CEVT_I2:
    case CEVT_UI2:
    case CEVT_I4:
    case CEVT_UI4:
    case CEVT_BOOL:
    case CEVT_R8:
    case CEVT_LPWSTR:
    case CEVT_FILETIME:
    case CEVT_BLOB: return true;
    default: return false;
  }
}

// A caller's value as stored. False for a value the store cannot take (unknown type, a null
// text or blob pointer).
bool to_stored(const CEPROPVAL& in, PimStore::Write& out) {
  out.value.id = in.propid;
  out.remove = (in.wFlags & CEDB_PROPDELETE) != 0;
  if (!known_type(in.propid)) return false;
  // A deletion needs only the id, so the value is not looked at and a null text pointer is
  // accepted here. The type inside the id must still be a known one.
  if (out.remove) return true;
  switch (TypeFromPropID(in.propid)) {
    case CEVT_I2: out.value.number = in.val.iVal; break;
    case CEVT_UI2: out.value.number = in.val.uiVal; break;
    case CEVT_I4: out.value.number = in.val.lVal; break;
    case CEVT_UI4: out.value.number = in.val.ulVal; break;
    case CEVT_BOOL: out.value.number = in.val.boolVal ? 1 : 0; break;
    case CEVT_R8: out.value.real = in.val.dblVal; break;
    case CEVT_FILETIME:
      // The two halves become one 64-bit number, which fill splits again: high 1 and low 2 are
      // stored as 4294967298.
      out.value.number = static_cast<std::int64_t>(
          (static_cast<std::uint64_t>(in.val.filetime.dwHighDateTime) << 32) |
          in.val.filetime.dwLowDateTime);
      break;
    case CEVT_LPWSTR:
      if (!in.val.lpwstr) return false;
      out.value.text = text_of(in.val.lpwstr);
      break;
    case CEVT_BLOB:
      // An empty blob may come with a null pointer; a null pointer with a count above zero is
      // refused before the copy reads through it.
      if (in.val.blob.dwCount && !in.val.blob.lpb) return false;
      out.value.blob.assign(in.val.blob.lpb, in.val.blob.lpb + in.val.blob.dwCount);
      break;
  }
  return true;
}

// Rounds up to a multiple of 8: 13 becomes 20 and then 16 once the low three bits are cleared,
// while 16 stays 16.
std::size_t align8(std::size_t n) { return (n + 7) & ~std::size_t{7}; }

// The bytes a value needs behind the value array.
std::size_t payload_size(const PropertyValue& value) {
  // Text counts its terminator: "abcd" is 5 units, 10 bytes, rounded to 16. Scalars live in the
  // CEPROPVAL itself and need nothing more. CeReadRecordProps sizes the buffer with this and fill
  // advances by it, so the two must agree.
  switch (TypeFromPropID(value.id)) {
    case CEVT_LPWSTR: return align8((value.text.size() + 1) * sizeof(WCHAR));
    case CEVT_BLOB: return align8(value.blob.size());
    default: return 0;
  }
}

// Writes one entry of the value array and puts its text or blob at `payload`, moving `payload` on
// to the next free aligned byte. The caller must have made room for payload_size(value) bytes
// there; nothing is checked here.
void fill(const PropertyValue& value, CEPROPVAL& out, BYTE*& payload) {
  std::memset(&out, 0, sizeof out);
  out.propid = value.id;
  switch (TypeFromPropID(value.id)) {
    case CEVT_I2: out.val.iVal = static_cast<short>(value.number); break;
    case CEVT_UI2: out.val.uiVal = static_cast<unsigned short>(value.number); break;
    case CEVT_I4: out.val.lVal = static_cast<LONG>(value.number); break;
    case CEVT_UI4: out.val.ulVal = static_cast<DWORD>(value.number); break;
    case CEVT_BOOL: out.val.boolVal = value.number ? TRUE : FALSE; break;
    case CEVT_R8: out.val.dblVal = value.real; break;
    case CEVT_FILETIME:
      out.val.filetime.dwLowDateTime = static_cast<DWORD>(value.number);
      out.val.filetime.dwHighDateTime =
          static_cast<DWORD>(static_cast<std::uint64_t>(value.number) >> 32);
      break;
    case CEVT_LPWSTR: {
      auto* text = reinterpret_cast<WCHAR*>(payload);
      std::memcpy(text, value.text.data(), value.text.size() * sizeof(WCHAR));
      text[value.text.size()] = 0;
      out.val.lpwstr = text;
      payload += payload_size(value);
      break;
    }
    case CEVT_BLOB:
      // An empty blob copies nothing and moves `payload` by 0, so its pointer may equal that of
      // the next value; the count of 0 tells the reader not to use it.
      if (!value.blob.empty()) std::memcpy(payload, value.blob.data(), value.blob.size());
      out.val.blob.dwCount = static_cast<DWORD>(value.blob.size());
      out.val.blob.lpb = payload;
      payload += payload_size(value);
      break;
  }
}

}  // namespace

HANDLE CeOpenDatabase(PCEOID oid, LPWSTR name, CEPROPID sortProperty, DWORD flags, HWND) {
  ApiCall call;
  PimStore& store = ppc::pim::current_pim();
  CEOID database = 0;
  // A nonzero id wins and the name is then ignored, even when the id names no database; that case
  // ends in ERROR_FILE_NOT_FOUND below.
  if (oid && *oid) {
    if (store.database_exists(*oid)) database = *oid;
  } else if (name && *name) {
    database = store.find_database(text_of(name));
    // The caller gets the id that was found and can open by id next time.
    if (database && oid) *oid = database;
  } else {
    call.fail(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  if (!database) {
    call.fail(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return call.process().add_handle(std::make_shared<DatabaseObject>(database, sortProperty, flags));
}

CEOID CeCreateDatabase(LPWSTR name, DWORD type, WORD, void*) {
  ApiCall call;
  PimStore& store = ppc::pim::current_pim();
  const std::u16string text = text_of(name);
  // The limit counts UTF-16 units without the terminator: 31 pass, 32 are refused.
  if (text.empty() || text.size() > 31) {
    call.fail(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (store.find_database(text)) {
    call.fail(ERROR_DUP_NAME);
    return 0;
  }
  const CEOID created = store.create_database(text, type);
  if (!created) call.fail(ERROR_DISK_FULL);
  return created;
}

CEOID CeWriteRecordProps(HANDLE handle, CEOID record, WORD count, CEPROPVAL* values) {
  ApiCall call;
  auto database = database_of(call, handle);
  if (!database) return 0;
  if (count && !values) {
    call.fail(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // All values are converted before the store is called, so one bad value fails the call with
  // nothing written.
  std::vector<PimStore::Write> writes(count);
  for (WORD i = 0; i < count; ++i) {
    if (!to_stored(values[i], writes[i])) {
      call.fail(ERROR_INVALID_PARAMETER);
      return 0;
    }
  }
  PimStore& store = ppc::pim::current_pim();
  const CEOID written = store.write_record(database->database(), record, writes);
  // A store that refuses writes (a device on a full disk) says so for a record that exists too.
  if (!written)
    call.fail(record && !store.refuses_writes() ? ERROR_INVALID_PARAMETER : ERROR_DISK_FULL);
  return written;
}

// Reads the record at the handle's position into one block: an array of CEPROPVAL first, then the
// texts and blobs it points to. On return `count` holds the number of entries. Passing null `ids`
// with a count of 0 asks for every property; null `ids` with another count is refused.
CEOID CeReadRecordProps(HANDLE handle, DWORD flags, WORD* count, CEPROPID* ids, BYTE** buffer,
                        DWORD* bufferSize) {
  ApiCall call;
  auto database = database_of(call, handle);
  if (!database) return 0;
  if (!count || !buffer || !bufferSize || (*count && !ids)) {
    call.fail(ERROR_INVALID_PARAMETER);
    return 0;
  }
  PimStore& store = ppc::pim::current_pim();
  // The order is fetched anew for each read, so the position is checked against the records
  // present now. It may equal the size after the last record was read with auto-increment.
  const auto order = store.records(database->database(), database->sort_property());
  if (database->position >= order.size()) {
    call.fail(ERROR_NO_MORE_ITEMS);
    return 0;
  }
  const CEOID record = order[database->position];
  auto stored = store.read_record(database->database(), record);
  if (!stored) {
    call.fail(ERROR_NO_MORE_ITEMS);
    return 0;
  }
  // The values asked for, in the order asked; a missing one comes back flagged.
  std::vector<PropertyValue> values;
  std::vector<bool> missing;
  if (ids) {
    for (WORD i = 0; i < *count; ++i) {
      bool found = false;
      for (const auto& value : *stored)
        if (value.id == ids[i]) {
          values.push_back(value);
          found = true;
          break;
        }
      if (!found) {
        // A placeholder with just the id keeps the result in step with the request: entry i always
        // answers ids[i].
        PropertyValue absent;
        absent.id = ids[i];
        values.push_back(std::move(absent));
      }
      missing.push_back(!found);
    }
  } else {
    values = *stored;
    missing.assign(values.size(), false);
  }
  std::size_t needed = align8(values.size() * sizeof(CEPROPVAL));
  for (std::size_t i = 0; i < values.size(); ++i)
    if (!missing[i]) needed += payload_size(values[i]);
  // Without CEDB_ALLOWREALLOC the caller learns the needed size and can repeat the call with a
  // larger buffer; the position has not moved, so it gets the same record.
  if (*bufferSize < needed || !*buffer) {
    if (!(flags & CEDB_ALLOWREALLOC)) {
      *bufferSize = static_cast<DWORD>(needed);
      call.fail(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    // The block may move when it grows, so it has to come from the local heap. The result goes
    // into `grown` first: on failure the caller's pointer and size stay as they were, and the old
    // block is still theirs to free.
    BYTE* grown =
        static_cast<BYTE*>(*buffer ? LocalReAlloc(*buffer, static_cast<UINT>(needed), LMEM_MOVEABLE)
                                   : LocalAlloc(LMEM_FIXED, static_cast<UINT>(needed)));
    if (!grown) {
      call.fail(ERROR_OUTOFMEMORY);
      return 0;
    }
    *buffer = grown;
    *bufferSize = static_cast<DWORD>(needed);
  }
  auto* out = reinterpret_cast<CEPROPVAL*>(*buffer);
  // The same rounding as in `needed`, so that the first payload starts right behind the array, on
  // a multiple of 8 from the buffer's start.
  BYTE* payload = *buffer + align8(values.size() * sizeof(CEPROPVAL));
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (missing[i]) {
      std::memset(&out[i], 0, sizeof out[i]);
      out[i].propid = values[i].id;
      out[i].wFlags = CEDB_PROPNOTFOUND;
    } else {
      fill(values[i], out[i], payload);
    }
  }
  *count = static_cast<WORD>(values.size());
  // Advances only after a complete read, so any failure above leaves the handle on the same
  // record.
  if (database->auto_increment()) ++database->position;
  return record;
}

// Works out a target index in the handle's order and moves there only when it names a record; a
// failed seek leaves the position and `index` unchanged. In an empty database every seek fails.
CEOID CeSeekDatabase(HANDLE handle, DWORD seekType, DWORD value, DWORD* index) {
  ApiCall call;
  auto database = database_of(call, handle);
  if (!database) return 0;
  const auto order =
      ppc::pim::current_pim().records(database->database(), database->sort_property());
  long long target = 0;
  switch (seekType) {
    case CEDB_SEEK_BEGINNING: target = value; break;
    case CEDB_SEEK_CURRENT:
      // The DWORD is read as signed so that it can step back: 0xFFFFFFFF is -1 and takes position
      // 5 to 4.
      target = static_cast<long long>(database->position) + static_cast<LONG>(value);
      break;
    // Counts back from the last record: with 10 records, 0 gives index 9 and 2 gives index 7.
    case CEDB_SEEK_END: target = static_cast<long long>(order.size()) - 1 - value; break;
    case CEDB_SEEK_CEOID: {
      // An id not found leaves -1, which the range check below turns into ERROR_SEEK.
      target = -1;
      for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] == value) target = static_cast<long long>(i);
      break;
    }
    default: call.fail(ERROR_INVALID_PARAMETER); return 0;
  }
  if (target < 0 || target >= static_cast<long long>(order.size())) {
    call.fail(ERROR_SEEK);
    return 0;
  }
  database->position = static_cast<std::size_t>(target);
  if (index) *index = static_cast<DWORD>(target);
  return order[database->position];
}

// Leaves the handle's position alone. It is an index, not a record id, so after a deletion it can
// stand for a different record.
BOOL CeDeleteRecord(HANDLE handle, CEOID record) {
  ApiCall call;
  auto database = database_of(call, handle);
  if (!database) return FALSE;
  PimStore& store = ppc::pim::current_pim();
  if (!store.delete_record(database->database(), record)) {
    call.fail(store.refuses_writes() ? ERROR_DISK_FULL : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
