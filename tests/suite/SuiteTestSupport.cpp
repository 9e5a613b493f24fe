/*
 * Lets a test run code inside a simulated program and arrange or check the registry around it.
 * run_as_program starts a process, loads the module whose handle the code under test reads from
 * the global instanceHandle, and returns once that process is done. The registry helpers work from
 * outside any process, under the current user's root: the setters create the key first and encode
 * their data through sz or dword, while the readers only open it.
 */
#include "SuiteTestSupport.h"

#include <gtest/gtest.h>

#include "Resident.h"
#include "support/TestDevice.h"

namespace suite_test {

using ppc::registry::Registry;
using ppc::registry::Root;

void run_as_program(ppc::kernel::Device& device, const std::function<void()>& body) {
  ppc::test::run_in_process(device, [&] {
    instanceHandle = LoadLibraryW(u"kivoplus.exe");
    EXPECT_NE(instanceHandle, nullptr) << "the kivoplus module is not installed";
    body();
    return DWORD{0};
  });
}

static ppc::registry::KeyId create(ppc::kernel::Device& device, const std::u16string& key) {
  auto created = device.registry().create_key(Registry::root(Root::CurrentUser), key);
  EXPECT_TRUE(created.ok());
  return created.value().id;
}

void set_string(ppc::kernel::Device& device, const std::u16string& key, const std::u16string& name,
                const std::u16string& text) {
  auto bytes = sz(text);
  EXPECT_TRUE(device.registry().set_value(create(device, key), name, REG_SZ, bytes).ok());
}

void set_dword(ppc::kernel::Device& device, const std::u16string& key, const std::u16string& name,
               DWORD value) {
  auto bytes = dword(value);
  EXPECT_TRUE(device.registry().set_value(create(device, key), name, REG_DWORD, bytes).ok());
}

std::vector<std::uint8_t> value_bytes(ppc::kernel::Device& device, const std::u16string& key,
                                      const std::u16string& name, DWORD* type) {
  // Opens rather than creates, so a check never adds the key it looks for. An empty result means a
  // missing key, a missing value or a value without data; type is written only when the value was
  // found.
  auto opened = device.registry().open_key(Registry::root(Root::CurrentUser), key);
  if (!opened.ok()) return {};
  auto value = device.registry().query_value(opened.value(), name);
  if (!value.ok()) return {};
  if (type) *type = value.value().type;
  return value.value().data;
}

bool key_exists(ppc::kernel::Device& device, const std::u16string& key) {
  return device.registry().open_key(Registry::root(Root::CurrentUser), key).ok();
}

void delete_key(ppc::kernel::Device& device, const std::u16string& key) {
  device.registry().delete_key(Registry::root(Root::CurrentUser), key);
}

// Low byte first, then two zero bytes: "ab" becomes 61 00 62 00 00 00, so n units take 2n + 2
// bytes.
std::vector<std::uint8_t> sz(const std::u16string& text) {
  std::vector<std::uint8_t> out;
  for (char16_t c : text) {
    out.push_back(static_cast<std::uint8_t>(c & 0xFF));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

// Little-endian: 0x12345678 becomes 78 56 34 12.
std::vector<std::uint8_t> dword(DWORD value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

}  // namespace suite_test
