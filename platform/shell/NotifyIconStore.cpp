/*
 * Keeps the icons in one vector in order of addition and finds them by linear search on owner and
 * id together. Additions go to the end, changes happen in place and removals close the gap, so the
 * order holds throughout. Pointers returned by the find methods point into the vector and must not
 * be kept across an addition or removal.
 */
#include "shell/NotifyIconStore.h"

#include <algorithm>

namespace ppc::shell {

std::vector<NotifyIcon>::iterator NotifyIconStore::locate(HWND owner, UINT id) {
  return std::find_if(icons_.begin(), icons_.end(),
                      [&](const NotifyIcon& i) { return i.owner == owner && i.id == id; });
}

NotifyIconStore::Result NotifyIconStore::add(NotifyIcon icon) {
  // A refused icon is dropped here, but its picture handle is not released; that stays with the
  // caller.
  if (locate(icon.owner, icon.id) != icons_.end()) return Result::AlreadyExists;
  icons_.push_back(std::move(icon));
  return Result::Ok;
}

NotifyIconStore::Result NotifyIconStore::modify(HWND owner, UINT id, const NotifyIconUpdate& update,
                                                std::vector<HICON>& released) {
  auto it = locate(owner, id);
  if (it == icons_.end()) return Result::NotFound;
  if (update.callback_message) it->callback_message = update.callback_message;
  if (update.picture_changed) {
    // Nothing is released for a slot that was empty or when the same handle is set again, since
    // that handle stays in use.
    if (it->picture && it->picture != update.picture) released.push_back(it->picture);
    it->picture = update.picture;
    it->resource_id = update.resource_id;
  }
  if (update.tip) it->tip = *update.tip;
  return Result::Ok;
}

std::optional<NotifyIcon> NotifyIconStore::remove(HWND owner, UINT id) {
  auto it = locate(owner, id);
  if (it == icons_.end()) return std::nullopt;
  NotifyIcon removed = std::move(*it);
  icons_.erase(it);
  return removed;
}

std::vector<NotifyIcon> NotifyIconStore::remove_process(DWORD process_id) {
  std::vector<NotifyIcon> removed;
  // The stable partition preserves the order of both groups: with icons of processes 7, 9, 7,
  // removing 7 leaves the 9 and returns the two others, first one first.
  auto keep = std::stable_partition(icons_.begin(), icons_.end(), [&](const NotifyIcon& i) {
    return i.process_id != process_id;
  });
  std::move(keep, icons_.end(), std::back_inserter(removed));
  icons_.erase(keep, icons_.end());
  return removed;
}

const NotifyIcon* NotifyIconStore::find(HWND owner, UINT id) const {
  for (const auto& icon : icons_)
    if (icon.owner == owner && icon.id == id) return &icon;
  return nullptr;
}

const NotifyIcon* NotifyIconStore::find_id(UINT id) const {
  for (const auto& icon : icons_)
    if (icon.id == id) return &icon;
  return nullptr;
}

}  // namespace ppc::shell
