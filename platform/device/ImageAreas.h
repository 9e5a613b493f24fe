// The areas of the default image, one file each (ImageSound.cpp, ImageOwner.cpp, ...). Each adds
// its registry values and files to the image content; populate_default_image() (DefaultImage.cpp)
// calls them in the order listed here. A new service that needs default content adds its own
// Image<Area>.cpp file and one line here and in that list, rather than editing another area.
#pragma once

#include "device/ImageContent.h"

namespace ppc::device {

// Volume, sound categories, ringtones and the wave files they name.
void add_sound_defaults(ImageContent& image);
// The owner information: the notes and the fixed-width owner record.
void add_owner_defaults(ImageContent& image);
// The handset's identity, language and clock alarms.
void add_system_defaults(ImageContent& image);
// The contacts database, where programs find it, and the messaging and contacts shortcuts.
void add_pim_defaults(ImageContent& image);
// The Start Menu and its shortcuts.
void add_start_menu_defaults(ImageContent& image);
// My Documents, Favorites and the temporary folder.
void add_document_defaults(ImageContent& image);
// The shell's file types, aliases, Today items, documents and shortcuts (the shell writes them).
void add_shell_defaults(ImageContent& image);
// The Startup folder (the resident program starts from it when installed) and every installed
// program and library as a file in its folder.
void add_program_defaults(ImageContent& image);

}  // namespace ppc::device
