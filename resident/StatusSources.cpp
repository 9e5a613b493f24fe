// The status sources each status tick polls.
// NOTE: the sources themselves (alarm, battery, memory, data connection, messenger password)
// come with the status sources; until then the values keep their start-up defaults.
#include "resident/MainHandlers.h"

void PollStatusSources() {}
bool MessengerPasswordStored() { return false; }
void HangUpDataConnection() {}
