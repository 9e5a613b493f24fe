// The resource ids of the test Today item library, shared by its resource source and the tests.
#pragma once

enum : unsigned short {
  kTodayItemOptionsDialog = 500,
  kTodayItemOptionsLabel = 1000,
};
