// The ids of the platform's own icons: the icons of the simulated programs' files and the
// shell's icons for folders and documents. A simulated program gets icons by adding its
// pixel-art files to ProgramIcons.rc under ids of its own and naming them in ProgramIcons.cpp.
#pragma once

enum : unsigned short {
  kProgramIconFileExplorer = 1,
  kProgramIconCalculator = 2,
  kProgramIconNotes = 3,
  kProgramIconMessenger = 4,
  kProgramIconPhone = 5,
  kProgramIconControlPanel = 6,
  kProgramIconBusinessCard = 7,
  kProgramIconMediaPlayer = 8,
  kProgramIconBeam = 9,
  kProgramIconInbox = 10,
  kProgramIconShell = 11,
  kProgramIconToday = 12,
  kProgramIconBackLight = 13,
  kProgramIconButtonLock = 14,
  kProgramIconBluetooth = 15,
  kProgramIconWlan = 16,
  kProgramIconAddRingTone = 17,
  kProgramIconSolitaire = 18,
  kProgramIconJawbreaker = 19,

  // The pictures of the Contacts, Tasks and Calendar programs in the outlook resource library
  // (\Windows\outres.dll), found there by these resource ids.
  kOutlookIconContacts = 10000,
  kOutlookIconTasks = 10001,
  kOutlookIconCalendar = 10002,

  kShellIconFolder = 100,
  kShellIconDocument = 101,
};
