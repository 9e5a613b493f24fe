// Icons of files: ExtractIconExW on the simulated programs' files, on a module and on a
// resource library, and SHGetFileInfoW for programs, folders and documents.
#include <gtest/gtest.h>

#include "gdi/Gdi.h"
#include "kernel/Text.h"
#include "ppc/files.h"
#include "ppc/registry.h"
#include "ppc/shellapi.h"
#include "support/TestDevice.h"

namespace {

using ppc::kernel::Device;

// The defaults stand for a handle that names no icon: width 0 and no id match none of the expected
// values, so a bad handle fails a comparison instead of being dereferenced.
struct Picture {
  int width = 0;
  std::optional<WORD> id;
};

// What an icon handle of the calling program holds: its size and the resource it came from.
Picture picture(Device& device, HICON icon) {
  auto found = device.gdi().find_icon(icon);
  if (!found) return {};
  return {found->primary().size().width, found->resource_id()};
}

}  // namespace

TEST(FileIcons, EachSimulatedProgramFileHasALargeAndASmallIcon) {
  auto device = ppc::test::make_device();
  ppc::test::run_in_process(*device, [&] {
    struct Case {
      const char16_t* file;
      WORD id;
    };
    // Calc.exe and WMPLAYER.EXE also show that a file is found whatever the case of its name.
    for (const Case& c : {Case{u"\\Windows\\fexplore.exe", 1}, Case{u"\\Windows\\Calc.exe", 2},
                          Case{u"\\Windows\\notes.exe", 3}, Case{u"\\Windows\\cprog.exe", 5},
                          Case{u"\\Windows\\ctlpnl.exe", 6}, Case{u"\\windows\\WMPLAYER.EXE", 8}}) {
      HICON large = nullptr, small = nullptr;
      // The count is 1 although two handles come back: the large and the small picture at one
      // position are one icon.
      EXPECT_EQ(ExtractIconExW(c.file, 0, &large, &small, 1), 1u) << ppc::kernel::to_utf8(c.file);
      const Picture l = picture(*device, large), s = picture(*device, small);
      EXPECT_EQ(l.width, 32);
      EXPECT_EQ(s.width, 16);
      EXPECT_EQ(s.id, std::optional<WORD>(c.id));
      // Extracted icons belong to the caller, which has to destroy both sizes.
      DestroyIcon(large);
      DestroyIcon(small);
    }
    return DWORD{0};
  });
}

TEST(FileIcons, PositionsResourceIdsCountsAndMissingFiles) {
  auto device = ppc::test::make_device();
  // Taken before the program runs and compared after it, so the extractions, including the calls
  // that fail, must leave no GDI object behind.
  const std::size_t before = device->gdi().object_count();
  ppc::test::run_in_process(*device, [&] {
    // The outlook library: three pictures, found by position or by resource id.
    EXPECT_EQ(ExtractIconExW(u"\\Windows\\outres.dll", -1, nullptr, nullptr, 0), 3u);
    // Three icons are asked for from position 1 of a library that has three, so only positions 1
    // and 2 are left: the count is 2 and the last slot stays null.
    HICON small[3] = {};
    EXPECT_EQ(ExtractIconExW(u"\\Windows\\outres.dll", 1, nullptr, small, 3), 2u);
    EXPECT_EQ(picture(*device, small[0]).id, std::optional<WORD>(10001));
    EXPECT_EQ(picture(*device, small[1]).id, std::optional<WORD>(10002));
    EXPECT_EQ(small[2], nullptr);
    DestroyIcon(small[0]);
    DestroyIcon(small[1]);
    HICON one = nullptr;
    // A negative index is a resource id, here 10002; -1 is the exception, which asks for the
    // count.
    EXPECT_EQ(ExtractIconExW(u"\\windows\\outres.dll", -10002, nullptr, &one, 1), 1u);
    EXPECT_EQ(picture(*device, one).id, std::optional<WORD>(10002));
    DestroyIcon(one);
    // Cleared so that the null check further down can show that none of the refused calls before
    // it wrote a handle.
    one = nullptr;
    // The library has no icon with id 5, and its last position is 2, so 3 is just past the end.
    EXPECT_EQ(ExtractIconExW(u"\\Windows\\outres.dll", -5, nullptr, &one, 1), 0u);
    EXPECT_EQ(ExtractIconExW(u"\\Windows\\outres.dll", 3, nullptr, &one, 1), 0u);
    // A file without icons, a missing file, a folder.
    EXPECT_EQ(ExtractIconExW(u"\\My Documents\\Welcome.txt", -1, nullptr, nullptr, 0), 0u);
    EXPECT_EQ(ExtractIconExW(u"\\Windows\\nothing.exe", 0, nullptr, &one, 1), 0u);
    EXPECT_EQ(ExtractIconExW(u"\\Windows", 0, nullptr, &one, 1), 0u);
    EXPECT_EQ(one, nullptr);
    EXPECT_EQ(ExtractIconExW(nullptr, 0, nullptr, &one, 1), 0u);
    return DWORD{0};
  });
  EXPECT_EQ(device->gdi().object_count(), before);
}

TEST(FileIcons, AModuleCarriesTheIconsOfItsResources) {
  auto device = ppc::test::make_device();
  ppc::test::run_in_process(*device, [&] {
    // The resident program: its icons in the order of their ids, the main picture first.
    EXPECT_GE(ExtractIconExW(u"\\Windows\\kivoplus.exe", -1, nullptr, nullptr, 0), 20u);
    HICON large = nullptr, small = nullptr;
    EXPECT_EQ(ExtractIconExW(u"\\Windows\\kivoplus.exe", 0, &large, &small, 1), 1u);
    EXPECT_EQ(picture(*device, small).id, std::optional<WORD>(101));
    EXPECT_EQ(picture(*device, large).width, 32);
    DestroyIcon(large);
    DestroyIcon(small);
    HICON bell = nullptr;
    // Selects by id 104, so the result does not depend on where the icon stands in the order.
    EXPECT_EQ(ExtractIconExW(u"\\Windows\\kivoplus.exe", -104, nullptr, &bell, 1), 1u);
    EXPECT_EQ(picture(*device, bell).id, std::optional<WORD>(104));
    DestroyIcon(bell);
    return DWORD{0};
  });
}

TEST(FileIcons, TheShellShowsProgramsFoldersAndDocuments) {
  auto device = ppc::test::make_device();
  ppc::test::run_in_process(*device, [&] {
    SHFILEINFO info = {};
    // SHGFI_SMALLICON selects the 16-pixel picture; id 2 is the one ExtractIconExW finds in the
    // same file.
    EXPECT_NE(SHGetFileInfoW(u"\\Windows\\calc.exe", 0, &info, sizeof info,
                             SHGFI_ICON | SHGFI_SMALLICON | SHGFI_DISPLAYNAME | SHGFI_TYPENAME),
              0u);
    EXPECT_EQ(picture(*device, info.hIcon).id, std::optional<WORD>(2));
    EXPECT_EQ(picture(*device, info.hIcon).width, 16);
    EXPECT_EQ(std::u16string(info.szDisplayName), u"calc.exe");
    EXPECT_EQ(std::u16string(info.szTypeName), u"Application");
    DestroyIcon(info.hIcon);

    // The structure is cleared between calls because the flags decide which fields are filled, and
    // an old icon handle or type name could otherwise pass for a new answer.
    info = {};
    EXPECT_NE(SHGetFileInfoW(u"\\My Documents", 0, &info, sizeof info,
                             SHGFI_ICON | SHGFI_TYPENAME | SHGFI_ATTRIBUTES),
              0u);
    EXPECT_EQ(picture(*device, info.hIcon).id, std::optional<WORD>(100));
    // Without SHGFI_SMALLICON the icon is the large one.
    EXPECT_EQ(picture(*device, info.hIcon).width, 32);
    EXPECT_EQ(std::u16string(info.szTypeName), u"Folder");
    EXPECT_TRUE(info.dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
    DestroyIcon(info.hIcon);

    // A document of an unregistered type gets the plain document; a registered type its
    // "DefaultIcon".
    info = {};
    EXPECT_NE(SHGetFileInfoW(u"\\My Documents\\Welcome.txt", 0, &info, sizeof info, SHGFI_ICON),
              0u);
    EXPECT_TRUE(picture(*device, info.hIcon).id);
    DestroyIcon(info.hIcon);
    HKEY key = nullptr;
    DWORD disposition = 0;
    RegCreateKeyExW(HKEY_CLASSES_ROOT, u".kvp", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    &disposition);
    // The default value of the extension's key names its class. The size is in bytes and includes
    // the terminator: seven characters and a zero, two bytes each, make 16.
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(u"kvpfile"), 16);
    RegCloseKey(key);
    RegCreateKeyExW(HKEY_CLASSES_ROOT, u"kvpfile\\DefaultIcon", 0, nullptr, 0, KEY_ALL_ACCESS,
                    nullptr, &key, &disposition);
    // The negative number after the comma is a resource id, as with ExtractIconExW.
    const char16_t value[] = u"\\Windows\\outres.dll,-10001";
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof value);
    RegCloseKey(key);
    // The file has to exist, since SHGetFileInfoW is called without SHGFI_USEFILEATTRIBUTES.
    HANDLE file = CreateFileW(u"\\My Documents\\plan.kvp", GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    CloseHandle(file);
    info = {};
    EXPECT_NE(SHGetFileInfoW(u"\\My Documents\\plan.kvp", 0, &info, sizeof info,
                             SHGFI_ICON | SHGFI_SMALLICON | SHGFI_TYPENAME),
              0u);
    // The lookup goes from .kvp to kvpfile, from its DefaultIcon to outres.dll and there to id
    // 10001. The class was given no description, so the type name falls back to the class name.
    EXPECT_EQ(picture(*device, info.hIcon).id, std::optional<WORD>(10001));
    EXPECT_EQ(std::u16string(info.szTypeName), u"kvpfile");
    DestroyIcon(info.hIcon);

    EXPECT_EQ(SHGetFileInfoW(u"\\No Such File", 0, &info, sizeof info, SHGFI_ICON), 0u);
    // The folder exists; the size of 4 is what gets refused, being smaller than the structure.
    EXPECT_EQ(SHGetFileInfoW(u"\\Windows", 0, &info, 4, SHGFI_ICON), 0u);
    return DWORD{0};
  });
}

TEST(FileIcons, EveryPlatformProgramFileHasIcons) {
  auto device = ppc::test::make_device();
  ppc::test::run_in_process(*device, [&] {
    // Counting with -1 creates no handles, so there is nothing to destroy.
    for (const char16_t* path :
         {u"\\Windows\\shell32.exe", u"\\Windows\\explorer.exe", u"\\Windows\\ctlpnl.exe",
          u"\\Windows\\fexplore.exe", u"\\Windows\\calc.exe", u"\\Windows\\notes.exe",
          u"\\Windows\\BTBusinessCard.exe", u"\\Windows\\cprog.exe", u"\\Windows\\wmplayer.exe",
          u"\\Windows\\Beam.exe", u"\\Windows\\poutlook.exe", u"\\Windows\\tmail.exe"})
      EXPECT_GE(ExtractIconExW(path, -1, nullptr, nullptr, 0), 1u) << ppc::kernel::to_utf8(path);
    return DWORD{0};
  });
}
