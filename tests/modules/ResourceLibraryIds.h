// The resource ids of the resource test library, shared by its resource source and the tests.
#pragma once

enum : unsigned short {
  kIconMain = 101,       // 16 x 16 and 32 x 32
  kIconSmallOnly = 102,  // 16 x 16 only
  kBitmapDigits = 131,
  kMenuCard = 125,
  kDialogProfiles = 137,

  kControlProfileList = 1051,
  kControlNew = 1052,
  kControlIcon = 1069,

  kCommandOptions = 40001,
  kCommandExit = 40002,
  kCommandSendIr = 40010,
  kCommandBeam = 40011,

  kStringGames = 1,         // language-1028 table only
  kStringExplorerLink = 2,  // language-1028 table only
  kStringEscapes = 5,
  kStringEmpty = 6,
  kStringHexEscape = 7,
  kStringNetworkError = 40035,
  kStringTitle = 40036,  // neutral table only
};
