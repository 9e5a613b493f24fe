/*
 * Gives programs and the shell their icons from the icon table compiled into the platform. An icon
 * id is looked up as a group, each image the group names is found and decoded, and the result goes
 * into the device's shell::FileIcons table under a program's path. install_program_icons does this
 * for the whole list and then sets the shell's folder and document icons.
 */
#include "apps/ProgramIcons.h"

#include <span>

#include "apps/PlayerLevers.h"
#include "apps/Programs.h"
#include "apps/icons/ProgramIconIds.h"
#include "res/ImageResources.h"
#include "res/ResourceLookup.h"
#include "shell/FileIcons.h"
#include "shell/Shell.h"

// The platform's own icon table, compiled from icons/ProgramIcons.rc.
const PpcResource* ppc_platform_icons_resources();
DWORD ppc_platform_icons_resource_count();

namespace ppc::apps {

namespace {

std::span<const PpcResource> platform_table() {
  return {ppc_platform_icons_resources(), ppc_platform_icons_resource_count()};
}

// A linear search by type and id. The type matters, because a group and an image may share an id.
const PpcResource* find(WORD type, WORD id) {
  for (const PpcResource& r : platform_table())
    if (r.type == type && r.id == id) return &r;
  return nullptr;
}

// Yields a complete icon or nothing: a missing group, or one image that is absent or fails to
// decode, drops the whole icon.
std::optional<shell::FileIcon> platform_icon(WORD id) {
  const PpcResource* group = find(PPC_RT_GROUP_ICON, id);
  if (!group) return std::nullopt;
  auto entries = res::parse_icon_group(res::bytes_of(*group));
  if (!entries) return std::nullopt;
  shell::FileIcon icon{id, {}};
  for (const res::IconGroupEntry& entry : *entries) {
    const PpcResource* image = find(PPC_RT_ICON, entry.image_id);
    if (!image) return std::nullopt;
    auto decoded = res::decode_icon_image(res::bytes_of(*image));
    if (!decoded) return std::nullopt;
    icon.images.push_back(std::move(*decoded));
  }
  return icon;
}

struct ProgramIcons {
  const char16_t* path;
  std::initializer_list<WORD> ids;
};

const ProgramIcons kProgramIcons[] = {
    {kFileExplorerProgram, {kProgramIconFileExplorer}},
    {kCalculatorProgram, {kProgramIconCalculator}},
    {kNotesProgram, {kProgramIconNotes}},
    {u"\\Windows\\instmsgr.exe", {kProgramIconMessenger}},
    {kPhoneProgram, {kProgramIconPhone}},
    {kControlPanelProgram, {kProgramIconControlPanel}},
    {kBusinessCardProgram, {kProgramIconBusinessCard}},
    {kMediaPlayerProgram, {kProgramIconMediaPlayer}},
    {kBeamProgram, {kProgramIconBeam}},
    {kContactsProgram, {kOutlookIconContacts}},
    {kMessagingProgram, {kProgramIconInbox}},
    {kCalendarProgram, {kOutlookIconCalendar}},
    {shell::kTaskbarProgram, {kProgramIconShell}},
    {shell::kTodayProgram, {kProgramIconToday}},
    {kBackLightProgram, {kProgramIconBackLight}},
    {kButtonLockProgram, {kProgramIconButtonLock}},
    {kBluetoothSettingsProgram, {kProgramIconBluetooth}},
    {kWlanManagerProgram, {kProgramIconWlan}},
    {kAddRingToneProgram, {kProgramIconAddRingTone}},
    {kSolitaireProgram, {kProgramIconSolitaire}},
    {kJawbreakerProgram, {kProgramIconJawbreaker}},
    {kOutlookResources, {kOutlookIconContacts, kOutlookIconTasks, kOutlookIconCalendar}},
};

}  // namespace

// All or nothing: the table is changed only after every id has been decoded, so on false the path
// keeps the icons it had. The order of ids is the order of the icons stored.
bool set_program_icons(kernel::Device& device, std::u16string_view path,
                       std::initializer_list<WORD> ids) {
  shell::FileIcons* table = shell::file_icons(device);
  if (!table) return false;
  std::vector<shell::FileIcon> icons;
  for (WORD id : ids) {
    auto icon = platform_icon(id);
    if (!icon) return false;
    icons.push_back(std::move(*icon));
  }
  table->set(path, std::move(icons));
  return true;
}

void install_program_icons(kernel::Device& device) {
  // The result is ignored, so a program whose icons cannot be loaded does not hold up the others.
  // The folder and document icons below are likewise independent of each other.
  for (const ProgramIcons& program : kProgramIcons)
    set_program_icons(device, program.path, program.ids);
  if (shell::FileIcons* table = shell::file_icons(device)) {
    if (auto folder = platform_icon(kShellIconFolder))
      table->set_shell_icon(shell::ShellIcon::Folder, std::move(*folder));
    if (auto document = platform_icon(kShellIconDocument))
      table->set_shell_icon(shell::ShellIcon::Document, std::move(*document));
  }
}

}  // namespace ppc::apps
