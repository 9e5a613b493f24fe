// The handset's two games, Solitaire and Jawbreaker, as the Start Menu's Games folder starts
// them. Each is a one-window program that shows its board as a picture and a line of text; the
// play itself is not simulated.
#include "apps/AppSupport.h"
#include "apps/ProgramMains.h"
#include "apps/SimpleProgram.h"

namespace ppc::apps {

namespace {

void paint_solitaire(HDC dc, const RECT& client) {
  draw_lines(dc, client, client.top + 6,
             {u"Solitaire", u"", u"Tap a card to turn it over.", u"Score: 0"});
}

void paint_jawbreaker(HDC dc, const RECT& client) {
  draw_lines(dc, client, client.top + 6,
             {u"Jawbreaker", u"", u"Tap two or more balls of one colour.", u"Score: 0"});
}

constexpr SimpleProgram kSolitaire{u"Solitaire", u"Solitaire", paint_solitaire};
constexpr SimpleProgram kJawbreaker{u"Jawbreaker", u"Jawbreaker", paint_jawbreaker};

}  // namespace

DWORD run_solitaire(const std::u16string&) { return run_simple_program(kSolitaire); }
DWORD run_jawbreaker(const std::u16string&) { return run_simple_program(kJawbreaker); }

}  // namespace ppc::apps
