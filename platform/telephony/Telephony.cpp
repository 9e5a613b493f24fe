/*
 * Keeps the device's telephony state: the network's settings, mirrored in a registry key, and the
 * tables of applications and open lines. Construction loads the settings; `settle` brings in the
 * answers that are due and saves when there were some. The API's entry points hold the telephony
 * lock around the table calls and `settle`, while `process_ended`, run from the device's exit
 * hook, takes it itself. Pointers from `app` and `line` lead into the tables, so they must not be
 * used after a removal or outside the lock.
 */
#include "telephony/Telephony.h"

#include <string>

#include "kernel/Current.h"
#include "kernel/Device.h"
#include "kernel/Process.h"
#include "kernel/Text.h"
#include "ppc/registry.h"
#include "registry/Registry.h"

namespace ppc::telephony {

namespace {

using registry::Registry;
using registry::Root;

constexpr char16_t kOperator[] = u"Operator";
constexpr char16_t kRadio[] = u"Radio";
constexpr char16_t kLines[] = u"Lines";
constexpr char16_t kFailNegotiate[] = u"FailNegotiate";
constexpr char16_t kFailOpen[] = u"FailOpen";
constexpr char16_t kFault[] = u"Fault";
constexpr char16_t kDelay[] = u"ReplyDelay";
constexpr char16_t kStatusFault[] = u"StatusFails";
// Load and save index this by forward condition, so the order must follow the condition numbers.
constexpr const char16_t* kForwardValues[kForwardConditionCount] = {
    u"ForwardAll", u"ForwardBusy", u"ForwardNoAnswer", u"ForwardUnreachable"};

// A word's position is its RequestFault value. A new fault needs its word at the matching place,
// and the loop bound of 3 in load must grow with it.
constexpr const char* kFaultWords[] = {"none", "reject", "reject-later"};

// Low byte first, terminator included: "On" becomes 4F 00 6E 00 00 00.
std::vector<std::uint8_t> sz(std::u16string_view text) {
  std::vector<std::uint8_t> bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

// Each text keeps its own terminator and one more null closes the list: "0" and "1" give 30 00 00
// 00 31 00 00 00 00 00. The texts must not be empty, since strings_of takes an empty one as the
// end.
std::vector<std::uint8_t> multi_sz(const std::vector<std::u16string>& texts) {
  std::vector<std::uint8_t> bytes;
  for (const auto& text : texts) {
    auto one = sz(text);
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

// Low byte first whatever the host's byte order: 0x12345678 becomes 78 56 34 12.
std::vector<std::uint8_t> dword(DWORD value) {
  return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8 & 0xFF),
          static_cast<std::uint8_t>(value >> 16 & 0xFF), static_cast<std::uint8_t>(value >> 24)};
}

// The UTF-16 strings of a REG_SZ or REG_MULTI_SZ value; null when the data is not one.
std::optional<std::vector<std::u16string>> strings_of(const registry::ValueData& value) {
  if ((value.type != REG_SZ && value.type != REG_MULTI_SZ) || value.data.size() % 2) return {};
  std::vector<std::u16string> texts;
  std::u16string current;
  // True while characters wait in `current`. It tells the null that ends a string from the one
  // that closes a REG_MULTI_SZ list, and it keeps a last string that lacks its terminator. A
  // REG_SZ holding just a null gives one empty string, while a value without data gives none.
  bool open = false;
  for (std::size_t i = 0; i + 1 < value.data.size(); i += 2) {
    const char16_t c = static_cast<char16_t>(value.data[i] | value.data[i + 1] << 8);
    if (c == 0) {
      if (!open && value.type == REG_MULTI_SZ) break;  // the closing empty string
      texts.push_back(current);
      current.clear();
      open = false;
      if (value.type == REG_SZ) break;
    } else {
      current.push_back(c);
      open = true;
    }
  }
  if (open) texts.push_back(current);
  return texts;
}

std::optional<DWORD> dword_of(const registry::ValueData& value) {
  if (value.type != REG_DWORD || value.data.size() != 4) return {};
  const auto& d = value.data;
  // The top byte is widened before the shift, because 0x80 and above shifted by 24 does not fit an
  // int.
  return static_cast<DWORD>(d[0] | d[1] << 8 | d[2] << 16) | static_cast<DWORD>(d[3]) << 24;
}

}  // namespace

Telephony::Telephony(kernel::Device& device) : device_(device) {
  // Loading and the steps after it use the device's registry, trace, clock and programs, so these
  // must exist before this object is built.
  load();
  registered_report_ms_ = now_ms() + kStartupReportMs;
  services_report_ms_ = registered_report_ms_ + kServicesReadyAfterMs;
  // The hook captures `this`, so it must not run once this object is gone.
  device_.add_process_exit_hook([this](kernel::Process& process) { process_ended(process.id()); });
  device_.programs().add_builtin_library(u"\\Windows\\cellcore.dll", cellcore_module_info());
}

std::uint64_t Telephony::now_ms() const { return device_.clock().now_ms(); }

void Telephony::trace(std::string kind, std::vector<std::pair<std::string, std::string>> fields) {
  device_.trace().record(std::move(kind), std::move(fields));
}

// A value that cannot be read as its kind keeps the default and says so in the trace: a damaged
// image still boots with a working network.
void Telephony::load() {
  auto& registry = device_.registry();
  auto key = registry.open_key(Registry::root(Root::LocalMachine), kConfigKey);
  // Without the key the defaults stand, and nothing is traced.
  if (!key.ok()) return;
  NetworkConfig& config = network_.config();
  auto invalid = [this](const char16_t* name) {
    trace("telephony.config-invalid", {{"value", kernel::to_utf8(name)}});
  };
  auto read = [&](const char16_t* name) { return registry.query_value(key.value(), name); };

  if (auto v = read(kOperator); v.ok()) {
    // Exactly one string is needed, so a value without data counts as invalid.
    if (auto texts = strings_of(v.value()); texts && texts->size() == 1)
      config.operator_name = (*texts)[0];
    else
      invalid(kOperator);
  }
  if (auto v = read(kRadio); v.ok()) {
    auto texts = strings_of(v.value());
    auto state =
        texts && texts->size() == 1 ? radio_from_word(kernel::to_utf8((*texts)[0])) : std::nullopt;
    if (state)
      config.radio = *state;
    else
      invalid(kRadio);
  }
  if (auto v = read(kLines); v.ok()) {
    if (auto texts = strings_of(v.value()))
      config.lines = *texts;
    else
      invalid(kLines);
  }
  if (auto v = read(kFailNegotiate); v.ok()) {
    auto texts = strings_of(v.value());
    if (!texts) invalid(kFailNegotiate);
    for (const auto& text : texts.value_or(std::vector<std::u16string>{})) {
      const std::string digits = kernel::to_utf8(text);
      // At most nine digits keep the number within a DWORD: 999999999 still fits. A bad entry is
      // skipped alone, and the others are kept.
      if (digits.empty() || digits.size() > 9 ||
          digits.find_first_not_of("0123456789") != std::string::npos) {
        invalid(kFailNegotiate);
        continue;
      }
      config.fail_negotiate.insert(static_cast<DWORD>(std::stoul(digits)));
    }
  }
  if (auto v = read(kFailOpen); v.ok()) {
    if (auto n = dword_of(v.value()))
      config.fail_open = *n;
    else
      invalid(kFailOpen);
  }
  for (int i = 0; i < kForwardConditionCount; ++i) {
    if (auto v = read(kForwardValues[i]); v.ok()) {
      // Unlike the operator's name, a value without data is accepted here and read as an empty
      // number.
      if (auto texts = strings_of(v.value()); texts && texts->size() <= 1)
        config.forwarding[i] = texts->empty() ? u"" : (*texts)[0];
      else
        invalid(kForwardValues[i]);
    }
  }
  if (auto v = read(kFault); v.ok()) {
    auto texts = strings_of(v.value());
    // Anything but a single string becomes an empty word, which matches no known fault and so ends
    // as invalid.
    const std::string word = texts && texts->size() == 1 ? kernel::to_utf8((*texts)[0]) : "";
    bool known = false;
    for (int i = 0; i < 3; ++i)
      if (word == kFaultWords[i]) {
        config.fault = static_cast<RequestFault>(i);
        known = true;
      }
    if (!known) invalid(kFault);
  }
  if (auto v = read(kDelay); v.ok()) {
    if (auto n = dword_of(v.value()))
      config.reply_delay_ms = *n;
    else
      invalid(kDelay);
  }
  if (auto v = read(kStatusFault); v.ok()) {
    auto n = dword_of(v.value());
    // Tested before the cast, so a number above 2 keeps the default instead of becoming a
    // StatusFault.
    if (n && *n <= 2)
      config.status_fault = static_cast<StatusFault>(*n);
    else
      invalid(kStatusFault);
  }
}

// Writes the values that load reads, each in the type it expects, so the two must change together.
// A value that load found invalid is replaced here by the setting in use.
void Telephony::save() {
  auto& registry = device_.registry();
  auto key = registry.create_key(Registry::root(Root::LocalMachine), kConfigKey);
  if (!key.ok()) {
    trace("telephony.config-save-failed", {{"error", key.message()}});
    return;
  }
  const auto id = key.value().id;
  const NetworkConfig& config = network_.config();
  std::vector<std::u16string> fail_negotiate;
  for (DWORD device_id : config.fail_negotiate)
    fail_negotiate.push_back(kernel::to_utf16(std::to_string(device_id)));
  registry.set_value(id, kOperator, REG_SZ, sz(config.operator_name));
  registry.set_value(id, kRadio, REG_SZ, sz(kernel::to_utf16(radio_word(config.radio))));
  registry.set_value(id, kLines, REG_MULTI_SZ, multi_sz(config.lines));
  registry.set_value(id, kFailNegotiate, REG_MULTI_SZ, multi_sz(fail_negotiate));
  registry.set_value(id, kFailOpen, REG_DWORD, dword(config.fail_open));
  for (int i = 0; i < kForwardConditionCount; ++i)
    registry.set_value(id, kForwardValues[i], REG_SZ, sz(config.forwarding[i]));
  registry.set_value(id, kFault, REG_SZ,
                     sz(kernel::to_utf16(kFaultWords[static_cast<int>(config.fault)])));
  registry.set_value(id, kDelay, REG_DWORD, dword(static_cast<DWORD>(config.reply_delay_ms)));
  registry.set_value(id, kStatusFault, REG_DWORD, dword(static_cast<DWORD>(config.status_fault)));
}

// Call with the lock held. Most of the work is skipped when no answer was due, so frequent calls
// do not rewrite the registry.
void Telephony::settle() {
  const auto answered = network_.settle(now_ms());
  if (answered.empty()) return;
  for (const auto& request : answered)
    trace("telephony.forward-reply", {{"request", std::to_string(request.id)},
                                      {"entries", describe_entries(request.entries)},
                                      {"result", request.fails ? "rejected" : "accepted"},
                                      {"due", std::to_string(request.due_ms)}});
  save();
}

HLINEAPP Telephony::add_app(LineApp app) {
  // Handles come from a counter that moves on with each application, so a stale handle does not
  // lead to a newer one.
  app.handle = next_app_++;
  apps_[app.handle] = app;
  return app.handle;
}

// A handle that belongs to another process is treated like an unknown one.
LineApp* Telephony::app(HLINEAPP handle, DWORD process) {
  auto it = apps_.find(handle);
  return it == apps_.end() || it->second.process != process ? nullptr : &it->second;
}

void Telephony::remove_app(HLINEAPP handle) {
  // Lines and undelivered replies go along with the application, so none is left that refers to a
  // missing record.
  std::erase_if(lines_, [handle](const auto& entry) { return entry.second.app == handle; });
  network_.drop_replies(handle);
  apps_.erase(handle);
}

HLINE Telephony::add_line(OpenLine line) {
  line.handle = next_line_++;
  lines_[line.handle] = line;
  return line.handle;
}

OpenLine* Telephony::line(HLINE handle, DWORD process) {
  auto it = lines_.find(handle);
  return it == lines_.end() || it->second.process != process ? nullptr : &it->second;
}

void Telephony::remove_line(HLINE handle) { lines_.erase(handle); }

void Telephony::process_ended(DWORD process) {
  std::lock_guard lock(mutex_);
  // Gathered first, because remove_app erases from the map that the loop walks.
  std::vector<HLINEAPP> ended;
  for (const auto& [handle, app] : apps_)
    if (app.process == process) ended.push_back(handle);
  for (HLINEAPP handle : ended) remove_app(handle);
  std::erase_if(radio_clients_,
                [process](const auto& entry) { return entry.second.process == process; });
}

}  // namespace ppc::telephony
