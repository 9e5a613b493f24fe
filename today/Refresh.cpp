// The refresh decision: what the item reads from the shared registry tree on each of the host's
// queries, and whether what it shows has changed.
#include <initializer_list>

#include "profiles/KivoRegistry.h"
#include "profiles/WindowNames.h"
#include "shortcuts/ShortcutList.h"
#include "today/Today.h"
#include "today/TodayMeasure.h"

namespace {

// Copies `fresh` over `shown` when they differ (ignoring case); true then.
bool Accept(WCHAR (&shown)[kStatusTextLength], const WCHAR (&fresh)[kStatusTextLength]) {
  if (EqualNoCase(shown, fresh)) return false;
  CopyString(shown, kStatusTextLength, fresh);
  return true;
}

void FormatProfileKey(WCHAR (&name)[8], WCHAR letter, int index) {
  // Indices come from the registry; anything but 0..7 names no profile key and is written so
  // that the open fails instead of reaching another key.
  name[0] = letter;
  // Index 3 with letter P gives "P3"; 12 or -2 gives "P?".
  if (index >= 0 && index <= 9) {
    name[1] = static_cast<WCHAR>(u'0' + index);
    name[2] = 0;
  } else {
    CopyString(name + 1, 7, u"?");
  }
}

// Needs today.phoneProfileIndex already read. Index -1 shows five asterisks, and a key that can't
// be opened gives an empty name.
void ReadPhoneProfileName() {
  if (today.phoneProfileIndex == -1) {
    CopyString(today.freshPhoneProfile, kStatusTextLength, u"*****");
    return;
  }
  WCHAR subkey[8];
  FormatProfileKey(subkey, u'P', today.phoneProfileIndex);
  HKEY key = OpenKivoKey(subkey);
  if (!key) {
    today.freshPhoneProfile[0] = 0;
    return;
  }
  WCHAR name[256];
  // When the value can't be read, the name from the previous check stays, so the row doesn't
  // change.
  if (ReadRegString(key, u"Name", name) >= 0)
    CopyString(today.freshPhoneProfile, kStatusTextLength, name);
  RegCloseKey(key);
}

// The flag starts as true and is cleared only when one of the three number fields has text, so
// each early return leaves it saying that there are no numbers. Both -1 and 255 stand for no
// profile and give an empty name.
void ReadDivertProfile(int divertIndex) {
  today.noConditionalNumbers = true;
  if (divertIndex == -1 || divertIndex == 255) {
    today.freshDivertName[0] = 0;
    return;
  }
  WCHAR subkey[8];
  FormatProfileKey(subkey, u'C', divertIndex);
  HKEY key = OpenKivoKey(subkey);
  if (!key) {
    today.freshDivertName[0] = 0;
    return;
  }
  WCHAR text[256];
  if (ReadRegString(key, u"Name", text) >= 0)
    CopyString(today.freshDivertName, kStatusTextLength, text);
  for (const WCHAR* field : {u"NA", u"NOANS", u"BUSY"}) {
    if (ReadRegString(key, field, text) > 0) {
      today.noConditionalNumbers = false;
      break;
    }
  }
  RegCloseKey(key);
}

}  // namespace

// An output is written only when its value could be obtained, so the caller must preset all five.
// The fields of the shared record likewise keep their last values when a read fails.
void ReadTodayStatus(bool& alarm, int& battery, bool& externalPower, int& memory,
                     bool& dateWanted) {
  // Stays -1 when fwdProfile can't be read, which empties the divert name, while today.divertIndex
  // keeps the last index that was read.
  int divertIndex = -1;
  if (HKEY key = OpenKivoKey(nullptr)) {
    WCHAR text[256];
    if (ReadRegString(key, u"Flags", text) >= 0) {
      today.forwardOnRaw = text[0] == u'1';
      alarm = text[1] == u'1';  // the buffer is cleared, so a short value reads as '\0'
      externalPower = text[3] == u'1';
    }
    today.divertTapEnabled = ReadRegString(key, u"Settings", text) >= 0 && text[13] == u'1';
    // Counter 0 measures; 1 to 7 take the stored BTRY and MEM values instead, so one call in eight
    // measures. The counter moves on only when the registry key opens.
    if (today.measureCounter == 0) {
      battery = MeasureBattery();
      memory = MeasureMemory(today.availBytes);
    } else {
      ReadRegNumber(key, u"BTRY", battery);
      ReadRegNumber(key, u"MEM", memory);
    }
    today.measureCounter = (today.measureCounter + 1) % kMeasureEvery;
    int number = 0;
    // A stored AVAIL value replaces availBytes even on a call that has just measured.
    if (ReadRegNumber(key, u"AVAIL", number)) today.availBytes = static_cast<DWORD>(number);
    if (ReadRegString(key, u"Opr", text) >= 0)
      CopyString(today.freshOperator, kStatusTextLength, text);
    ReadRegNumber(key, u"phnProfile", today.phoneProfileIndex);
    if (ReadRegNumber(key, u"fwdProfile", number)) {
      today.divertIndex = number;
      divertIndex = number;
    }
    if (ReadRegNumber(key, u"fwdinprogress", number)) today.divertInProgress = number == 1;
    if (ReadRegString(key, u"ShowDate", text) >= 0) dateWanted = text[0] == u'Y';
    RegCloseKey(key);
  }
  // Both calls come after the block above because they use the indices it has just read.
  ReadPhoneProfileName();
  ReadDivertProfile(divertIndex);
}

void ReadIconSizeOption() {
  // Large is the default: a missing key, a failed read or a first letter other than S leaves it
  // set.
  today.largeIcons = true;
  if (HKEY key = OpenKivoKey(nullptr)) {
    WCHAR text[256];
    if (ReadRegString(key, u"OPTION", text) >= 0) {
      if (text[0] == u'B') today.largeIcons = true;
      if (text[0] == u'S') today.largeIcons = false;
    }
    RegCloseKey(key);
  }
}

// Reads the fresh state, copies what changed into the shown fields and returns TRUE when the item
// needs painting. The shown fields are updated on both pages, but a change seen only on the main
// page asks for painting only while that page is open.
BOOL RefreshCheck(TODAYLISTITEM* item) {
  bool alarm = false, externalPower = false, dateWanted = false;
  // These values hold when the registry can't be read: both bars count as full, and the alarm and
  // external power as off.
  int battery = 100, memory = 100;
  ReadTodayStatus(alarm, battery, externalPower, memory, dateWanted);

  const bool onMain = today.view == kPageMain;
  bool redraw = today.firstQuery;
  if (item) {
    if (item->cyp != kItemHeight) redraw = true;
    item->cyp = kItemHeight;
  }
  today.firstQuery = false;

  // Accept must stand before onMain. With the order swapped, the short circuit would skip the copy
  // on the other page and leave old text to be drawn after switching back.
  if (Accept(today.shownOperator, today.freshOperator) && onMain) redraw = true;
  if (Accept(today.shownPhoneProfile, today.freshPhoneProfile) && onMain) redraw = true;
  if (Accept(today.shownDivertName, today.freshDivertName) && onMain) redraw = true;
  if (dateWanted != today.showDate) {
    today.showDate = dateWanted;
    redraw = true;
  }

  bool forwarding;
  // While a divert is in progress, the flag just read from the registry is overruled and
  // forwarding shows as off. prevDivertIndex isn't touched, so an index that changed meanwhile is
  // noticed by the first check after it ends.
  if (today.divertInProgress) {
    today.forwardOnRaw = false;
    today.noConditionalNumbers = true;
    forwarding = false;
  } else {
    if (today.prevDivertIndex != today.divertIndex) {
      today.prevDivertIndex = today.divertIndex;
      if (onMain) redraw = true;
    }
    forwarding = today.forwardOnRaw;
  }

  // Stores a changed value on either page, but asks for painting only on the main one.
  auto store = [&](auto& shown, auto value) {
    if (shown == value) return;
    shown = value;
    if (onMain) redraw = true;
  };
  store(today.forwardShown, forwarding);
  store(today.alarmShown, alarm);
  store(today.batteryPercent, battery);
  store(today.externalPowerShown, externalPower);
  store(today.memoryPercent, memory);

  SYSTEMTIME now = {};
  GetLocalTime(&now);
  // Only day, month and year are compared, so the passing time causes no painting, while midnight
  // or a clock set to another date does, on both pages.
  if (now.wDay != today.lastDate.wDay || now.wMonth != today.lastDate.wMonth ||
      now.wYear != today.lastDate.wYear) {
    today.lastDate = now;
    redraw = true;
  }

  // The old list is freed before the new one is loaded. Scrolling goes back to 0 because the old
  // position may lie past the end of a shorter list. The message is posted, not sent, so this
  // check doesn't wait for the window to handle it.
  if (TakeShortcutListChanged()) {
    FreeShortcutList();
    ReadIconSizeOption();
    LoadShortcutList();
    today.scrollFirst = 0;
    if (today.itemWindow) PostMessageW(today.itemWindow, WM_USER, 0, 0);
    if (today.view == kPageApplications) redraw = true;
  }
  return redraw ? TRUE : FALSE;
}
