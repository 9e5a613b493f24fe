// How every resource function treats the instance handle and the resource handle: a null
// instance, one that names no loaded module (also one unloaded since), a module without
// resources, and a resource handle from another module.
#include <functional>
#include <string>

#include "resources/ResourceTestSupport.h"

namespace {

using ppc::test::make_device;
using ppc::test::run_in_process;
using ppc::test::with_resource_library;

struct Call {
  const char* name;
  // Calls the function on `instance`; true when it reports failure by its return value.
  std::function<bool(HINSTANCE)> fails;
};

const Call kCalls[] = {
    {"FindResourceW",
     [](HINSTANCE h) { return !FindResourceW(h, MAKEINTRESOURCE(kMenuCard), RT_MENU); }},
    {"LoadStringW",
     [](HINSTANCE h) {
       WCHAR buffer[16];
       return LoadStringW(h, kStringTitle, buffer, 16) == 0;
     }},
    {"LoadIconW", [](HINSTANCE h) { return !LoadIconW(h, MAKEINTRESOURCE(kIconMain)); }},
    {"LoadImageW",
     [](HINSTANCE h) { return !LoadImageW(h, MAKEINTRESOURCE(kIconMain), IMAGE_ICON, 16, 16, 0); }},
    {"LoadBitmapW", [](HINSTANCE h) { return !LoadBitmapW(h, MAKEINTRESOURCE(kBitmapDigits)); }},
};

TEST(ResourceHandles, NullAndDeadInstancesFailWithTheirErrors) {
  auto device = make_device();
  with_resource_library(*device, [&](HINSTANCE library) {
    // Every function works on the live library first, so the failures below mean something.
    for (const Call& call : kCalls) EXPECT_FALSE(call.fails(library)) << call.name;

    int local = 0;
    const HINSTANCE bogus = reinterpret_cast<HINSTANCE>(&local);
    for (const Call& call : kCalls) {
      SetLastError(0);
      EXPECT_TRUE(call.fails(nullptr)) << call.name;
      EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND) << call.name << " with NULL";
      SetLastError(0);
      EXPECT_TRUE(call.fails(bogus)) << call.name;
      EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << call.name << " with a bogus handle";
    }
  });
}

TEST(ResourceHandles, AnUnloadedLibraryIsNoLongerAnInstance) {
  auto device = make_device();
  run_in_process(*device, [] {
    HINSTANCE library = LoadLibraryW(u"resources.dll");
    EXPECT_NE(library, nullptr);
    FreeLibrary(library);
    for (const Call& call : kCalls) {
      SetLastError(0);
      EXPECT_TRUE(call.fails(library)) << call.name;
      EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << call.name;
    }
    return DWORD{0};
  });
}

TEST(ResourceHandles, AModuleWithoutResourcesHasNone) {
  auto device = make_device();
  run_in_process(*device, [] {
    HINSTANCE plain = LoadLibraryW(u"ordinals.dll");
    EXPECT_NE(plain, nullptr);
    for (const Call& call : kCalls) {
      SetLastError(0);
      EXPECT_TRUE(call.fails(plain)) << call.name;
      EXPECT_NE(GetLastError(), ERROR_INVALID_HANDLE) << call.name;
    }
    EXPECT_EQ(FindResourceW(plain, MAKEINTRESOURCE(kMenuCard), RT_MENU), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
    return DWORD{0};
  });
}

TEST(ResourceHandles, FindResourceReportsWhatIsMissing) {
  auto device = make_device();
  with_resource_library(*device, [&](HINSTANCE library) {
    EXPECT_EQ(FindResourceW(library, MAKEINTRESOURCE(kMenuCard), RT_ACCELERATOR), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
    EXPECT_EQ(FindResourceW(library, MAKEINTRESOURCE(999), RT_MENU), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(FindResourceW(library, u"CARD", RT_MENU), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    // The text forms of numbers name the same resources.
    EXPECT_EQ(FindResourceW(library, u"#125", u"#4"),
              FindResourceW(library, MAKEINTRESOURCE(kMenuCard), RT_MENU));
    EXPECT_EQ(FindResourceW(library, u"#0125x", RT_MENU), nullptr);
  });
}

TEST(ResourceHandles, AResourceHandleOnlyWorksWithItsOwnModule) {
  auto device = make_device();
  with_resource_library(*device, [&](HINSTANCE library) {
    HINSTANCE other = LoadLibraryW(u"ordinals.dll");
    ASSERT_NE(other, nullptr);
    HRSRC menu = FindResourceW(library, MAKEINTRESOURCE(kMenuCard), RT_MENU);
    ASSERT_NE(menu, nullptr);
    SetLastError(0);
    EXPECT_EQ(LoadResource(other, menu), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SizeofResource(other, menu), 0u);
    // A pointer into the middle of the library's table is no resource handle either.
    HRSRC skewed = reinterpret_cast<HRSRC>(reinterpret_cast<char*>(menu) + 1);
    EXPECT_EQ(LoadResource(library, skewed), nullptr);
    EXPECT_EQ(SizeofResource(library, skewed), 0u);
  });
}

}  // namespace
