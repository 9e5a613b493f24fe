// The resource ids of the Today plug-in mobratoday, included by its resource source and by its
// code. The ids it shares with the resident program are in the shared header.
#pragma once

#include "../shared/SharedIds.h"

enum : unsigned short {
  // Icons of the "Main" page.
  kIconForwardOn = 102,
  kIconAlarmSet = 103,
  kIconPowerPlug = 124,
  kIconOptions = 126,
  kIconBattery = 127,
  kIconMemory = 128,
  kIconAlarmOff = 129,
  kIconRotation = 134,
  kIconPhone = 144,
  kIconDivertConditional = 146,
  kIconDivertUnknown = 148,
  // Icons of the shortcut row.
  kIconCardExchange = 115,
  kIconScrollUp = 131,
  kIconScrollDown = 132,
  kIconDefaultShortcut = 133,
  kIconBeam = 138,
  kIconConnections = 139,
  kIconRegional = 140,
  kIconRemovePrograms = 141,
  kIconScreen = 142,
  kIconTodaySettings = 143,
  kIconButtonLock = 145,
  kIconDocumentSearch = 147,
  kIconSoftReset = 151,
  // The radio marks of the phone profile list. The resident program has them as 138 and 139;
  // here those ids are the beaming and connections shortcut pictures, so the marks live at 149
  // and 150.
  kIconRadioEmpty = 149,
  kIconRadioFilled = 150,

  // Bitmaps: the bar frame, its three fills and the digit strip.
  kBitmapBarFrame = 111,
  kBitmapFillGreen = 112,
  kBitmapFillYellow = 113,
  kBitmapFillRed = 114,
  kBitmapDigits = 123,

  // Dialogs: the item's options dialog (closed at once).
  kDialogOptions = 500,

  // Strings of the language-1028 table only: the localised names of the default shortcuts.
  kStringFileExplorerLink = 1,
  kStringCalculatorLink = 2,
};
