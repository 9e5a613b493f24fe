// Icon and bitmap resources as drawing objects: reads the RT_GROUP_ICON, RT_ICON and RT_BITMAP
// layouts of ppc/resources.h and builds gdi icon images and bitmaps from them. Every reader
// checks sizes against the data, so a damaged resource gives an error, never a read past it.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gdi/Bitmap.h"
#include "gdi/Icon.h"
#include "kernel/Module.h"

namespace ppc::res {

struct IconGroupEntry {
  int width = 0;
  int height = 0;
  WORD image_id = 0;  // the RT_ICON resource holding the image
};

std::optional<std::vector<IconGroupEntry>> parse_icon_group(std::span<const std::uint8_t> bytes,
                                                            std::string* error = nullptr);
std::optional<gdi::IconImage> decode_icon_image(std::span<const std::uint8_t> bytes,
                                                std::string* error = nullptr);
std::shared_ptr<gdi::Bitmap> decode_bitmap(std::span<const std::uint8_t> bytes,
                                           std::string* error = nullptr);

// The images of icon `id` of the module, in the order its group lists them. Null with `error`
// set when the icon is missing (`missing` then true) or damaged.
std::optional<std::vector<gdi::IconImage>> load_icon_images(const kernel::Module& module, WORD id,
                                                            std::string* error, bool* missing);
std::shared_ptr<gdi::Bitmap> load_bitmap(const kernel::Module& module, WORD id, std::string* error,
                                         bool* missing);

}  // namespace ppc::res
