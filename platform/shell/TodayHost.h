// The Today screen as a host of items (see ppc/today.h for the contract): it loads every enabled
// library item registered under HKLM\Software\Microsoft\Today\Items, stacks the item windows at
// full width by their height, asks each item every 2 s whether it must be redrawn while the
// Today screen is up, answers the items' colour and watermark requests, moves the keyboard
// selection between items, and unloads the items again (reload, the end of the Today screen).
//
// One TodayHost belongs to one Today screen window and lives on its thread; every member runs
// there.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ppc/today.h"
#include "ppc/user.h"
#include "shell/TodayBackground.h"

namespace ppc::shell {

class Shell;

class TodayHost {
 public:
  // How often the items are asked whether they changed.
  static constexpr UINT kQueryIntervalMs = 2000;
  static constexpr UINT_PTR kQueryTimer = 1;

  explicit TodayHost(Shell& shell) : shell_(shell) {}
  ~TodayHost();
  TodayHost(const TodayHost&) = delete;
  TodayHost& operator=(const TodayHost&) = delete;

  Shell& shell() const { return shell_; }
  HWND window() const { return window_; }
  void attach(HWND window) {
    window_ = window;
    if (!window) background_.release();
  }

  // Loads the registered items (after unloading any loaded ones), asks each for its height
  // once, and lays them out.
  void load_items();
  // Tells each item it is going (WM_TODAYCUSTOM_CLEARCACHE), destroys its window and frees its
  // library.
  void unload_items();
  // Stacks the item windows from the top, each as wide as the host window.
  void layout();
  // One refresh round: every item is asked; those answering TRUE are re-measured and redrawn.
  void query_items();
  // The timer's tick: a refresh round while the Today screen is up (visible, with the
  // foreground on its thread: the Today screen itself or a dialog one of its items opened).
  void tick();

  // TODAYM_GETCOLOR.
  LRESULT color(WPARAM id) const;
  // TODAYM_DRAWWATERMARK: fills the record's rectangle of its device context with the
  // background the host shows behind that part of the item window.
  LRESULT draw_watermark(const TODAYDRAWWATERMARKINFO* info) const;
  // Paints the host's own background into `rect` of a device context whose origin is the point
  // `origin` of the host window's client area; only what the DC's clip lets through is drawn.
  void paint_background(HDC dc, const RECT& rect, POINT origin) const;

  // Keyboard selection: VK_UP, VK_DOWN move it between items (after the selected item had the
  // chance to move inside itself), VK_RETURN acts on the selected item. Returns true when the
  // key was used.
  bool key_down(UINT key);
  // TODAYM_TOOKSELECTION: the item window took the selection itself.
  void took_selection(HWND item_window);

  // The loaded items' records, in screen order (for the settings page and the tests).
  std::vector<const TODAYLISTITEM*> items() const;

 private:
  struct LoadedItem {
    std::unique_ptr<TODAYLISTITEM> record;
    HMODULE module = nullptr;
  };
  bool item_shown(const LoadedItem& item) const;
  void select(int index, UINT key);

  Shell& shell_;
  HWND window_ = nullptr;
  std::vector<LoadedItem> items_;
  int selected_ = -1;
  // Painting it is not a change of the host's state.
  mutable TodayBackground background_;
};

}  // namespace ppc::shell
