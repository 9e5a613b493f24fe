// The resident program's one set of globals.
#include "Resident.h"

HINSTANCE instanceHandle = nullptr;
WCHAR mainClassName[32] = {};
WCHAR appTitle[64] = {};
// OnCreate sets this before the first icon is added, because icon records and posted requests use
// it as their target.
HWND mainWindow = nullptr;
HANDLE singleInstanceMutex = nullptr;

bool firstTick = true;
std::atomic<bool> phoneHooked{false};
std::atomic<bool> hookThreadStarted{false};
std::atomic<WNDPROC> phoneWindowProc{nullptr};
std::atomic<WNDPROC> phoneChildProc{nullptr};
std::atomic<HANDLE> lineThread{nullptr};
std::atomic<bool> divertInProgress{false};
std::atomic<bool> divertCancelled{false};
std::atomic<bool> networkAvailable{false};
// ShowNetworkError stores 255 here when the user declines to retry, and ChooseDivertProfile puts
// the earlier value back when there is no network.
std::atomic<int> currentDivertProfile{-1};
std::atomic<int> currentPhoneProfile{0};
std::atomic<bool> vibrateOnCallResponse{false};
HWND inboxDialog = nullptr;
HWND phoneSettingsDialog = nullptr;
std::atomic<HWND> messengerWindow{nullptr};
std::atomic<bool> messengerConnected{false};
std::atomic<bool> messengerSignInPending{false};
// Remembered by step 0 of MessengerSignInStep and brought to the front again once step 1 has
// confirmed the sign-in dialog.
HWND signInReturnWindow = nullptr;

std::atomic<HWND> hookedPhoneWindow{nullptr};
std::atomic<HWND> hookedPhoneChild{nullptr};
std::atomic<HWND> lastPhoneWindow{nullptr};
std::atomic<bool> forwardingPageConfirming{false};
std::atomic<bool> forwardQueryPending{true};
std::atomic<int> readyEventCount{0};
std::atomic<bool> inCall{false};
std::atomic<bool> messengerConnectedBeforeCall{false};
std::atomic<bool> vibrateArmed{false};
std::atomic<bool> callEndSeen{false};
std::atomic<int> childMessageCount{0};

std::atomic<bool> alarmSet{false};
std::atomic<int> batteryPercent{100};
std::atomic<bool> onExternalPower{false};
std::atomic<int> memoryFreePercent{100};
// Starts at 128 MB (128 * 1048576), so a memory tip shown before the first PollMemory reads
// 128.0M.
std::atomic<DWORD> availableBytes{134217728};
std::atomic<bool> cellularDataUp{false};
std::atomic<bool> callForwardActive{false};
