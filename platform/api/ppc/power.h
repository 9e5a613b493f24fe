// Power status: the main and backup batteries and the charger, as the battery driver reports
// them.
#pragma once

#include "ppc/types.h"

// ACLineStatus.
enum : BYTE {
  AC_LINE_OFFLINE = 0x00,
  AC_LINE_ONLINE = 0x01,
  AC_LINE_BACKUP_POWER = 0x02,
  AC_LINE_UNKNOWN = 0xFF,
};

// BatteryFlag and BackupBatteryFlag; the bits combine (0x09: charging, high).
enum : BYTE {
  BATTERY_FLAG_HIGH = 0x01,
  BATTERY_FLAG_LOW = 0x02,
  BATTERY_FLAG_CRITICAL = 0x04,
  BATTERY_FLAG_CHARGING = 0x08,
  BATTERY_FLAG_NO_BATTERY = 0x80,
  BATTERY_FLAG_UNKNOWN = 0xFF,
};

// BatteryLifePercent when the level is not known.
enum : BYTE { BATTERY_PERCENTAGE_UNKNOWN = 0xFF };
// A life time in seconds that is not known.
enum : DWORD { BATTERY_LIFE_UNKNOWN = 0xFFFFFFFF };

// BatteryChemistry.
enum : BYTE {
  BATTERY_CHEMISTRY_ALKALINE = 0x01,
  BATTERY_CHEMISTRY_NICD = 0x02,
  BATTERY_CHEMISTRY_NIMH = 0x03,
  BATTERY_CHEMISTRY_LION = 0x04,
  BATTERY_CHEMISTRY_LIPOLY = 0x05,
  BATTERY_CHEMISTRY_UNKNOWN = 0xFF,
};

// The extended status record (24 bytes).
struct SYSTEM_POWER_STATUS_EX {
  BYTE ACLineStatus;
  BYTE BatteryFlag;
  BYTE BatteryLifePercent;
  BYTE Reserved1;
  DWORD BatteryLifeTime;      // seconds left, or BATTERY_LIFE_UNKNOWN
  DWORD BatteryFullLifeTime;  // seconds a full battery lasts, or BATTERY_LIFE_UNKNOWN
  BYTE Reserved2;
  BYTE BackupBatteryFlag;
  BYTE BackupBatteryLifePercent;
  BYTE Reserved3;
  DWORD BackupBatteryLifeTime;
  DWORD BackupBatteryFullLifeTime;
};
using PSYSTEM_POWER_STATUS_EX = SYSTEM_POWER_STATUS_EX*;

// The second form: the first one's fields, then the driver's electrical readings.
struct SYSTEM_POWER_STATUS_EX2 {
  BYTE ACLineStatus;
  BYTE BatteryFlag;
  BYTE BatteryLifePercent;
  BYTE Reserved1;
  DWORD BatteryLifeTime;
  DWORD BatteryFullLifeTime;
  BYTE Reserved2;
  BYTE BackupBatteryFlag;
  BYTE BackupBatteryLifePercent;
  BYTE Reserved3;
  DWORD BackupBatteryLifeTime;
  DWORD BackupBatteryFullLifeTime;
  DWORD BatteryVoltage;  // millivolts
  DWORD BatteryCurrent;  // milliamperes; negative (two's complement) while discharging
  DWORD BatteryAverageCurrent;
  DWORD BatteryAverageInterval;  // milliseconds
  DWORD BatterymAHourConsumed;
  DWORD BatteryTemperature;    // tenths of a degree Celsius
  DWORD BackupBatteryVoltage;  // millivolts
  BYTE BatteryChemistry;
};
using PSYSTEM_POWER_STATUS_EX2 = SYSTEM_POWER_STATUS_EX2*;

// Fills the record; `update` TRUE asks the battery driver for a fresh reading first. Returns
// FALSE (ERROR_INVALID_PARAMETER) for a null record.
PPCAPI BOOL GetSystemPowerStatusEx(PSYSTEM_POWER_STATUS_EX status, BOOL update);
// Fills at most `length` bytes of the record and returns how many it filled; 0 for a null
// record or a length of 0 (ERROR_INVALID_PARAMETER).
PPCAPI DWORD GetSystemPowerStatusEx2(PSYSTEM_POWER_STATUS_EX2 status, DWORD length, BOOL update);
