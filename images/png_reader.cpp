// The PNG reader.
//
// libpng does the decoding: it takes its bytes from the picture's byte
// reader and is asked for 8-bit red, green, blue and alpha whatever the file
// holds (palettes and their transparency chunk expanded, grey widened, 16-bit
// samples cut to their high byte, an opaque alpha added where the file has
// none). Rows of a plain file are handed to PlacePicture one at a time; an
// interlaced file is read whole first, libpng putting its seven passes
// together, since its first row is complete only after the last pass. The
// alpha is straight, and becomes the key as the framework premultiplies it.
//
// libpng reports an error by a long jump back to where the failing call was
// made. Each call into it is therefore made from a small function of its
// own that sets the jump point and answers false on an error: no C++ object
// with a destructor lives between the jump point and libpng, and the
// decoder that owns libpng's memory is freed by the caller on every path.
#include "images/png_reader.h"

#include <png.h>

#include <csetjmp>
#include <memory>
#include <new>

#include "images/picture_bytes.h"
#include "images/picture_sink.h"
#include "images/picture_source.h"
#include "platform/assert.h"

namespace quillion {
namespace {

constexpr size_t kRgbaBytes = 4;

[[noreturn]] void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

void ReadPngBytes(png_structp png, png_bytep out, size_t count) {
  auto* bytes = static_cast<PictureBytes*>(png_get_io_ptr(png));
  if (!bytes->Read(out, count)) png_error(png, "the file ends early");
}

// libpng's state for one read, freed on every path out of it.
class PngDecoder {
 public:
  explicit PngDecoder(PictureBytes& bytes) {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (png_ == nullptr) return;
    info_ = png_create_info_struct(png_);
    png_set_read_fn(png_, &bytes, ReadPngBytes);
    png_set_user_limits(png_, kLargestPictureSide, kLargestPictureSide);
  }
  ~PngDecoder() { png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr); }
  PngDecoder(const PngDecoder&) = delete;
  PngDecoder& operator=(const PngDecoder&) = delete;

  [[nodiscard]] bool created() const { return png_ != nullptr && info_ != nullptr; }
  [[nodiscard]] png_structp png() const { return png_; }
  [[nodiscard]] png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// Reads the chunks before the pixels and asks for 8-bit RGBA rows.
bool ReadHeader(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  (void)png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return true;
}

bool ReadPngRow(png_structp png, png_bytep row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_row(png, row, nullptr);
  return true;
}

bool ReadPngImage(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  return true;
}

class PngSource final : public PictureSource {
 public:
  PngSource(PictureBytes& bytes, png_structp png, int32_t width, int32_t height, bool interlaced)
      : PictureSource(bytes, width, height, nullptr), png_(png), interlaced_(interlaced) {}

  // Allocates the rows: one, or the whole picture when it is interlaced.
  [[nodiscard]] bool AllocateRows() {
    const size_t rows = interlaced_ ? static_cast<size_t>(height_) : 1;
    pixels_.reset(new (std::nothrow) png_byte[RowBytes() * rows]);
    return pixels_ != nullptr && Allocate();
  }
  bool ReadRow() override {
    if (failed_ || !ReadFileRow()) {
      failed_ = true;
      return false;
    }
    return PictureSource::ReadRow();
  }
  bool DecodePixel(SourcePixel& pixel) override {
    const png_byte* p = row_bytes_ + kRgbaBytes * static_cast<size_t>(x_++);
    pixel = MakeSourcePixel(p[0], p[1], p[2], 255u - p[3]);
    return true;
  }
  // Whether libpng gave up on the file (damage that is not a short file included).
  [[nodiscard]] bool failed() const { return failed_; }

 private:
  [[nodiscard]] size_t RowBytes() const { return static_cast<size_t>(width_) * kRgbaBytes; }

  bool ReadFileRow() {
    x_ = 0;
    if (rowsRead_ >= height_) return true;  // the base's loop reports the extra row
    if (!interlaced_) {
      row_bytes_ = pixels_.get();
      return ReadPngRow(png_, pixels_.get());
    }
    if (rowsRead_ == 0) {
      std::unique_ptr<png_bytep[]> rows(new (std::nothrow) png_bytep[static_cast<size_t>(height_)]);
      if (rows == nullptr) return false;
      for (int32_t y = 0; y < height_; ++y) rows[y] = pixels_.get() + RowBytes() * static_cast<size_t>(y);
      if (!ReadPngImage(png_, rows.get())) return false;
    }
    row_bytes_ = pixels_.get() + RowBytes() * static_cast<size_t>(rowsRead_);
    return true;
  }

  png_structp png_;
  bool interlaced_;
  bool failed_ = false;
  std::unique_ptr<png_byte[]> pixels_;
  const png_byte* row_bytes_ = nullptr;  // the current row
  int32_t x_ = 0;
};

}  // namespace

PictureResult ReadPng(PictureBytes& bytes, PictureTarget& target, int32_t mode) {
  PngDecoder decoder(bytes);
  if (!decoder.created() || !ReadHeader(decoder.png(), decoder.info())) return PICTURE_UNREADABLE;
  const png_uint_32 width = png_get_image_width(decoder.png(), decoder.info());
  const png_uint_32 height = png_get_image_height(decoder.png(), decoder.info());
  if (!PictureSideFits(width) || !PictureSideFits(height)) return PICTURE_UNREADABLE;
  // The transformations asked for always give four bytes a pixel.
  const size_t rowBytes = png_get_rowbytes(decoder.png(), decoder.info());
  QUILLION_ASSERT(rowBytes == width * kRgbaBytes);
  if (rowBytes != width * kRgbaBytes) return PICTURE_UNSUPPORTED;
  const bool interlaced = png_get_interlace_type(decoder.png(), decoder.info()) != PNG_INTERLACE_NONE;
  PngSource source(bytes, decoder.png(), static_cast<int32_t>(width), static_cast<int32_t>(height), interlaced);
  if (!source.AllocateRows()) return PICTURE_UNREADABLE;
  const PictureResult placed = PlacePicture(target, source, kTransparentBlack, mode);
  return source.failed() ? PICTURE_UNREADABLE : placed;
}

}  // namespace quillion
