// The Bluetooth business card sender ("\Windows\BTBusinessCard.exe"): it looks for devices to
// send the owner's card to. The search itself belongs to the Bluetooth stack, which this
// handset does not simulate, so the window says so.
#include "apps/AppSupport.h"
#include "apps/ProgramMains.h"
#include "apps/SimpleProgram.h"

namespace ppc::apps {

namespace {

void paint(HDC dc, const RECT& client) {
  draw_lines(dc, client, client.top + 6,
             {u"Send your business card to:", u"", u"Searching for Bluetooth devices...",
              u"No devices found."});
}

constexpr SimpleProgram kBusinessCard{u"BTBusinessCard", u"Bluetooth Business Card", paint};

}  // namespace

DWORD run_business_card(const std::u16string&) { return run_simple_program(kBusinessCard); }

}  // namespace ppc::apps
