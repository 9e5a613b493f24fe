#include <string>

#include "device/ImageAreas.h"
#include "kernel/ProgramTable.h"
#include "kernel/Text.h"

namespace ppc::device {

void add_program_defaults(ImageContent& image) {
  image.add_folder(u"\\Windows\\StartUp");
  // The resident program starts from the Startup folder, as installed on a handset, when its
  // module is there.
  if (image.programs().resolve(u"\\Windows\\kivoplus.exe"))
    image.add_file(u"\\Windows\\StartUp\\kivoplus.lnk", "23#\\Windows\\kivoplus.exe");
  // Every installed program and library is also a file in its folder, as on a handset, so that
  // File Explorer lists it and a program can check that another one is installed.
  for (const auto& entry : image.programs().entries()) {
    if (image.has_file(entry.device_path)) continue;
    image.add_file_if_absent(entry.device_path,
                             "PPC program image: " + kernel::to_utf8(entry.device_path) + "\n");
  }
  // The outlook programs keep their pictures in a library of their own, which holds no code.
  image.add_file_if_absent(u"\\Windows\\outres.dll",
                           "PPC resource library: \\Windows\\outres.dll\n");
}

}  // namespace ppc::device
