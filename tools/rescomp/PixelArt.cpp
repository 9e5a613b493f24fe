/*
 * Turns pixel-art text into images of 0xAARRGGBB pixels, one line at a time. Both entry points end
 * in Reader::run, which hands a line to add_row while the current image still lacks rows and
 * otherwise takes it as a comment, a keyword or a palette entry. The palette has to be complete
 * before the first image, because rows are translated to colours as they are read. A mistake ends
 * the parse with a SourceError, so the caller gets the whole list of images or none.
 */
#include "PixelArt.h"

#include <array>
#include <fstream>
#include <optional>
#include <sstream>

namespace rescomp {

namespace {

// Bounds each side, so one image reserves at most 1024 * 1024 = 1048576 pixels.
constexpr int kMaxSide = 1024;

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::optional<int> parse_side(const std::string& text) {
  // At most five digits keep the value to 99999, so the int cannot overflow. Zero passes here;
  // start_image applies the real range.
  if (text.empty() || text.size() > 5) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// "#RRGGBB" as opaque 0xFFRRGGBB.
std::optional<std::uint32_t> parse_colour(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  std::uint32_t value = 0;
  for (std::size_t i = 1; i < 7; ++i) {
    const char c = text[i];
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    if (v < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(v);
  }
  // Alpha sits in the top byte: "#FF8000" accumulates to 0x00FF8000 and is returned as 0xFFFF8000.
  return 0xFF000000u | value;
}

// State of one parse. run moves the images out at its end, so a Reader serves a single text; file_
// is a reference, and its string must outlive the Reader.
class Reader {
 public:
  Reader(const std::string& file, PixelArtKind kind) : file_(file), kind_(kind) {}

  std::vector<PixelImage> run(const std::string& text) {
    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw)) {
      ++line_;
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      // Rows come before the skipping of blank lines and comments: inside an image, an empty line
      // or one starting with '#' is a faulty row and must not be ignored.
      if (rows_left_ > 0) {
        add_row(raw);
        continue;
      }
      const std::string line = trim(raw);
      if (line.empty() || line[0] == '#') continue;
      const auto w = words(line);
      // Only other white space (a form feed, a vertical tab): a blank line too.
      if (w.empty()) continue;
      if (w[0] == "palette") {
        if (w.size() != 1) fail("'palette' stands alone on its line");
        if (seen_palette_) fail("the palette is given twice");
        if (!images_.empty()) fail("the palette must come before the images");
        seen_palette_ = true;
        in_palette_ = true;
      } else if (w[0] == "image") {
        start_image(w);
      } else if (in_palette_) {
        add_colour(line, w);
      } else {
        fail("expected 'palette' or 'image W H', found '" + line + "'");
      }
    }
    // Rows still owed mean a truncated image: height 16 with rows_left_ at 13 reports 3 of 16
    // rows.
    if (rows_left_ > 0) {
      fail("the file ends after " + std::to_string(images_.back().height - rows_left_) +
           " of the image's " + std::to_string(images_.back().height) + " rows");
    }
    if (images_.empty()) fail("the file holds no image");
    // Known only once the text is read, when line_ has moved on to the last line, hence the line
    // number saved by start_image.
    if (kind_ == PixelArtKind::Bitmap && images_.size() != 1) {
      throw SourceError({file_, second_image_line_}, "a bitmap file holds exactly one image");
    }
    return std::move(images_);
  }

 private:
  [[noreturn]] void fail(const std::string& message) const {
    throw SourceError({file_, line_}, message);
  }

  void add_colour(const std::string& line, const std::vector<std::string>& w) {
    if (w.size() != 2 || w[0].size() != 1) {
      fail("a palette line is one character and a colour (#RRGGBB or none), found '" + line + "'");
    }
    // The cast keeps a byte above 0x7F from becoming a negative index, and the range check keeps
    // the index within palette_. '#' is excluded because run would take such a line for a comment.
    const unsigned char symbol = static_cast<unsigned char>(w[0][0]);
    if (symbol < 0x21 || symbol > 0x7E || symbol == '#') {
      fail("a palette character is printable ASCII other than blank and '#'");
    }
    if (palette_[symbol]) fail(std::string("'") + w[0] + "' is in the palette twice");
    if (w[1] == "none") {
      if (kind_ == PixelArtKind::Bitmap) {
        fail("a bitmap has no transparency; give '" + w[0] + "' a colour");
      }
      // A stored zero differs from the empty optional of an undefined character, so add_row
      // accepts it as a pixel.
      palette_[symbol] = 0x00000000u;
    } else {
      auto colour = parse_colour(w[1]);
      if (!colour) fail("'" + w[1] + "' is not a colour; write #RRGGBB or none");
      palette_[symbol] = *colour;
    }
  }

  void start_image(const std::vector<std::string>& w) {
    // Closes the palette: a colour line after this image's rows is reported as unexpected instead
    // of changing the palette between images.
    in_palette_ = false;
    if (!seen_palette_) fail("the palette must come before the images");
    if (w.size() != 3) fail("write the image's size as 'image WIDTH HEIGHT'");
    auto width = parse_side(w[1]);
    auto height = parse_side(w[2]);
    if (!width || !height || *width < 1 || *height < 1 || *width > kMaxSide || *height > kMaxSide) {
      fail("an image is 1 to " + std::to_string(kMaxSide) + " pixels wide and high");
    }
    for (const PixelImage& other : images_) {
      if (other.width == *width && other.height == *height) {
        fail("the file already has an image of " + w[1] + " x " + w[2]);
      }
    }
    // Tested before the push below, so a size of 1 means that this line starts the second image.
    if (images_.size() == 1) second_image_line_ = line_;
    PixelImage image;
    image.width = *width;
    image.height = *height;
    image.pixels.reserve(static_cast<std::size_t>(*width) * static_cast<std::size_t>(*height));
    images_.push_back(std::move(image));
    // Switches run to row mode: the next *height lines go to add_row, whatever they contain.
    rows_left_ = *height;
  }

  // Trailing blanks can go because a blank cannot be a palette character. Leading blanks stay and
  // count as pixels, so an indented row fails.
  void add_row(std::string row) {
    while (!row.empty() && (row.back() == ' ' || row.back() == '\t')) row.pop_back();
    PixelImage& image = images_.back();
    // Counts from 1: at height 16, rows_left_ 16 gives row 1 and rows_left_ 1 gives row 16.
    const int number = image.height - rows_left_ + 1;
    if (static_cast<int>(row.size()) != image.width) {
      fail("row " + std::to_string(number) + " of the " + std::to_string(image.width) + " x " +
           std::to_string(image.height) + " image has " + std::to_string(row.size()) +
           " pixels, expected " + std::to_string(image.width));
    }
    for (std::size_t x = 0; x < row.size(); ++x) {
      const auto symbol = static_cast<unsigned char>(row[x]);
      if (symbol >= palette_.size() || !palette_[symbol]) {
        fail(std::string("'") + row[x] + "' (row " + std::to_string(number) + ", column " +
             std::to_string(x + 1) + ") is not in the palette");
      }
      image.pixels.push_back(*palette_[symbol]);
    }
    --rows_left_;
  }

  const std::string& file_;
  PixelArtKind kind_;
  int line_ = 0;
  bool seen_palette_ = false;
  bool in_palette_ = false;
  // Indexed by ASCII code; an empty entry is a character the palette does not define.
  std::array<std::optional<std::uint32_t>, 128> palette_{};
  std::vector<PixelImage> images_;
  int rows_left_ = 0;
  int second_image_line_ = 0;
};

}  // namespace

std::vector<PixelImage> parse_pixel_art(const std::string& text, const std::string& file,
                                        PixelArtKind kind) {
  return Reader(file, kind).run(text);
}

std::vector<PixelImage> read_pixel_art(const std::string& path, PixelArtKind kind,
                                       const SourcePlace& referenced_from) {
  // Binary mode leaves line ends as they are in the file; run strips the '\r' of a CRLF pair
  // itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SourceError(referenced_from, "cannot read '" + path + "'");
  std::ostringstream text;
  text << in.rdbuf();
  return parse_pixel_art(text.str(), path, kind);
}

}  // namespace rescomp
