// The resource ids both deliverables have, the resident program and the Today plug-in: the
// phone profile dialogs they both open and the ring types' names and scripts. (The radio marks
// of the profile lists have ids of each deliverable's own: in the plug-in, 138 and 139 are
// shortcut pictures.) Each deliverable's own ids header includes this one, so its resource
// source and its code see the same numbers.
#pragma once

enum : unsigned short {
  // Dialogs: the phone profile list and the phone profile editor.
  kDialogProfileList = 137,
  kDialogProfileEdit = 126,

  // Strings: ring type n has its ring script at kStringRingScript0 + n and its name at
  // kStringRingType0 + n (seven ring types).
  kStringRingScript0 = 40021,
  kStringRingType0 = 40028,
};
