// Streams written by other encoders (tests/data/images_codecs, made by
// scripts/make-codec-fixtures) decoded a row at a time, as the picture
// readers will read them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "images/lzw_gif.h"
#include "images/lzw_tiff.h"
#include "images/packbits.h"
#include "images_codecs/lzw_test_encoder.h"

namespace quillion {
namespace {

using testing::CountingSource;

const std::string kDirectory = QUILLION_TEST_DATA "/images_codecs/";

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Vector {
  std::string name, decoder;
  size_t row_length = 0, samples_per_pixel = 1;
  int predictor = 1;
};

// Reading stops at the first entry whose five fields do not parse, and a manifest that cannot be
// opened gives an empty list.
std::vector<Vector> ReadManifest() {
  std::ifstream in(kDirectory + "MANIFEST");
  std::vector<Vector> vectors;
  Vector v;
  while (in >> v.name >> v.decoder >> v.row_length >> v.samples_per_pixel >> v.predictor) vectors.push_back(v);
  return vectors;
}

// Reads rows of the vector's length from the decoder until expected is full.
template <typename Decoder, typename Status>
std::vector<uint8_t> ReadRows(Decoder& decoder, Status ok, const Vector& v, size_t size) {
  std::vector<uint8_t> out(size);
  for (size_t at = 0; at < size; at += v.row_length) {
    // The last row is cut to what is left of size. row_length must be above 0, since the loop
    // advances by it.
    const auto row = std::span(out).subspan(at, std::min(v.row_length, size - at));
    if (decoder.Read(row) != ok) {
      ADD_FAILURE() << "the row at " << at << " does not decode";
      break;
    }
    // Differences start afresh in each row, so they are undone per row and in place, after the
    // whole row has decoded.
    if (v.predictor == static_cast<int>(TiffPredictor::kHorizontalDifferencing)) {
      UndoHorizontalDifferencing(row, v.samples_per_pixel);
    }
  }
  return out;
}

TEST(CodecVectorsTest, DecodeAsTheirEncodersWrote) {
  const auto vectors = ReadManifest();
  // Without this, an empty manifest would pass with nothing decoded.
  ASSERT_GE(vectors.size(), 7u);
  for (const Vector& v : vectors) {
    SCOPED_TRACE(v.name);
    CountingSource source(ReadBytes(kDirectory + v.name + ".stream"));
    const auto expected = ReadBytes(kDirectory + v.name + ".expected");
    std::vector<uint8_t> decoded;
    if (v.decoder == "gif") {
      GifLzwDecoder decoder(source.Function());
      decoded = ReadRows(decoder, LzwStatus::kOk, v, expected.size());
      EXPECT_TRUE(decoder.SkipRest());
      EXPECT_EQ(source.taken, source.bytes.size());
    } else if (v.decoder == "tiff-lzw") {
      TiffLzwDecoder decoder(source.Function());
      decoded = ReadRows(decoder, LzwStatus::kOk, v, expected.size());
    } else {
      // An unknown decoder word stops the test here instead of being read as PackBits.
      ASSERT_EQ(v.decoder, "packbits");
      PackBitsDecoder decoder(source.Function());
      decoded = ReadRows(decoder, PackBitsStatus::kOk, v, expected.size());
      // The last packet must end exactly with the last expected byte.
      EXPECT_EQ(decoder.pending(), 0u);
      EXPECT_EQ(source.taken, source.bytes.size());
    }
    EXPECT_TRUE(decoded == expected);
  }
}

}  // namespace
}  // namespace quillion
