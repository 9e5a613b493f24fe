#include "device/ImageAreas.h"

namespace ppc::device {

void add_document_defaults(ImageContent& image) {
  image.add_file(u"\\My Documents\\Welcome.txt", "Welcome to your Mobra handset.\n");
  image.add_file(u"\\My Documents\\Personal\\Packing list.txt", "Charger\nHeadset\nStylus\n");
  // Folders a new handset has before anything is saved in them.
  image.add_folder(u"\\My Documents\\Business");
  image.add_folder(u"\\My Documents\\Templates");
  image.add_folder(u"\\Windows\\Favorites");
  image.add_folder(u"\\Temp");
}

}  // namespace ppc::device
