// The resource ids of the resident program, included by its resource source and by its code.
// The ids it shares with the Today plug-in are in the shared header.
#pragma once

#include "../shared/SharedIds.h"

enum : unsigned short {
  // Icons.
  kIconMainPicture = 101,
  kIconDivertFrame1 = 130,
  kIconDivertFrame2 = 131,
  kIconDivertFrame3 = 132,
  kIconDivertFrame4 = 133,
  kIconDocumentSearch = 153,

  // Strings of the language-1028 table only: the localised names of the default shortcuts.
  kStringFileExplorerLink = 2,
  kStringCalculatorLink = 3,

  // Strings: the default names of the phone profiles and of the divert profiles.
  kStringPhoneProfile0 = 40004,
  kStringDivertProfile0 = 40012,
  kStringNetworkError = 40035,
};
