/*
 * Encodes 8-bit RGBA pictures through libpng, pulling one row at a time from the caller's callback
 * into a single reused buffer. WritePng owns the libpng structs and that buffer, WriteRows makes
 * the encoding calls, and OnWrite passes the encoded bytes to the file. A failed write leaves its
 * error number in PngOutput and jumps back into WriteRows.
 */
#include "images/png_writer.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <vector>

namespace quillion {
namespace {

constexpr uint32_t kFullKey = 255;

struct PngOutput {
  EngineFile* file = nullptr;
  int32_t error = 0;  // the first failed write
};

void OnWrite(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<PngOutput*>(png_get_io_ptr(png));
  if (out->error == 0) out->error = FileWrite(*out->file, data, length);
  // png_error does not return: it goes through OnError to the setjmp in WriteRows, so no more rows
  // are requested.
  if (out->error != 0) png_error(png, "write failed");
}
void OnFlush(png_structp) {}
[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

// The libpng calls, kept apart from anything with a destructor, since an
// error leaves them by longjmp. False when libpng gave up.
bool WriteRows(png_structp png, png_infop info, int32_t width, int32_t height, const PngRowSource& nextRow,
               uint8_t* row) {
  // Has to precede the calls below, since OnError jumps here and setjmp then returns nonzero.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int32_t y = 0; y < height; ++y) {
    nextRow(row);
    png_write_row(png, row);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

uint8_t StraightColour(uint8_t colour, uint8_t key) {
  if (key == 0) return 0;
  // Adding half the key rounds to nearest: colour 64 with key 128 gives (16320 + 64) / 128 = 128.
  // A colour above its key would pass 255, hence the limit below.
  const uint32_t straight = (uint32_t{colour} * kFullKey + key / 2u) / key;
  return static_cast<uint8_t>(std::min(straight, kFullKey));
}

void StraightRgba(const uint32_t* pixels, int32_t width, uint8_t* rgba) {
  for (int32_t x = 0; x < width; ++x, rgba += 4) {
    const uint32_t p = pixels[x];
    const auto key = static_cast<uint8_t>(p >> 24);
    rgba[0] = StraightColour(static_cast<uint8_t>(p >> 16), key);
    rgba[1] = StraightColour(static_cast<uint8_t>(p >> 8), key);
    rgba[2] = StraightColour(static_cast<uint8_t>(p), key);
    rgba[3] = key;
  }
}

int32_t WritePng(EngineFile& file, int32_t width, int32_t height, const PngRowSource& nextRow) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (png == nullptr) return ENOMEM;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return ENOMEM;
  }
  PngOutput out{&file, 0};
  png_set_write_fn(png, &out, OnWrite, OnFlush);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
  const bool written = WriteRows(png, info, width, height, nextRow, row.data());
  png_destroy_write_struct(&png, &info);
  // A failed write also leaves written false, so its own number is checked before EIO can hide it.
  if (out.error != 0) return out.error;
  return written ? 0 : EIO;
}

}  // namespace quillion
