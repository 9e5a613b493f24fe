// cellcore.dll, the cellular extension library, built into the platform. Its one export here is
// the current-operator query at ordinal 45 (see ppc/extapi.h).
#include <cstring>

#include "kernel/Current.h"
#include "kernel/Process.h"
#include "kernel/Text.h"
#include "ppc/extapi.h"
#include "ppc/module.h"
#include "telephony/Telephony.h"

namespace ppc::telephony {

namespace {

// The cast to unsigned prints a negative error code as its 32-bit pattern, so -1 becomes
// 0xFFFFFFFF.
std::string hex(LONG code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
  return text;
}

// Copies as much of the name as the field holds; a name that fills the field is not terminated,
// as the radio reports it.
void put_name(WCHAR* field, std::size_t units, std::u16string_view name) {
  // Clearing the whole field first means that a shorter name is followed by zeros up to the end of
  // the field.
  std::memset(field, 0, units * sizeof(WCHAR));
  std::memcpy(field, name.data(), std::min(units, name.size()) * sizeof(WCHAR));
}

// The checks run in a fixed order, line handle, record pointer, radio state, and the first failure
// decides the result. A bad handle together with a null record therefore reports the handle. On
// any failure the record is left untouched.
LONG get_current_operator(HLINE line, LPLINEOPERATOR record) {
  kernel::checkpoint();
  Telephony& telephony = current_telephony();
  const DWORD process = kernel::current_process().id();
  // Held to the end of the function, because config is a reference into the shared network state
  // and the trace below still reads it.
  std::lock_guard lock(telephony.lock());
  LONG result = 0;
  const auto& config = telephony.network().config();
  // The lookup takes the calling process as well as the handle.
  if (!telephony.line(line, process)) {
    result = LINEERR_INVALLINEHANDLE;
  } else if (!record) {
    result = LINEERR_INVALPOINTER;
  } else {
    switch (config.radio) {
      case RadioState::Off: result = LINEERR_OPERATIONFAILED; break;
      case RadioState::Unavailable: result = LINEERR_OPERATIONUNAVAIL; break;
      case RadioState::Searching: result = LINEERR_RESOURCEUNAVAIL; break;
      case RadioState::NoService:
      case RadioState::On: {
        // Without service the call still succeeds, and this cleared record is the whole answer: no
        // valid fields, no status and empty names.
        std::memset(record, 0, sizeof *record);
        if (config.radio == RadioState::On) {
          const std::u16string& name = config.operator_name;
          record->dwValidFields =
              LINEOPFORMAT_ALPHALONG | LINEOPFORMAT_ALPHASHORT | LINEOPFORMAT_NUMERIC;
          record->dwStatus = LINEOPSTATUS_CURRENT;
          put_name(record->lpszLongName, MAX_LENGTH_OPERATOR_LONG_NAME, name);
          put_name(record->lpszShortName, MAX_LENGTH_OPERATOR_SHORT_NAME - 1, name);
          put_name(record->lpszNumName, MAX_LENGTH_OPERATOR_NUMERIC_NAME, u"00101");
        }
        break;
      }
    }
  }
  // Failures are traced too: the result is the operator name on success, empty without service,
  // and the hexadecimal code otherwise.
  telephony.trace(
      "telephony.operator",
      {{"line", std::to_string(line)},
       {"result", result == 0
                      ? kernel::to_utf8(config.radio == RadioState::On ? config.operator_name : u"")
                      : hex(result)}});
  return result;
}

const PpcOrdinalExport kExports[] = {
    {CELLCORE_ORDINAL_GETCURRENTOPERATOR, reinterpret_cast<FARPROC>(get_current_operator)},
};

// The count after kExports must grow with that table.
const PpcModuleInfo kInfo = {
    PPC_MODULE_ABI, u"cellcore.dll", nullptr, nullptr, kExports, 1, nullptr, 0};

}  // namespace

const PpcModuleInfo& cellcore_module_info() { return kInfo; }

}  // namespace ppc::telephony
