#include "device/ImageAreas.h"

namespace ppc::device {

void add_system_defaults(ImageContent& image) {
  // Every handset has the user's software key, which programs open to keep their settings.
  image.add_registry(R"([HKEY_CURRENT_USER\MUI]
"CurLang"=dword:00000409

[HKEY_CURRENT_USER\Software\Microsoft]

[HKEY_LOCAL_MACHINE\Ident]
"Name"="Mobra"
"Desc"="Pocket PC Phone Edition"

[HKEY_LOCAL_MACHINE\Software\Microsoft\Clock\0]
"AlarmFlags"=dword:00000000

[HKEY_LOCAL_MACHINE\Software\Microsoft\Clock\1]
"AlarmFlags"=dword:00000000

[HKEY_LOCAL_MACHINE\Software\Microsoft\Clock\2]
"AlarmFlags"=dword:00000000
)");
}

}  // namespace ppc::device
