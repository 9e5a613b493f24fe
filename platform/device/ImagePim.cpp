/*
 * Gives the image a contacts database, the registry value that names it and two Start menu
 * shortcuts.
 */
#include "device/ImageAreas.h"
#include "kernel/Device.h"
#include "pim/PimStore.h"

namespace ppc::device {

void add_pim_defaults(ImageContent& image) {
  // Programs find the contacts database by this name.
  image.add_registry(R"([HKEY_LOCAL_MACHINE\Explorer\Database]
"ContactsDatabase"="Contacts Database"
)");
  image.add_writer([](kernel::Device& device, std::string& error) {
    // The lookup comes first, so a database that is already there is kept; only a missing one is
    // created, under the name the registry value gives.
    if (device.pim().find_database(u"Contacts Database") ||
        device.pim().create_database(u"Contacts Database", 0))
      return true;
    error = "the contacts database cannot be created";
    return false;
  });
  image.add_file(u"\\Windows\\Start Menu\\Contacts.lnk", "30#\\Windows\\poutlook.exe contacts");
  image.add_file(u"\\Windows\\Start Menu\\Messaging.lnk", "18#\\Windows\\tmail.exe");
}

}  // namespace ppc::device
