// A program whose answer depends on a global: if two processes shared the module's data, the
// second would see the first one's count.
#include "ppc/kernel.h"
#include "ppc/module.h"

namespace {

int starts = 0;

int CounterMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
  ++starts;
  // "sleep" keeps the process alive for a while so that two instances overlap.
  if (commandLine && commandLine[0] == u's') Sleep(1000);
  ++starts;
  return starts;  // 2 for a private copy of the globals
}

const PpcModuleInfo kInfo = {
    PPC_MODULE_ABI, u"counter.exe", CounterMain, nullptr, nullptr, 0, nullptr, 0};

}  // namespace

PPC_DEFINE_MODULE(kInfo)
