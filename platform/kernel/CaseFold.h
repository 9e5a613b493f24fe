// The device's case-insensitive comparison of names: registry keys and values, file names,
// window classes, program paths and kernel object names all compare equal when their
// simple Unicode case foldings are equal (one code unit to one code unit, so a name never
// changes length). The table covers the Basic Multilingual Plane's cased scripts in common use:
// Latin (ASCII, Latin-1, Extended-A/B, Extended Additional), Greek, Cyrillic, Armenian,
// Georgian, Cherokee, Glagolitic, Coptic, letterlike symbols, Roman numerals, circled and
// fullwidth letters. Supplementary-plane characters compare exactly.
#pragma once

#include <string>
#include <string_view>

namespace ppc::kernel {

char16_t fold_case(char16_t c);
std::u16string fold_case(std::u16string_view name);
bool equal_folded(std::u16string_view a, std::u16string_view b);

}  // namespace ppc::kernel
