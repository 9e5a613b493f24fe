// The resource ids of the dialog test library, shared by its resource source and the tests.
#pragma once

enum : unsigned short {
  kDialogForm = 200,
  kDialogMissingClass = 201,
  kDialogTolerant = 202,
  kDialogPlain = 203,
  kDialogLists = 204,
  kIconForm = 210,
  kMenuContext = 220,

  kControlName = 1001,
  kControlVibrate = 1002,
  kControlGroup = 1003,
  kControlLoud = 1004,
  kControlSoft = 1005,
  kControlOff = 1006,
  kControlCount = 1007,
  kControlPicture = 1008,
  kControlNote = 1009,
  kControlCaption = 1010,
  kControlUnknown = 1011,
  kControlWrapped = 1012,
  kControlProfiles = 1021,
  kControlVolume = 1022,
  kControlRingType = 1023,
  kControlFiles = 1024,
  kControlApps = 1025,
  kControlPages = 1026,

  kCommandCut = 40014,
  kCommandCopy = 40013,
  kCommandPaste = 40015,
  kCommandSub = 40016,
  kCommandGrey = 40017,
};
