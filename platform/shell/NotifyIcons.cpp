// The shell's side of Shell_NotifyIcon: checking a request, copying its picture, changing the
// store, recording the change in the trace and repainting the menu bar.
#include <string>

#include "gdi/Gdi.h"
#include "gdi/GdiApiIcons.h"
#include "kernel/Device.h"
#include "shell/Shell.h"
#include "shell/ShellLayout.h"
#include "user/WindowManager.h"

namespace ppc::shell {

namespace {

// Wrapped in an optional by copy_picture, this separates two cases: a PictureCopy with a null
// handle is a valid empty picture, while no PictureCopy at all means the source handle was bad.
struct PictureCopy {
  HICON handle = nullptr;
  std::optional<WORD> resource_id;
};

// The shell's own 16 x 16 copy of a program's icon, so that the program may destroy its icon
// (or load another into the same variable) without changing what the bar shows. A null source
// gives an empty picture; a handle that names no icon gives nothing.
std::optional<PictureCopy> copy_picture(gdi::Gdi& gdi, HICON source) {
  if (!source) return PictureCopy{};
  auto icon = gdi.find_icon(source);
  if (!icon) return std::nullopt;
  const gdi::Size size{layout::kIconSize, layout::kIconSize};
  const gdi::IconImage& image = icon->image_for(layout::kIconSize);
  // An image already of the right size is used as it is; another is scaled. The resource id goes
  // both onto the new icon object and into the result, from which the store and the trace take it.
  auto copy = gdi::Icon::make({image.size() == size ? image : image.scaled(size)});
  copy->set_resource_id(icon->resource_id());
  return PictureCopy{gdi.add_icon(copy), icon->resource_id()};
}

void release_picture(gdi::Gdi& gdi, HICON picture) {
  if (picture) gdi::api::destroy_icon(gdi, picture);
}

std::string resource_text(const std::optional<WORD>& id) {
  return id ? std::to_string(*id) : std::string();
}

void record(kernel::Device& device, const char* kind, const NotifyIcon& icon,
            const char* reason = nullptr) {
  std::vector<std::pair<std::string, std::string>> fields = {
      {"pid", std::to_string(icon.process_id)},
      {"id", std::to_string(icon.id)},
      {"resource", resource_text(icon.resource_id)},
  };
  if (reason) fields.emplace_back("reason", reason);
  device.trace().record(kind, std::move(fields));
}

}  // namespace

// Returns a Win32 error code, ERROR_SUCCESS when done. Adding and modifying copy the picture
// before the store is touched, change the store under icons_mutex_, and do the releasing, tracing
// and repainting after the lock is dropped. An error return leaves the store unchanged.
DWORD Shell::notify_icon(DWORD message, const NOTIFYICONDATAW& data) {
  if (message != NIM_ADD && message != NIM_MODIFY && message != NIM_DELETE)
    return ERROR_INVALID_PARAMETER;
  // Two structure sizes are accepted, the full one and the handset's; others are refused before
  // further fields are read.
  if (data.cbSize != sizeof(NOTIFYICONDATAW) && data.cbSize != PPC_NOTIFYICONDATA_HANDSET_SIZE)
    return ERROR_INVALID_PARAMETER;
  gdi::Gdi& gdi = device_.gdi();

  // Deletion is handled before the owner window is looked up, so an icon can still be deleted when
  // its owner no longer exists.
  if (message == NIM_DELETE) {
    std::optional<NotifyIcon> removed;
    {
      std::lock_guard lock(icons_mutex_);
      removed = icons_.remove(data.hWnd, data.uID);
    }
    if (!removed) return ERROR_FILE_NOT_FOUND;
    release_picture(gdi, removed->picture);
    record(device_, "icon.delete", *removed);
    invalidate_locked(menu_bar());
    return ERROR_SUCCESS;
  }

  const user::WindowManager& wm = device_.windows();
  const user::Window* owner = wm.tree().find(data.hWnd);
  if (!owner || wm.tree().is_desktop(*owner)) return ERROR_INVALID_WINDOW_HANDLE;

  // Stays empty without NIF_ICON, which leaves a modified icon's picture alone. NIF_ICON with a
  // null hIcon gives a picture with a null handle, which clears the slot.
  std::optional<PictureCopy> picture;
  if (data.uFlags & NIF_ICON) {
    picture = copy_picture(gdi, data.hIcon);
    if (!picture) return ERROR_INVALID_HANDLE;
  }
  std::optional<std::u16string> tip;
  if (data.uFlags & NIF_TIP) {
    // The view is bounded by the array, so a tip that fills szTip without a terminator is taken
    // whole instead of being read past its end.
    const std::u16string_view text(data.szTip, std::size(data.szTip));
    tip = std::u16string(text.substr(0, text.find(u'\0')));
  }

  NotifyIcon changed;
  NotifyIconStore::Result result;
  std::vector<HICON> released;
  {
    std::lock_guard lock(icons_mutex_);
    if (message == NIM_ADD) {
      NotifyIcon icon;
      icon.owner = data.hWnd;
      icon.process_id = owner->process_id;
      icon.id = data.uID;
      if (data.uFlags & NIF_MESSAGE) icon.callback_message = data.uCallbackMessage;
      if (picture) {
        icon.picture = picture->handle;
        icon.resource_id = picture->resource_id;
      }
      if (tip) icon.tip = *tip;
      // Copied before the move, because the trace record below needs the icon's fields once the
      // store has taken it.
      changed = icon;
      result = icons_.add(std::move(icon));
    } else {
      NotifyIconUpdate update;
      if (data.uFlags & NIF_MESSAGE) update.callback_message = data.uCallbackMessage;
      if (picture) {
        update.picture_changed = true;
        update.picture = picture->handle;
        update.resource_id = picture->resource_id;
      }
      update.tip = tip;
      result = icons_.modify(data.hWnd, data.uID, update, released);
      // Takes a copy under the lock, with the fields the request left out filled in from the
      // stored icon. If the icon was not found, changed stays blank and the error return below
      // comes before it is used.
      if (const NotifyIcon* now = icons_.find(data.hWnd, data.uID)) changed = *now;
    }
  }
  if (result != NotifyIconStore::Result::Ok) {
    // The store did not take the new copy, so it would leak if it were not destroyed here.
    if (picture) release_picture(gdi, picture->handle);
    return result == NotifyIconStore::Result::AlreadyExists ? ERROR_ALREADY_EXISTS
                                                            : ERROR_FILE_NOT_FOUND;
  }
  // By now the store no longer names the old pictures, so destroying them cannot leave an icon
  // with a dead handle.
  for (HICON old : released) release_picture(gdi, old);
  record(device_, message == NIM_ADD ? "icon.add" : "icon.modify", changed);
  invalidate_locked(menu_bar());
  return ERROR_SUCCESS;
}

// Clears out what a process left behind. The icons are moved out under the lock, then released and
// traced one by one, and the bar is repainted once for them all, or not at all if the process had
// none.
void Shell::process_ended(DWORD process_id) {
  std::vector<NotifyIcon> removed;
  {
    std::lock_guard lock(icons_mutex_);
    removed = icons_.remove_process(process_id);
  }
  if (removed.empty()) return;
  for (const NotifyIcon& icon : removed) {
    release_picture(device_.gdi(), icon.picture);
    record(device_, "icon.delete", icon, "process-ended");
  }
  invalidate_locked(menu_bar());
}

}  // namespace ppc::shell
