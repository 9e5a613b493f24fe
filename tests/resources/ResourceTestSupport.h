// Helpers for the resource tests: a device whose registry carries the wanted user-interface
// language, and a way to run checks inside a simulated program that has loaded the resource
// test library (tests/modules/ResourceLibrary.rc).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <span>

#include "kernel/Device.h"
#include "modules/ResourceLibraryIds.h"
#include "ppc/kernel.h"
#include "ppc/resources.h"
#include "registry/Registry.h"
#include "support/TestDevice.h"

namespace ppc::test {

// HKCU\MUI CurLang as a REG_DWORD, or no value at all.
inline void set_ui_language(kernel::Device& device, std::optional<DWORD> language) {
  auto& registry = device.registry();
  auto key = registry.create_key(registry::Registry::root(registry::Root::CurrentUser), u"MUI");
  ASSERT_TRUE(key.ok()) << key.message();
  if (!language) {
    registry.delete_value(key->id, u"CurLang");
    return;
  }
  std::uint8_t bytes[4];
  std::memcpy(bytes, &*language, 4);
  ASSERT_TRUE(registry.set_value(key->id, u"CurLang", REG_DWORD, bytes).ok());
}

// Runs `body` in a new simulated process with the resource library loaded; `body` gets the
// library's instance handle. Assertions inside `body` report as usual.
inline void with_resource_library(kernel::Device& device, std::function<void(HINSTANCE)> body) {
  run_in_process(device, [&] {
    HINSTANCE library = LoadLibraryW(u"resources.dll");
    EXPECT_NE(library, nullptr) << "the resource test library did not load";
    if (library) body(library);
    return DWORD{0};
  });
}

}  // namespace ppc::test
