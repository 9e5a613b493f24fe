// PNG files of surfaces (libpng): screenshots and the reference images tests compare with.
// Written images are 8-bit RGB. Reading accepts any PNG libpng reads; transparency is removed
// by laying the image over black. Every failure is reported through `error`, never as success.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gdi/Surface.h"

namespace ppc::gdi {

// Images with more pixels are refused when read, as a sign of a corrupt or hostile file.
constexpr long long kMaxPngPixels = 64LL * 1024 * 1024;

std::optional<std::vector<std::uint8_t>> encode_png(const Surface& surface,
                                                    std::string* error = nullptr);
std::optional<Surface> decode_png(std::span<const std::uint8_t> bytes,
                                  std::string* error = nullptr);

bool write_png(const Surface& surface, const std::filesystem::path& path,
               std::string* error = nullptr);
std::optional<Surface> read_png(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace ppc::gdi
