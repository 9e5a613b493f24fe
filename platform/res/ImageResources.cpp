/*
 * Turns a module's stored icon and bitmap data into drawing objects. load_icon_images looks up an
 * icon's group, parses its list and decodes each image the list names, while load_bitmap goes from
 * one lookup straight to one decode. Both decoders share read_pixels, which checks the header and
 * the length before a pixel is stored. A failure gives up the whole result and leaves a text in
 * the optional error; the optional missing flag separates a resource that was not found from one
 * that is damaged.
 */
#include "res/ImageResources.h"

#include "res/ByteReader.h"
#include "res/ResourceLookup.h"

namespace ppc::res {

namespace {

// Gives the empty optional or null pointer that marks failure, so a reader can report and return
// in one statement. A null error just drops the text.
template <typename T>
T fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return T{};
}

// Width, height and the pixel words of an RT_ICON or RT_BITMAP resource.
bool read_pixels(std::span<const std::uint8_t> bytes, gdi::Size& size,
                 std::vector<std::uint32_t>& pixels, std::string& why) {
  ByteReader in(bytes);
  const std::uint32_t width = in.u32();
  const std::uint32_t height = in.u32();
  if (in.failed()) {
    why = "the image is shorter than its header";
    return false;
  }
  // Bounding both sides before they are multiplied keeps the count and the allocation below
  // limited by kMaxSide. An accepted image has at least one pixel.
  if (width == 0 || height == 0 || width > gdi::Bitmap::kMaxSide ||
      height > gdi::Bitmap::kMaxSide) {
    why = "the image's size " + std::to_string(width) + " x " + std::to_string(height) +
          " is out of range";
    return false;
  }
  const std::size_t count = static_cast<std::size_t>(width) * height;
  // The length must match exactly, neither short nor long: a 2 x 3 image has 6 pixels, so 24 bytes
  // after the 8-byte header. The subtraction cannot wrap, because both header words were read.
  if (bytes.size() - 8 != count * 4) {
    why = "the image holds " + std::to_string(bytes.size() - 8) + " bytes of pixels, expected " +
          std::to_string(count * 4);
    return false;
  }
  pixels.resize(count);
  for (auto& p : pixels) p = in.u32();
  size = {static_cast<int>(width), static_cast<int>(height)};
  return true;
}

}  // namespace

std::optional<std::vector<IconGroupEntry>> parse_icon_group(std::span<const std::uint8_t> bytes,
                                                            std::string* error) {
  using Result = std::optional<std::vector<IconGroupEntry>>;
  ByteReader in(bytes);
  const WORD reserved = in.u16();
  const WORD type = in.u16();
  const WORD count = in.u16();
  if (in.failed()) return fail<Result>(error, "icon group: shorter than its header");
  if (reserved != 0 || type != 1) return fail<Result>(error, "icon group: not an icon group");
  if (count == 0) return fail<Result>(error, "icon group: no images");
  std::vector<IconGroupEntry> entries;
  for (WORD i = 0; i < count; ++i) {
    IconGroupEntry entry;
    entry.width = in.u16();
    entry.height = in.u16();
    entry.image_id = in.u16();
    in.u16();  // reserved
    // Checked after the whole 8-byte entry, so a group that counts more images than it holds is
    // refused rather than returned in part.
    if (in.failed())
      return fail<Result>(error, "icon group: cut short at image " + std::to_string(i + 1));
    entries.push_back(entry);
  }
  return entries;
}

std::optional<gdi::IconImage> decode_icon_image(std::span<const std::uint8_t> bytes,
                                                std::string* error) {
  gdi::Size size;
  std::vector<std::uint32_t> pixels;
  std::string why;
  if (!read_pixels(bytes, size, pixels, why)) {
    return fail<std::optional<gdi::IconImage>>(error, "icon image: " + why);
  }
  return gdi::IconImage::from_argb(size, pixels, error);
}

std::shared_ptr<gdi::Bitmap> decode_bitmap(std::span<const std::uint8_t> bytes,
                                           std::string* error) {
  gdi::Size size;
  std::vector<std::uint32_t> pixels;
  std::string why;
  if (!read_pixels(bytes, size, pixels, why)) {
    return fail<std::shared_ptr<gdi::Bitmap>>(error, "bitmap: " + why);
  }
  gdi::Surface surface(size);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      // Only the low 24 bits go into the surface, so 0xFF102030 is stored as 0x102030; the icon
      // path passes the words on whole. Rows follow one another without padding: pixel (1, 2) of a
      // 4-wide image is word 9.
      surface.set_pixel(x, y, pixels[static_cast<std::size_t>(y) * size.width + x] & 0xFFFFFF);
    }
  }
  return std::make_shared<gdi::Bitmap>(std::move(surface));
}

std::optional<std::vector<gdi::IconImage>> load_icon_images(const kernel::Module& module, WORD id,
                                                            std::string* error, bool* missing) {
  using Result = std::optional<std::vector<gdi::IconImage>>;
  if (missing) *missing = false;
  const PpcResource* group = module.find_resource(PPC_RT_GROUP_ICON, id, 0);
  if (!group) {
    // Only an absent group counts as missing. An image the group lists but the module lacks leaves
    // the flag false, so LoadIconW reports invalid data.
    if (missing) *missing = true;
    return fail<Result>(error, "no icon " + std::to_string(id));
  }
  auto entries = parse_icon_group(bytes_of(*group), error);
  if (!entries) return std::nullopt;
  std::vector<gdi::IconImage> images;
  for (const IconGroupEntry& entry : *entries) {
    // An image in the group's own language is preferred; the module's general lookup is asked only
    // when there is none.
    const PpcResource* resource = find_exact(module, PPC_RT_ICON, entry.image_id, group->language);
    if (!resource) resource = module.find_resource(PPC_RT_ICON, entry.image_id, group->language);
    if (!resource) {
      return fail<Result>(error, "icon " + std::to_string(id) + " lists image " +
                                     std::to_string(entry.image_id) + ", which is missing");
    }
    auto image = decode_icon_image(bytes_of(*resource), error);
    if (!image) return std::nullopt;
    if (image->size().width != entry.width || image->size().height != entry.height) {
      return fail<Result>(error, "icon " + std::to_string(id) + ": image " +
                                     std::to_string(entry.image_id) +
                                     " is not the size its group says");
    }
    images.push_back(std::move(*image));
  }
  return images;
}

std::shared_ptr<gdi::Bitmap> load_bitmap(const kernel::Module& module, WORD id, std::string* error,
                                         bool* missing) {
  if (missing) *missing = false;
  const PpcResource* resource = module.find_resource(PPC_RT_BITMAP, id, 0);
  if (!resource) {
    if (missing) *missing = true;
    return fail<std::shared_ptr<gdi::Bitmap>>(error, "no bitmap " + std::to_string(id));
  }
  return decode_bitmap(bytes_of(*resource), error);
}

}  // namespace ppc::res
