// The resource ids of the resident program, included by its resource source and by its code.
// The ids it shares with the Today plug-in are in the shared header.
#pragma once

#include "../shared/SharedIds.h"

enum : unsigned short {
  // Icons.
  kIconMainPicture = 101,
  // Status icons: alarm, call forwarding, divert and phone profiles, cellular data.
  kIconAlarm = 104,
  kIconForwardOn = 105,
  kIconDivertProfile = 106,
  kIconPhoneProfile = 107,
  kIconDataConnection = 108,
  // The battery on the charger, then by level from full to nearly empty.
  kIconBatteryCharging = 111,
  kIconBatteryFull = 112,
  kIconBattery75 = 113,
  kIconBattery50 = 114,
  kIconBattery25 = 115,
  kIconBatteryEmpty = 116,
  // Free memory by level (the 51 to 75 % picture is 122; there is no 121).
  kIconMemoryFull = 117,
  kIconMemory50 = 118,
  kIconMemory25 = 119,
  kIconMemoryEmpty = 120,
  kIconMemory75 = 122,
  kIconCard = 124,
  // The main icon's four frames while a divert is applied.
  kIconDivertFrame1 = 130,
  kIconDivertFrame2 = 131,
  kIconDivertFrame3 = 132,
  kIconDivertFrame4 = 133,
  kIconDocumentSearch = 153,
  // The quick menu: the Options row's cog, and the picture of a task without an icon.
  kIconOptions = 134,
  kIconTaskPlaceholder = 155,

  // Bitmaps: the quick menu's background.
  kBitmapQuickMenu = 109,
  // The radio marks of the profile lists, an empty and a filled circle.
  kIconRadioEmpty = 138,
  kIconRadioFilled = 139,

  // Strings of the language-1028 table only: the localised names of the default shortcuts.
  kStringFileExplorerLink = 2,
  kStringCalculatorLink = 3,

  // Strings: the default names of the phone profiles and of the divert profiles.
  kStringPhoneProfile0 = 40004,
  kStringDivertProfile0 = 40012,
  kStringNetworkError = 40035,

  // Menus: the quick menu's task pop-up and the card pop-up.
  kMenuTaskAndCard = 125,

  // The add-sender dialog and its name boxes.
  kDialogAddSender = 129,
  kControlFirstName = 1034,
  kControlLastName = 1035,

  // Commands of the task and card pop-ups.
  kCommandTaskClose = 40004,
  kCommandTaskCloseAll = 40005,
  kCommandTaskActivate = 40006,
  kCommandTaskRefresh = 40007,
  kCommandCardIrDA = 40008,
  kCommandCardBluetooth = 40009,

  // The divert dialogs: the list of the eight divert profiles and the editor of one, and the
  // number boxes' tap-and-hold menu.
  kDialogDivertEdit = 128,
  kDialogDivertList = 140,
  kMenuNumberBox = 154,

  // Controls of the divert list.
  kControlDivertTitle = 1050,
  kControlDivertList = 1051,
  kControlDivertEditButton = 1052,
  kControlDivertHelp = 1059,
  kControlCancelAllDiverts = 1070,

  // Controls of the divert editor.
  kControlForwardAllNumber = 1021,
  kControlUnreachableNumber = 1022,
  kControlNoAnswerNumber = 1023,
  kControlBusyNumber = 1024,
  kControlDivertEditTitle = 1054,
  kControlForwardAll = 1065,
  kControlUnreachable = 1066,
  kControlNoAnswer = 1067,
  kControlBusy = 1068,

  // Commands of the number boxes' menu.
  kCommandCopy = 40013,
  kCommandCut = 40014,
  kCommandPaste = 40015,
  // The Options dialog: its five pages on a tab strip, and the About text.
  kDialogOptions = 110,
  kStringAboutText = 40020,
  kControlOptionAlarm = 1000,
  kControlOptionGprs = 1001,
  kControlOptionForward = 1002,
  kControlOptionDivertProfile = 1003,
  kControlOptionPhoneProfile = 1004,
  kControlOptionBattery = 1005,
  kControlOptionMemory = 1006,
  kControlOptionCard = 1007,
  kControlOptionExplorer = 1008,
  kControlOptionCalculator = 1009,
  kControlOptionAddSender = 1011,
  kControlOptionShowDate = 1012,
  kControlOptionMessengerAfterCall = 1013,
  kControlOptionDivertProfiles = 1020,
  kControlOptionNotes = 1025,
  kControlOptionMessenger = 1028,
  kControlOptionMessengerOnGprs = 1029,
  kControlOptionShortcutsLabel = 1036,
  kControlOptionIndicatorsLabel = 1037,
  kControlOptionTabs = 1038,
  kControlOptionOthersLabel = 1039,
  kControlOptionHeading = 1041,
  kControlOptionSeparator = 1042,
  kControlOptionAppList = 1043,
  kControlOptionLargeIcons = 1044,
  kControlOptionAdd = 1045,
  kControlOptionDelete = 1046,
  kControlOptionAppsLabel = 1048,
  kControlOptionAboutText = 1063,
  kControlOptionAboutIcon = 1069,

  // The pictures of the Options list and the add-application tree: an entry without a picture
  // of its own, a folder, and the special entries (Today, Add Ringtone, Button Lock, Regional
  // Settings, Remove Programs, Screen, Beam, Connections, Soft Reset).
  kIconProgramWindow = 103,
  kIconFolder = 136,
  kIconScreen = 141,
  kIconRemovePrograms = 142,
  kIconToday = 143,
  kIconRegional = 144,
  kIconBeam = 147,
  kIconConnections = 148,
  kIconAddRingtone = 150,
  kIconButtonLock = 151,
  kIconSoftReset = 158,

  // The add-application dialog: its heading and the tree of programs, documents and settings;
  // string 1 of the language-1028 table names the games folder.
  kDialogAddApplication = 135,
  kControlAddHeading = 1050,
  kControlAddTree = 1049,
  kStringGamesFolder = 1,
};
