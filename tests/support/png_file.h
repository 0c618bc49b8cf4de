// Reading a PNG file as 8-bit RGBA, top row first, for tests that look at
// the pictures Quillion writes.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quillion::testing {

struct RgbaImage {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// False when the file is missing or not a PNG.
inline bool ReadPng(const std::string& path, RgbaImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  png.format = PNG_FORMAT_RGBA;
  image.width = png.width;
  image.height = png.height;
  image.rgba.resize(PNG_IMAGE_SIZE(png));
  const bool ok = png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) != 0;
  png_image_free(&png);
  return ok;
}

}  // namespace quillion::testing
