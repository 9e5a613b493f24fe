/*
 * Lets host code read and change a device's owner details, text messages, contacts and beamed
 * files, and steer its Inbox. Owner details go through the registry, messages and contacts through
 * the PIM store, and beamed files come from the trace. Functions here take the kernel lock
 * themselves, in short scopes that end before a helper that locks again is called or the device is
 * run. Changes report failure by returning false with a text in `error`.
 */
#include "pim/PimLevers.h"

#include <cstdio>

#include "apps/Inbox.h"
#include "apps/Programs.h"
#include "kernel/Device.h"
#include "kernel/Text.h"
#include "kernel/Utf.h"
#include "pim/PimStore.h"
#include "registry/Registry.h"
#include "user/WindowManager.h"

namespace ppc::pim {

namespace {

using Lock = std::unique_lock<std::mutex>;

constexpr char16_t kOwnerKey[] = u"ControlPanel\\Owner";

std::u16string contacts_database_name(kernel::Device& device) {
  auto& registry = device.registry();
  auto key = registry.open_key(registry::Registry::root(registry::Root::LocalMachine),
                               u"Explorer\\Database");
  if (!key.ok()) return {};
  auto value = registry.query_value(key.value(), u"ContactsDatabase");
  if (!value.ok() || value.value().type != REG_SZ) return {};
  // from_utf16le needs an even size, so an odd last byte is masked off: 7 bytes are read as 6.
  // Stored terminators are then stripped, as they would otherwise count as part of the name.
  std::u16string name =
      kernel::from_utf16le(value.value().data.data(), value.value().data.size() & ~std::size_t{1});
  while (!name.empty() && name.back() == 0) name.pop_back();
  return name;
}

// Takes the kernel lock itself: call it without holding it.
HWND inbox_window(kernel::Device& device) {
  return device.windows().find_window(apps::kInboxClass, {});
}

// Posts to the Inbox's main window, when there is one.
bool post_to_inbox(kernel::Device& device, UINT message, WPARAM wparam) {
  HWND inbox = inbox_window(device);
  if (!inbox) return false;
  Lock lock(device.kernel_lock());
  auto& windows = device.windows();
  // The handle was found under an earlier hold of the lock, and the window may have gone since, so
  // it is looked up again under this one.
  user::Window* w = windows.tree().find(inbox);
  if (!w) return false;
  windows.messaging().post(*w, message, wparam, 0);
  return true;
}

}  // namespace

// A missing key or value is no error: the fields concerned come back empty.
OwnerInfo owner_info(kernel::Device& device) {
  Lock lock(device.kernel_lock());
  auto& registry = device.registry();
  OwnerInfo owner;
  auto key = registry.open_key(registry::Registry::root(registry::Root::CurrentUser), kOwnerKey);
  if (!key.ok()) return owner;
  if (auto record = registry.query_value(key.value(), u"Owner"); record.ok())
    owner = decode_owner_record(record.value().data);
  if (auto notes = registry.query_value(key.value(), u"Notes");
      notes.ok() && notes.value().type == REG_SZ) {
    owner.notes = kernel::from_utf16le(notes.value().data.data(),
                                       notes.value().data.size() & ~std::size_t{1});
    while (!owner.notes.empty() && owner.notes.back() == 0) owner.notes.pop_back();
  }
  return owner;
}

bool set_owner(kernel::Device& device, std::string_view field, std::u16string_view text,
               std::string& error) {
  const bool notes = field == "notes";
  const auto which = owner_field_named(field);
  if (!notes && !which) {
    error = "\"" + std::string(field) +
            "\" is no owner field (name, company, address, telephone, email, notes)";
    return false;
  }
  // The record is written whole, so changing one field needs the other four as they stand. This
  // must come before the lock below, because owner_info takes the same non-recursive mutex.
  OwnerInfo owner = owner_info(device);
  Lock lock(device.kernel_lock());
  auto& registry = device.registry();
  auto key = registry.create_key(registry::Registry::root(registry::Root::CurrentUser), kOwnerKey);
  if (!key.ok()) {
    error = "the owner information cannot be written: " + key.message();
    return false;
  }
  registry::Status status;
  if (notes) {
    // Longer notes are cut to kOwnerNotesUnits. The two zero bytes then added are the UTF-16
    // terminator: "hi" is stored as 6 bytes.
    std::u16string value(text.substr(0, kOwnerNotesUnits));
    auto bytes = kernel::to_utf16le(value);
    bytes.push_back(0);
    bytes.push_back(0);
    status = registry.set_value(key.value().id, u"Notes", REG_SZ, bytes);
  } else {
    // Text too long for its field is not refused; encode_owner_record cuts it.
    owner.field(*which) = std::u16string(text);
    status = registry.set_value(key.value().id, u"Owner", REG_BINARY, encode_owner_record(owner));
  }
  if (!status.ok()) {
    error = "the owner information cannot be written: " + status.message();
    return false;
  }
  return true;
}

// Stores the message and traces it under the lock, then tells the Inbox to reload. The inner scope
// ends first because post_to_inbox locks for itself.
bool receive_sms(kernel::Device& device, std::u16string_view sender, std::u16string_view text,
                 std::string& error) {
  {
    Lock lock(device.kernel_lock());
    TextMessage message;
    message.sender = std::u16string(sender);
    message.body = std::u16string(text);
    message.received = device.clock().utc_filetime();
    if (!device.pim().add_message(message)) {
      error = "the message store refused the message";
      return false;
    }
    device.trace().record("sms.receive",
                          {{"from", kernel::to_utf8(sender)}, {"text", kernel::to_utf8(text)}});
  }
  // The result is ignored on purpose: with no Inbox window open the message is stored all the
  // same, and the call succeeds.
  post_to_inbox(device, apps::kInboxReload, 0);
  return true;
}

// Checks the index against the stored messages, starts the messaging program if it has no window,
// posts the request and runs the device until idle. With 3 messages, 0 to 2 are accepted.
bool open_inbox_message(kernel::Device& device, int index, std::string& error) {
  std::size_t count = 0;
  {
    Lock lock(device.kernel_lock());
    count = device.pim().messages().size();
  }
  if (index < 0 || static_cast<std::size_t>(index) >= count) {
    error = "there is no message " + std::to_string(index) + " (the Inbox holds " +
            std::to_string(count) + ")";
    return false;
  }
  if (!inbox_window(device)) {
    if (!device.start_program(apps::kMessagingProgram, u"", &error)) return false;
    auto window_up = [&] { return inbox_window(device) != nullptr; };
    auto started = device.run_until(window_up, 10'000);
    // A run that ended well is not taken as proof that the window exists, so the condition is
    // tested once more.
    if (!started.ok() || !window_up()) {
      error = "the Inbox did not start";
      return false;
    }
  }
  if (!post_to_inbox(device, apps::kInboxOpen, static_cast<WPARAM>(index))) {
    error = "the Inbox has no window";
    return false;
  }
  // Running until idle gives the Inbox the chance to act on the posted request before this
  // returns.
  auto settled = device.run_until_idle();
  if (!settled.ok()) {
    error = std::string("the device stopped: ") + kernel::to_string(settled.status);
    return false;
  }
  return true;
}

// Null for a property without a word of its own; contacts then labels it with the id in hex.
const char* contact_property_word(unsigned long property) {
  switch (property) {
    case PIMPR_FIRST_NAME: return "first";
    case PIMPR_LAST_NAME: return "last";
    case PIMPR_FILEAS: return "fileas";
    case PIMPR_MOBILE_TELEPHONE_NUMBER: return "mobile";
    default: return nullptr;
  }
}

// One entry per readable record, each a list of label and text pairs. The result is empty when the
// database is not found.
std::vector<ContactInfo> contacts(kernel::Device& device) {
  const std::u16string name = contacts_database_name(device);
  Lock lock(device.kernel_lock());
  PimStore& store = device.pim();
  std::vector<ContactInfo> out;
  const CEOID database = store.find_database(name);
  if (!database) return out;
  for (CEOID record : store.records(database, 0)) {
    auto values = store.read_record(database, record);
    if (!values) continue;
    ContactInfo contact;
    for (const auto& value : *values) {
      const char* word = contact_property_word(value.id);
      // The hex form is padded to eight digits, so an id of 0x1F would be labelled 0x0000001F.
      std::string label = word ? word : "0x" + [&] {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08lX", static_cast<unsigned long>(value.id));
        return std::string(hex);
      }();
      contact.properties.emplace_back(label, TypeFromPropID(value.id) == CEVT_LPWSTR
                                                 ? value.text
                                                 : kernel::to_utf16(std::to_string(value.number)));
    }
    out.push_back(std::move(contact));
  }
  return out;
}

std::vector<std::u16string> beamed_files(kernel::Device& device) {
  std::vector<std::u16string> out;
  // Sends with another result are left out. Files follow the order of the trace events, and one
  // sent twice is listed twice.
  for (const auto& event : device.trace().events_of("beam.send"))
    if (event.field("result") == "sent") out.push_back(kernel::to_utf16(event.field("file")));
  return out;
}

}  // namespace ppc::pim
