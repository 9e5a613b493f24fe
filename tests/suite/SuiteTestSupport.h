// Running the resident program's functions one by one: each test body runs on a simulated
// thread of a fresh device, with the program's resources reachable through instanceHandle.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kernel/Device.h"
#include "registry/Registry.h"

namespace suite_test {

// Runs `body` in a process of `device` with instanceHandle set to the kivoplus module.
void run_as_program(ppc::kernel::Device& device, const std::function<void()>& body);

// Direct registry access for arranging and checking, from the driver side.
void set_string(ppc::kernel::Device& device, const std::u16string& key, const std::u16string& name,
                const std::u16string& text);
void set_dword(ppc::kernel::Device& device, const std::u16string& key, const std::u16string& name,
               DWORD value);
// The raw bytes of a value; empty with `found` false when missing.
std::vector<std::uint8_t> value_bytes(ppc::kernel::Device& device, const std::u16string& key,
                                      const std::u16string& name, DWORD* type = nullptr);
bool key_exists(ppc::kernel::Device& device, const std::u16string& key);
void delete_key(ppc::kernel::Device& device, const std::u16string& key);
// UTF-16LE bytes of a string with its terminator, as the suite stores strings.
std::vector<std::uint8_t> sz(const std::u16string& text);
std::vector<std::uint8_t> dword(DWORD value);

}  // namespace suite_test
