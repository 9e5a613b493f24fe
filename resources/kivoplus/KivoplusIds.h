// The resource ids of the resident program, shared by its resource source and its code.
#pragma once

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

  // Strings: phone profile names, divert profile names, ring scripts and ring type names.
  kStringPhoneProfile0 = 40004,
  kStringDivertProfile0 = 40012,
  kStringRingScript0 = 40021,
  kStringRingType0 = 40028,
  kStringNetworkError = 40035,
};
