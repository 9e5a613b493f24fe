/*
 * Converts surfaces to PNG bytes and back with libpng's simplified png_image interface, and wraps
 * both directions for files. Writing encodes fully in memory before touching the disk; reading
 * loads the whole file before decoding it. A failure puts its text in the caller's optional error
 * string and comes back as an empty optional or false.
 */
#include "gdi/Png.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace ppc::gdi {

namespace {

bool fail(std::string* error, std::string why) {
  // Callers may pass null when they do not want the text.
  if (error) *error = std::move(why);
  return false;
}

std::string libpng_message(const png_image& image, const char* fallback) {
  return image.message[0] ? std::string(image.message) : std::string(fallback);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encode_png(const Surface& surface, std::string* error) {
  if (surface.size().is_empty()) {
    fail(error, "cannot write an empty image");
    return std::nullopt;
  }
  // Rows are packed without padding, which matches the row stride of 0 passed to libpng below.
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(surface.width()) * surface.height() * 3);
  std::size_t k = 0;
  for (Rgb pixel : surface.pixels()) {
    rgb[k++] = static_cast<std::uint8_t>(red_of(pixel));
    rgb[k++] = static_cast<std::uint8_t>(green_of(pixel));
    rgb[k++] = static_cast<std::uint8_t>(blue_of(pixel));
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(surface.width());
  image.height = static_cast<png_uint_32>(surface.height());
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // With a null buffer libpng only reports the size needed; the second call does the writing and
  // sets `size` to the bytes used.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) {
    fail(error, libpng_message(image, "cannot encode the PNG image"));
    png_image_free(&image);
    return std::nullopt;
  }
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr)) {
    fail(error, libpng_message(image, "cannot encode the PNG image"));
    png_image_free(&image);
    return std::nullopt;
  }
  out.resize(size);
  return out;
}

std::optional<Surface> decode_png(std::span<const std::uint8_t> bytes, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    fail(error, libpng_message(image, "not a PNG image"));
    png_image_free(&image);
    return std::nullopt;
  }
  // Checked before the pixel buffer is allocated. The limit also ensures that width and height fit
  // the int casts below.
  if (image.width == 0 || image.height == 0 ||
      static_cast<long long>(image.width) * image.height > kMaxPngPixels) {
    fail(error, "PNG image size out of range");
    png_image_free(&image);
    return std::nullopt;
  }
  // Makes libpng convert whatever the file holds to four bytes a pixel.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    fail(error, libpng_message(image, "corrupt PNG image"));
    png_image_free(&image);
    return std::nullopt;
  }
  Surface surface(Size{static_cast<int>(image.width), static_cast<int>(image.height)});
  std::size_t k = 0;
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x, k += 4) {
      // Over black, each channel is just scaled by alpha: 200 at alpha 128 becomes 25600 / 255 =
      // 100.
      const int a = rgba[k + 3];
      surface.set_pixel(x, y,
                        make_rgb(rgba[k] * a / 255, rgba[k + 1] * a / 255, rgba[k + 2] * a / 255));
    }
  }
  return surface;
}

bool write_png(const Surface& surface, const std::filesystem::path& path, std::string* error) {
  // Encoding comes first, so a failure here leaves an existing file untouched.
  const auto bytes = encode_png(surface, error);
  if (!bytes) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return fail(error, "cannot create " + path.string());
  out.write(reinterpret_cast<const char*>(bytes->data()),
            static_cast<std::streamsize>(bytes->size()));
  // Closing flushes the buffered data, so a late write error shows in the check that follows.
  out.close();
  if (!out) return fail(error, "cannot write " + path.string());
  return true;
}

std::optional<Surface> read_png(const std::filesystem::path& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    fail(error, "cannot open " + path.string());
    return std::nullopt;
  }
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  if (in.bad()) {
    fail(error, "cannot read " + path.string());
    return std::nullopt;
  }
  auto surface = decode_png(bytes, error);
  // Puts the path before the message decode_png() has set.
  if (!surface && error) *error = path.string() + ": " + *error;
  return surface;
}

}  // namespace ppc::gdi
