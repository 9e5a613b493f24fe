// The owner's business card: a vCard 2.1 file built from the owner information the platform
// keeps, sent by the infrared beaming program or, where the Bluetooth card program is
// installed, by either through a small menu.
#pragma once

#include <cstddef>

#include "ppc/types.h"

// The owner record's fields, each bounded to its width in the record and terminated.
struct OwnerInfo {
  WCHAR name[37];
  WCHAR company[37];
  WCHAR address[187];
  WCHAR telephone[26];
  WCHAR email[38];
  WCHAR notes[194];
};

// Reads "Owner" and "Notes" under HKEY_CURRENT_USER\ControlPanel\Owner afresh; a value that
// cannot be read counts as empty.
void ReadOwnerInfo(OwnerInfo& owner);

// Quoted-printable UTF-8 of `text` into `out` (at most `outSize` bytes with the terminator; the
// output is cut, never overrun, when it does not fit). A surrogate pair is one four-byte
// sequence; an unpaired half keeps its own three-byte form. Returns the length written.
std::size_t EncodeQuotedPrintableUtf8(const WCHAR* text, char* out, std::size_t outSize);

// The structured name family;given;middle; built from the owner's name.
void BuildCardName(const WCHAR* name, WCHAR* out, int outSize);

// The whole card as 8-bit text (lines joined by CR LF, none after the last), with the REV time
// given. Returns its length, 0 when it does not fit `outSize`.
std::size_t BuildVCard(const OwnerInfo& owner, const SYSTEMTIME& utc, char* out,
                       std::size_t outSize);

// Whether the owner name can be a file name in \Windows (no path separators or characters a
// file name cannot hold).
bool IsCardFileName(const WCHAR* name);

void ShowCardMenu(int x, int y);
void SendBusinessCardByIrDA();
