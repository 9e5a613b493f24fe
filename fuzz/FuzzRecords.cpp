/*
 * Turns a fuzz input into registry values and the bytes of one shortcut file. Each record is
 * decoded from a byte cursor, its key and name are picked from a fixed table by remainder, and the
 * result is stored at once, so a later record for the same value replaces an earlier one. The same
 * table drives the clean-up between inputs, which is why a key added there is also deleted there.
 */
#include "FuzzRecords.h"

#include <algorithm>

#include "fs/FileSystemLevers.h"
#include "registry/Registry.h"
#include <string>
#include <vector>

namespace fuzz {
namespace {

using ppc::registry::Registry;
using ppc::registry::Root;

struct KeyEntry {
  Root root;
  std::u16string path;
  std::vector<const char16_t*> names;  // null: a shortcut slot, App<n>
};

// The order is part of the input format, since a byte picks an entry by remainder. There are 28
// entries, so byte 30 picks entry 2, the suite's P1 key. Inserting or moving an entry changes what
// saved inputs mean.
const std::vector<KeyEntry>& keys() {
  static const std::vector<KeyEntry> table = [] {
    const std::u16string suite = u"Software\\Kivo\\KivoPlus";
    std::vector<KeyEntry> t;
    t.push_back(
        {Root::CurrentUser,
         suite,
         {u"Settings", u"OPTION", u"ShowDate", u"fwdProfile", u"phnProfile", u"NoOfApp", u"appchg",
          u"Opr", u"Flags", u"BTRY", u"MEM", u"AVAIL", u"fwdinprogress", nullptr}});
    for (char16_t n = u'0'; n <= u'7'; ++n)
      t.push_back(
          {Root::CurrentUser,
           suite + u"\\P" + n,
           {u"Name", u"Sound", u"SYSVOL", u"PHNVOL", u"RINGTYPE", u"VIBRATE", u"CALLVIBRATE"}});
    for (char16_t n = u'0'; n <= u'7'; ++n)
      t.push_back(
          {Root::CurrentUser, suite + u"\\C" + n, {u"Name", u"ALL", u"NA", u"NOANS", u"BUSY"}});
    t.push_back({Root::CurrentUser, u"ControlPanel\\Owner", {u"Owner", u"Notes"}});
    t.push_back(
        {Root::CurrentUser, u"ControlPanel\\SoundCategories\\Ring", {u"InitVol", u"Directory"}});
    t.push_back({Root::CurrentUser, u"ControlPanel\\Sounds\\RingTone0", {u"Sound", u"Script"}});
    t.push_back({Root::LocalMachine, u"Software\\Microsoft\\Clock\\0", {u"AlarmFlags"}});
    t.push_back({Root::CurrentUser,
                 u"Software\\Microsoft\\MessengerService",
                 {u"PasswordMSN Messenger Service"}});
    t.push_back({Root::CurrentUser, u"MUI", {u"CurLang"}});
    t.push_back({Root::LocalMachine, u"SOFTWARE\\Microsoft\\Shell\\Rai\\:fuzz", {u"1"}});
    t.push_back({Root::LocalMachine, u"Explorer\\Database", {u"ContactsDatabase"}});
    t.push_back({Root::ClassesRoot, u".fzz", {u""}});
    t.push_back({Root::ClassesRoot, u"fzzfile\\DefaultIcon", {u""}});
    t.push_back({Root::CurrentUser, std::u16string(), {u""}});  // the shortcut file
    return t;
  }();
  return table;
}

// A cursor that does not run past the input: byte() gives 0 at the end and bytes() gives what is
// left. A record cut short is thus still a complete one, and `at_` stays at or below `size_`, so
// the subtraction cannot wrap.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool more() const { return at_ < size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::vector<std::uint8_t> bytes(std::size_t n) {
    n = std::min(n, size_ - at_);
    std::vector<std::uint8_t> out(data_ + at_, data_ + at_ + n);
    at_ += n;
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Digits are put in front, lowest first: 137 yields 7, 37, 137 and so "App137". The do loop makes
// slot 0 "App0".
std::u16string slot_name(unsigned slot) {
  std::u16string digits;
  do digits.insert(digits.begin(), static_cast<char16_t>(u'0' + slot % 10));
  while (slot /= 10);
  return u"App" + digits;
}

constexpr const char16_t* kShortcutPath = u"\\Windows\\Start Menu\\fuzz.lnk";

void store(ppc::kernel::Device& device, Input& in) {
  Registry& registry = device.registry();
  const auto& table = keys();
  const KeyEntry& key = table[in.byte() % table.size()];
  const char16_t* chosen = key.names[in.byte() % key.names.size()];
  const std::u16string name = chosen ? std::u16string(chosen) : slot_name(in.byte());
  const std::uint8_t kind = in.byte();
  DWORD type = 0;
  // Value 7 falls to the default and means deletion. Its length and data are still read below, so
  // that the next record starts in the right place.
  switch (kind & 7) {
    case 0: type = REG_SZ; break;
    case 1: type = REG_DWORD; break;
    case 2: type = REG_BINARY; break;
    case 3: type = REG_MULTI_SZ; break;
    case 4: type = REG_EXPAND_SZ; break;
    case 5: type = REG_NONE; break;
    case 6: type = in.byte(); break;
    default: break;
  }
  // Low byte first, then reduced: the bytes 0x00 0x05 make 1280, which becomes 179. Odd lengths
  // are possible, so a text value can end in half a character.
  std::size_t length = in.byte();
  length = (length | static_cast<std::size_t>(in.byte()) << 8) % 1101;
  std::vector<std::uint8_t> data;
  // Fills a long value from two input bytes: length 5 gives low, high, low, high, low.
  if (kind & 0x80) {
    const std::uint8_t low = in.byte(), high = in.byte();
    for (std::size_t i = 0; i < length; ++i) data.push_back(i % 2 ? high : low);
  } else {
    data = in.bytes(length);
  }
  // An empty path marks the shortcut file. The name and the value type were read but play no part
  // here.
  if (key.path.empty()) {
    if ((kind & 7) == 7)
      (void)ppc::fs::remove(device, kShortcutPath);
    else
      (void)ppc::fs::put_file(
          device, kShortcutPath,
          std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    return;
  }
  // The key is created even when the record deletes a value. A key that cannot be created drops
  // the record, and the registry's answer to the value itself is ignored, since a refusal is no
  // failure of the target.
  auto created = registry.create_key(Registry::root(key.root), key.path);
  if (!created.ok()) return;
  if ((kind & 7) == 7)
    (void)registry.delete_value(created->id, name);
  else
    (void)registry.set_value(created->id, name, type, data);
}

}  // namespace

void forget_values(ppc::kernel::Device& device) {
  Registry& registry = device.registry();
  (void)registry.delete_key(Registry::root(Root::CurrentUser), u"Software\\Kivo\\KivoPlus");
  // The shortcut entry is skipped because its empty path would stand for the root itself. Results
  // are ignored, as a key may well be absent.
  for (const KeyEntry& key : keys())
    if (!key.path.empty()) (void)registry.delete_key(Registry::root(key.root), key.path);
  (void)ppc::fs::remove(device, kShortcutPath);
}

void store_values(ppc::kernel::Device& device, const std::uint8_t* data, std::size_t size) {
  // Each record takes at least its first byte while input remains, so this loop ends.
  Input in(data, size);
  while (in.more()) store(device, in);
}

}  // namespace fuzz
