// What the JPEG reader refuses, beside the reference-made fixtures
// (tests/images/fixture_test.cpp).
#include <gtest/gtest.h>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <cstdlib>

#include "images/jpeg_reader.h"
#include "images/picture_bytes.h"
#include "images/picture_test_support.h"

namespace quillion::testing {
namespace {

// A small JPEG of four-component (CMYK) colour, as print software writes.
std::vector<uint8_t> CmykJpeg() {
  jpeg_compress_struct c{};
  jpeg_error_mgr errors{};
  c.err = jpeg_std_error(&errors);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = 4;
  c.image_height = 2;
  c.input_components = 4;
  c.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, TRUE);
  JSAMPLE row[16] = {0, 255, 255, 0, 255, 0, 255, 0, 255, 255, 0, 0, 0, 0, 0, 255};
  for (int y = 0; y < 2; ++y) {
    JSAMPROW rows[1] = {row};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<uint8_t> file(out, out + size);
  jpeg_destroy_compress(&c);
  std::free(out);
  return file;
}

TEST(JpegReader, RefusesWhatItDoesNotDecode) {
  std::vector<uint8_t> precision = FixtureFile("jpeg_444_7x5.JPEG");
  // The frame header's precision byte: 12-bit samples are not read.
  for (size_t i = 0; i + 4 < precision.size(); ++i) {
    if (precision[i] == 0xFF && precision[i + 1] == 0xC0) {
      precision[i + 4] = 12;
      break;
    }
  }
  // Cut inside the scan, after every table: the library reads the header and
  // starts, then finds the end of the file between rows.
  std::vector<uint8_t> cut = FixtureFile("jpeg_colour_16x9.jpg");
  for (size_t i = 0; i + 1 < cut.size(); ++i) {
    if (cut[i] == 0xFF && cut[i + 1] == 0xDA) {
      cut.resize(i + 20);
      break;
    }
  }
  ExpectResults(
      {
          {"CMYK", CmykJpeg(), PICTURE_UNSUPPORTED},
          {"12-bit samples", precision, PICTURE_UNREADABLE},
          {"start of image only", {0xFF, 0xD8}, PICTURE_UNREADABLE},
          {"scan cut short", cut, PICTURE_UNREADABLE},
      },
      ReadJpeg);
}

}  // namespace
}  // namespace quillion::testing
