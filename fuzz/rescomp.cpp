// The resource compiler's reader: resource source text (with the headers and pixel art of the
// test modules' folder within reach), and pixel-art text by itself. A source either fails with
// a "file:line: error:" message or compiles, and every resource it compiles to is one the
// platform's resource reader takes.
#include <cstdint>
#include <span>
#include <string>

#include "CppWriter.h"
#include "Encoder.h"
#include "Error.h"
#include "FuzzCheck.h"
#include "Parser.h"
#include "PixelArt.h"
#include "ppc/resources.h"
#include "res/DialogTemplate.h"
#include "res/ImageResources.h"
#include "res/MenuTemplate.h"

namespace {

// Views the resource's bytes without copying them and picks the reader by type, so the resource
// must stay alive and unchanged during the call.
void check_resource(const rescomp::CompiledResource& resource) {
  const std::span<const std::uint8_t> bytes(resource.bytes);
  std::string error;
  switch (resource.type) {
    case PPC_RT_MENU:
      FUZZ_CHECK(ppc::res::parse_menu_template(bytes, &error), "a compiled menu reads back");
      break;
    case PPC_RT_DIALOG:
      FUZZ_CHECK(ppc::res::parse_dialog_template(bytes, &error), "a compiled dialog reads back");
      break;
    case PPC_RT_GROUP_ICON:
      FUZZ_CHECK(ppc::res::parse_icon_group(bytes, &error), "a compiled icon group reads back");
      break;
    case PPC_RT_ICON:
      FUZZ_CHECK(ppc::res::decode_icon_image(bytes, &error), "a compiled icon image reads back");
      break;
    case PPC_RT_BITMAP:
      FUZZ_CHECK(ppc::res::decode_bitmap(bytes, &error) != nullptr, "a compiled bitmap reads back");
      break;
    // No reader is called for strings: an even byte count is the whole test, so an empty string
    // passes and 7 bytes fail.
    case PPC_RT_STRING: FUZZ_CHECK(bytes.size() % 2 == 0, "a string is whole units"); break;
    // A kind newly added to the encoder fails here until it gets a case of its own above.
    default: FUZZ_CHECK(false, "the compiler makes only the kinds it knows");
  }
}

// The marker may stand anywhere in the message; the file name and line number before it are not
// compared.
void check_error(const rescomp::SourceError& error) {
  FUZZ_CHECK(std::string(error.what()).find(": error: ") != std::string::npos,
             "an error reads file:line: error: ...");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte selects the mode, so an empty input has none; returning here also keeps size -
  // 1 from wrapping around.
  if (size == 0) return 0;
  // The explicit length keeps NUL bytes inside the text, and a one-byte input gives an empty text.
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The two literals are joined at compile time, so FUZZ_RESOURCE_FOLDER must expand to a string
  // literal.
  const std::string source = FUZZ_RESOURCE_FOLDER "/fuzz.rc";
  // Remainder 0 compiles a script, 1 reads an icon and 2 a bitmap: a first byte of 7 gives 1, an
  // icon.
  switch (data[0] % 3) {
    case 0:
      // Only SourceError counts as a proper refusal. An exception of another type, from parsing,
      // encoding or writing, leaves the function uncaught.
      try {
        const rescomp::Script script = rescomp::parse_script_text(text, source, {});
        const auto resources = rescomp::encode(script);
        for (const auto& resource : resources) check_resource(resource);
        (void)rescomp::write_cpp(resources, "fuzz_module", "fuzz.rc");
      } catch (const rescomp::SourceError& error) {
        check_error(error);
      }
      break;
    default: {
      const auto kind =
          data[0] % 3 == 1 ? rescomp::PixelArtKind::Icon : rescomp::PixelArtKind::Bitmap;
      try {
        const auto images = rescomp::parse_pixel_art(text, "fuzz.icon", kind);
        FUZZ_CHECK(!images.empty(), "a pixel-art file holds an image");
        for (const auto& image : images) {
          FUZZ_CHECK(image.width > 0 && image.height > 0, "an image has a size");
          // Both sides are widened before the multiplication so the product is not computed in the
          // narrower type; the size check above has already ruled out negative values.
          FUZZ_CHECK(image.pixels.size() == static_cast<std::size_t>(image.width) *
                                                static_cast<std::size_t>(image.height),
                     "an image holds every pixel");
        }
        // An icon file may hold several images, while a bitmap file must give exactly one.
        if (kind == rescomp::PixelArtKind::Bitmap) FUZZ_CHECK(images.size() == 1, "one bitmap");
      } catch (const rescomp::SourceError& error) {
        check_error(error);
      }
      break;
    }
  }
  return 0;
}
