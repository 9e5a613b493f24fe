// The plug-in's own battery and memory measurements, through the resident program's readers.
#include "DeviceReaders.h"
#include "today/TodayMeasure.h"

// The readers' free-bytes figure; the plug-in keeps its own copy, as it keeps its own state.
std::atomic<DWORD> availableBytes{134217728};

int MeasureBattery() {
  bool externalPower = false;
  return PollBattery(externalPower);
}

int MeasureMemory(DWORD& availBytes) {
  const int percent = PollMemory();
  availBytes = availableBytes;
  return percent;
}
