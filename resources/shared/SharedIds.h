// The resource ids both deliverables have, the resident program and the Today plug-in: the
// phone profile dialogs they both open, the radio marks of the profile lists, and the ring
// types' names and scripts. Each deliverable's own ids header includes this one, so its resource
// source and its code see the same numbers.
#pragma once

enum : unsigned short {
  // Dialogs: the phone profile list and the phone profile editor.
  kDialogProfileList = 137,
  kDialogProfileEdit = 126,

  // Icons: the radio marks of the profile lists, an empty and a filled circle.
  kIconRadioEmpty = 138,
  kIconRadioFilled = 139,

  // Strings: ring type n has its ring script at kStringRingScript0 + n and its name at
  // kStringRingType0 + n (seven ring types).
  kStringRingScript0 = 40021,
  kStringRingType0 = 40028,
};
