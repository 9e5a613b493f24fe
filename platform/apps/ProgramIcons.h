// The icons of the simulated programs' files. Each program's pictures are pixel-art files in
// platform/apps/icons/, listed in icons/ProgramIcons.rc under ids of their own
// (icons/ProgramIconIds.h) and compiled into the platform; install_program_icons enters them
// in the device's file-icon table under the programs' device paths. A new simulated program
// gets its icons by adding its files to the .rc and a line to the table in ProgramIcons.cpp
// (or, from its own code, by calling set_program_icons).
#pragma once

#include <initializer_list>
#include <string_view>

#include "ppc/types.h"

namespace ppc::kernel {
class Device;
}

namespace ppc::apps {

// The outlook programs' resource library: no code, only their pictures.
inline constexpr char16_t kOutlookResources[] = u"\\Windows\\outres.dll";

// Gives the file at `path` the platform icons `ids`, in that order (icon 0 is the first).
// False when the device has no shell or an id names no platform icon.
bool set_program_icons(kernel::Device& device, std::u16string_view path,
                       std::initializer_list<WORD> ids);

// The icons of every simulated program file, and the shell's folder and document icons.
void install_program_icons(kernel::Device& device);

}  // namespace ppc::apps
