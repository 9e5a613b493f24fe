// The driver's levers on the handset's personal information (tests, scenario scripts, the web
// screen): the owner information, received text messages and the Inbox, the contacts, and what
// the beaming program sent. Each takes the kernel lock itself; call them from outside the device.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pim/OwnerRecord.h"

namespace ppc::kernel {
class Device;
}

namespace ppc::pim {

// Changes one owner field ("name", "company", "address", "telephone", "email") or "notes", as
// the owner page would. False with `error` set for an unknown field or a registry failure.
bool set_owner(kernel::Device& device, std::string_view field, std::u16string_view text,
               std::string& error);
OwnerInfo owner_info(kernel::Device& device);

// A text message arrives from `sender`: it is stored, the Inbox (when it runs) shows it, and the
// trace records it. False with `error` set when the store refuses it.
bool receive_sms(kernel::Device& device, std::u16string_view sender, std::u16string_view text,
                 std::string& error);
// Opens message `index` (0: the newest) in the Inbox, starting the Inbox when it does not run.
// The device runs until it is idle. False with `error` set when there is no such message.
bool open_inbox_message(kernel::Device& device, int index, std::string& error);

// A contact as the levers show it: its properties by their short names.
struct ContactInfo {
  std::vector<std::pair<std::string, std::u16string>> properties;  // "first", "last", ...
};
// Every record of the contacts database (the one named under
// HKEY_LOCAL_MACHINE\Explorer\Database "ContactsDatabase"), in the order of writing.
std::vector<ContactInfo> contacts(kernel::Device& device);
// The short name of a contact property ("first", "last", "fileas", "mobile"), or null.
const char* contact_property_word(unsigned long property);

// The files the beaming program sent since boot, in order.
std::vector<std::u16string> beamed_files(kernel::Device& device);

}  // namespace ppc::pim
