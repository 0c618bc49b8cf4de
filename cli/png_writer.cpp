#include "cli/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace quillion {
namespace {

// The libpng calls, kept apart from anything with a destructor because an
// error returns here through longjmp.
bool WriteRows(FILE* file, int32_t width, int32_t height, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

uint8_t StraightColour(uint8_t colour, uint8_t key) {
  if (key == 0) return 0;
  const uint32_t straight = (uint32_t{colour} * 255 + key / 2u) / key;
  return static_cast<uint8_t>(straight > 255 ? 255 : straight);
}

void PictureRgba(const DisplayPicture& picture, ColourForm form, std::vector<uint8_t>& bytes) {
  const int32_t width = picture.Width(), height = picture.Height();
  bytes.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  if (picture.Pixels() == nullptr) return;
  uint8_t* out = bytes.data();
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x, out += 4) {
      const uint32_t p = PictureAt(picture, x, y);
      const auto key = static_cast<uint8_t>(p >> 24);
      out[0] = static_cast<uint8_t>(p >> 16);  // red
      out[1] = static_cast<uint8_t>(p >> 8);   // green
      out[2] = static_cast<uint8_t>(p);        // blue
      out[3] = key;
      if (form == ColourForm::Straight) {
        for (int c = 0; c < 3; ++c) out[c] = StraightColour(out[c], key);
      }
    }
  }
}

bool WriteRgbaPng(const std::string& path, int32_t width, int32_t height, const uint8_t* rgba, std::string& reason) {
  if (rgba == nullptr || width <= 0 || height <= 0) {
    reason = "no picture to write";
    return false;
  }
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (size_t y = 0; y < rows.size(); ++y) {
    rows[y] = const_cast<png_bytep>(rgba + y * static_cast<size_t>(width) * 4);
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    reason = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  const bool written = WriteRows(file, width, height, rows.data());
  if (std::fclose(file) != 0 || !written) {
    reason = "cannot write " + path;
    std::remove(path.c_str());
    return false;
  }
  return true;
}

bool WritePicturePng(const std::string& path, const DisplayPicture& picture, std::string& reason) {
  if (picture.Pixels() == nullptr || picture.Width() <= 0 || picture.Height() <= 0) {
    reason = "no picture to write";
    return false;
  }
  std::vector<uint8_t> bytes;
  PictureRgba(picture, ColourForm::Straight, bytes);
  return WriteRgbaPng(path, picture.Width(), picture.Height(), bytes.data(), reason);
}

}  // namespace quillion
