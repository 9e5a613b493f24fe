// The resource ids both deliverables have, the resident program and the Today plug-in: the
// phone profile dialogs they both open with their controls, and the ring types' names and
// scripts. (The radio marks of the profile lists have ids of each deliverable's own: in the
// plug-in, 138 and 139 are shortcut pictures.) Each deliverable's own ids header includes this
// one, so its resource source and its code see the same numbers.
#pragma once

enum : unsigned short {
  // Dialogs: the phone profile list and the phone profile editor.
  kDialogProfileList = 137,
  kDialogProfileEdit = 126,

  // Strings: ring type n has its ring script at kStringRingScript0 + n and its name at
  // kStringRingType0 + n (seven ring types).
  kStringRingScript0 = 40021,
  kStringRingType0 = 40028,

  // Controls of the phone profile list.
  kControlProfileHeading = 1050,
  kControlProfileList = 1051,
  kControlProfileEditButton = 1052,
  kControlProfileHelp = 1059,

  // Controls of the phone profile editor.
  kControlVibrateOnly = 1010,
  kControlCallVibrate = 1011,
  kControlSystemVolume = 1014,
  kControlRingerVolume = 1015,
  kControlRingtone = 1016,
  kControlRingtonePreview = 1017,
  kControlRingtoneFiles = 1023,  // hidden: the ringtones' full file names
  kControlEditHeading = 1054,
  kControlSystemVolumeLabel = 1055,
  kControlRingerVolumeLabel = 1056,
  kControlSystemLoudLabel = 1057,
  kControlRingerLoudLabel = 1058,
  kControlRingType = 1064,
};
