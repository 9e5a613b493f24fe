// Building and sending the owner's business card.
#include "contacts/BusinessCard.h"

#include <cstdio>
#include <cstring>

#include "Resident.h"
#include "ppc/codepages.h"
#include "ppc/dialogs.h"
#include "ppc/files.h"
#include "ppc/registry.h"
#include "resident/IconActions.h"

namespace {

// The last field, the e-mail address, starts at 566 and takes 37 two-byte units, ending exactly at
// 640.
constexpr int kOwnerRecordBytes = 640;
constexpr int kNotesBytes = 388;

// Copies one field of the owner record: at most `width` units from `offset`, stopping at the
// first terminator, and always terminated.
void CopyOwnerField(const BYTE* record, int offset, int width, WCHAR* out) {
  int i = 0;
  for (; i < width; ++i) {
    // Put together from single bytes, low byte first, so the offset needs no alignment: 41 00
    // gives 0x0041.
    const WCHAR unit = static_cast<WCHAR>(record[offset + 2 * i] | record[offset + 2 * i + 1] << 8);
    if (!unit) break;
    out[i] = unit;
  }
  // `out` needs room for `width` + 1 units, which is why a 36-unit name has a 37-unit array.
  out[i] = 0;
}

// Appends text to the card; false once it no longer fits.
struct CardWriter {
  char* out;
  std::size_t size;
  std::size_t length = 0;
  bool fits = true;

  void Add(const char* text) {
    const std::size_t n = std::strlen(text);
    // The extra 1 keeps room for the terminator. Once one piece is refused `fits` stays false, so
    // a later, shorter piece cannot be joined on after a gap.
    if (!fits || length + n + 1 > size) {
      fits = false;
      return;
    }
    std::memcpy(out + length, text, n);
    length += n;
    out[length] = 0;
  }
  void Line(const char* text) {
    if (length) Add("\r\n");
    Add(text);
  }
};

// Up to nine bytes a unit, and a pair's four bytes as twelve characters.
constexpr std::size_t kEncodedBytesPerUnit = 9;

void AddEncodedLine(CardWriter& card, const char* property, const WCHAR* value) {
  static_assert(sizeof(OwnerInfo::address) / sizeof(WCHAR) < 200);
  // The longest value passed in is the notes field with 193 units, at most 1737 bytes encoded,
  // within the 1801 here.
  char encoded[200 * kEncodedBytesPerUnit + 1];
  EncodeQuotedPrintableUtf8(value, encoded, sizeof encoded);
  card.Line(property);
  card.Add(encoded);
}

// The platform's default 8-bit form of a field, with room for a double-byte code page.
void AddNarrowLine(CardWriter& card, const char* property, const WCHAR* value, int units) {
  char narrow[2 * 40 + 1] = {};
  // A telephone number of 25 units gets 50 bytes and an e-mail address of 37 gets 74, both under
  // the 80 that fit beside the terminator.
  const int room = 2 * units < static_cast<int>(sizeof narrow) ? 2 * units : sizeof narrow - 1;
  const int written = WideCharToMultiByte(CP_ACP, 0, value, -1, narrow, room + 1, nullptr, nullptr);
  // A failed conversion leaves the value empty; the property name is still written.
  if (written <= 0) narrow[0] = 0;
  narrow[room] = 0;
  card.Line(property);
  card.Add(narrow);
}

// Adds at most `count` units and stops early at a terminator or when the buffer is full, cutting
// without notice. `length` carries the end of the text from one call to the next, so it must start
// at 0 for a new buffer.
void AppendUnit(WCHAR* out, int outSize, int& length, const WCHAR* text, int count) {
  for (int i = 0; i < count && text[i] && length < outSize - 1; ++i) out[length++] = text[i];
  out[length] = 0;
}

}  // namespace

void ReadOwnerInfo(OwnerInfo& owner) {
  // Cleared first, so a missing key leaves all fields empty.
  std::memset(&owner, 0, sizeof owner);
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"ControlPanel\\Owner", 0, 0, &key) != ERROR_SUCCESS) return;
  BYTE record[kOwnerRecordBytes] = {};
  DWORD size = sizeof record;
  DWORD type = 0;
  // A failed query may have touched the buffer, so it is wiped before the fields are read from it.
  if (RegQueryValueExW(key, u"Owner", nullptr, &type, record, &size) != ERROR_SUCCESS)
    std::memset(record, 0, sizeof record);
  // The fields lie end to end, each offset being the one before plus twice its width: 72 + 2 * 36
  // = 144, then 144 + 2 * 186 = 516, then 516 + 2 * 25 = 566.
  CopyOwnerField(record, 0, 36, owner.name);
  CopyOwnerField(record, 72, 36, owner.company);
  CopyOwnerField(record, 144, 186, owner.address);
  CopyOwnerField(record, 516, 25, owner.telephone);
  CopyOwnerField(record, 566, 37, owner.email);
  BYTE notes[kNotesBytes] = {};
  // The first query overwrote `size` with the length it found, so it is set again for this buffer.
  size = sizeof notes;
  if (RegQueryValueExW(key, u"Notes", nullptr, &type, notes, &size) != ERROR_SUCCESS)
    std::memset(notes, 0, sizeof notes);
  CopyOwnerField(notes, 0, 193, owner.notes);
  RegCloseKey(key);
}

std::size_t EncodeQuotedPrintableUtf8(const WCHAR* text, char* out, std::size_t outSize) {
  if (!outSize) return 0;
  std::size_t length = 0;
  out[0] = 0;
  // Adds a piece whole or not at all, so a cut never falls inside an escape.
  auto put = [&](const char* piece) {
    const std::size_t n = std::strlen(piece);
    if (length + n + 1 > outSize) return false;
    std::memcpy(out + length, piece, n + 1);
    length += n;
    return true;
  };
  auto put_bytes = [&](const unsigned char* bytes, int count) {
    // Four bytes of three characters each, plus the terminator. The sequence goes to `put` as one
    // piece, which keeps a character from being cut between its bytes.
    char piece[13] = {};
    for (int i = 0; i < count; ++i) std::snprintf(piece + 3 * i, 4, "=%02X", bytes[i]);
    return put(piece);
  };
  for (std::size_t i = 0; text && text[i]; ++i) {
    const unsigned unit = text[i];
    // Reading one ahead stays inside the text: at the last unit this is the terminator.
    const unsigned next = text[i + 1];
    bool ok = true;
    // "=" (0x3D) starts an escape and so must be escaped itself. Control characters are too: a
    // line break becomes =0D=0A and the value stays on one line of the card.
    if (unit < 0x20 || unit == 0x3D) {
      const unsigned char byte = static_cast<unsigned char>(unit);
      ok = put_bytes(&byte, 1);
    } else if (unit < 0x80) {
      const char piece[2] = {static_cast<char>(unit), 0};
      ok = put(piece);
    } else if (unit < 0x800) {
      // For U+00E9 the top bits give C3 and the low six A9, written as =C3=A9.
      const unsigned char bytes[2] = {static_cast<unsigned char>(0xC0 | unit >> 6),
                                      static_cast<unsigned char>(0x80 | (unit & 0x3F))};
      ok = put_bytes(bytes, 2);
    } else if (unit >= 0xD800 && unit < 0xDC00 && next >= 0xDC00 && next < 0xE000) {
      // The halves carry ten bits each: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600,
      // encoded as F0 9F 98 80.
      const unsigned code = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
      const unsigned char bytes[4] = {static_cast<unsigned char>(0xF0 | code >> 18),
                                      static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F)),
                                      static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F)),
                                      static_cast<unsigned char>(0x80 | (code & 0x3F))};
      ok = put_bytes(bytes, 4);
      // The low half has been used up with the high one.
      ++i;
    } else {
      // For U+20AC this gives E2 82 AC.
      const unsigned char bytes[3] = {static_cast<unsigned char>(0xE0 | unit >> 12),
                                      static_cast<unsigned char>(0x80 | ((unit >> 6) & 0x3F)),
                                      static_cast<unsigned char>(0x80 | (unit & 0x3F))};
      ok = put_bytes(bytes, 3);
    }
    // Stops at the first character that does not fit, so that a shorter one after it is not added
    // out of place.
    if (!ok) break;
  }
  return length;
}

// Each form holds three semicolons: "Ann" becomes "Ann;;;", "Ann Ray" becomes "Ray;Ann;;" and "Ann
// Lee Ray" becomes "Ray;Ann;Lee;". `out` must have room for at least the terminator.
void BuildCardName(const WCHAR* name, WCHAR* out, int outSize) {
  int length = 0;
  out[0] = 0;
  int size = 0;
  while (name[size]) ++size;
  int last = -1;
  for (int i = 0; i < size; ++i)
    if (name[i] == u' ') last = i;
  if (last < 0) {
    AppendUnit(out, outSize, length, name, size);
    AppendUnit(out, outSize, length, u";;;", 3);
    return;
  }
  // The family name after the last blank; before it, the given name up to the first blank and
  // the rest as the middle part.
  AppendUnit(out, outSize, length, name + last + 1, size - last - 1);
  AppendUnit(out, outSize, length, u";", 1);
  int first = -1;
  for (int i = 0; i < last; ++i)
    if (name[i] == u' ') {
      first = i;
      break;
    }
  if (first < 0) {
    AppendUnit(out, outSize, length, name, last);
    AppendUnit(out, outSize, length, u";;", 2);
  } else {
    AppendUnit(out, outSize, length, name, first);
    AppendUnit(out, outSize, length, u";", 1);
    AppendUnit(out, outSize, length, name + first + 1, last - first - 1);
    AppendUnit(out, outSize, length, u";", 1);
  }
}

std::size_t BuildVCard(const OwnerInfo& owner, const SYSTEMTIME& utc, char* out,
                       std::size_t outSize) {
  if (!outSize) return 0;
  out[0] = 0;
  CardWriter card{out, outSize};
  // Ample: at most 36 units of name and three semicolons are written.
  WCHAR name[3 * 37 + 4];
  BuildCardName(owner.name, name, sizeof name / sizeof name[0]);
  card.Line("BEGIN:VCARD");
  card.Line("VERSION:2.1");
  AddEncodedLine(card, "N;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:", name);
  AddEncodedLine(card, "FN;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:", name);
  // Optional properties are left out when empty; the name lines are written in any case.
  if (owner.company[0])
    AddEncodedLine(card, "ORG;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:", owner.company);
  if (owner.notes[0])
    AddEncodedLine(card, "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:", owner.notes);
  if (owner.telephone[0]) AddNarrowLine(card, "TEL;WORK;VOICE:", owner.telephone, 25);
  if (owner.address[0]) {
    AddEncodedLine(card, "ADR;WORK;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:;;", owner.address);
    // An address has seven parts separated by semicolons. Two before the text and four after it
    // put the whole address in the third part, the street.
    card.Add(";;;;");
  }
  if (owner.email[0]) AddNarrowLine(card, "EMAIL;PREF;INTERNET:", owner.email, 37);
  char rev[64];
  std::snprintf(rev, sizeof rev, "REV:%04d%02d%02dT%02d%02d%02dZ", utc.wYear, utc.wMonth, utc.wDay,
                utc.wHour, utc.wMinute, utc.wSecond);
  card.Line(rev);
  card.Line("END:VCARD");
  // A card that was cut is reported as 0, so a caller never takes part of one for the whole.
  return card.fits ? card.length : 0;
}

bool IsCardFileName(const WCHAR* name) {
  if (!name[0]) return false;
  for (int i = 0; name[i]; ++i) {
    const WCHAR c = name[i];
    if (c < 0x20 || c == u'\\' || c == u'/' || c == u':' || c == u'*' || c == u'?' || c == u'"' ||
        c == u'<' || c == u'>' || c == u'|')
      return false;
  }
  return true;
}

void SendBusinessCardByIrDA() {
  OwnerInfo owner;
  ReadOwnerInfo(owner);
  // Without a name there is neither a card nor a file name, so the owner settings are opened and
  // the user is asked to fill them in.
  if (!owner.name[0]) {
    StartProgram(u"\\Windows\\ctlpnl.exe", u"cplmain.cpl,2");
    Sleep(500);
    MessageBoxW(nullptr, u"Please enter owner information first.", appTitle,
                MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
    return;
  }
  // A name that is no file name would put the card somewhere else or nowhere: treat it as a
  // file that cannot be created.
  if (!IsCardFileName(owner.name)) return;
  WCHAR path[MAX_PATH];
  int length = 0;
  path[0] = 0;
  // At most 9 + 36 + 4 = 49 units, far below MAX_PATH, so nothing is cut.
  AppendUnit(path, MAX_PATH, length, u"\\Windows\\", 9);
  AppendUnit(path, MAX_PATH, length, owner.name, 36);
  AppendUnit(path, MAX_PATH, length, u".vcf", 4);
  // An earlier card under the same name is replaced.
  HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  SYSTEMTIME now;
  // UTC, as the Z at the end of the REV line says.
  GetSystemTime(&now);
  // At nine bytes a unit the longest fields come to about 4500 bytes, and the fixed text adds a
  // few hundred, so a full record fits.
  char card[8192];
  const std::size_t cardLength = BuildVCard(owner, now, card, sizeof card);
  DWORD written = 0;
  WriteFile(file, card, static_cast<DWORD>(cardLength), &written, nullptr);
  // Closed before the beaming program gets the path, so that no write handle is open when it reads
  // the file.
  CloseHandle(file);
  StartProgram(u"Beam", path);
}
