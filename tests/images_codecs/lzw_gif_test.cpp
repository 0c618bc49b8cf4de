// GIF image data decoded into colour indices: a worked example, round trips
// through the test encoder, and damaged streams.
#include <gtest/gtest.h>

#include <vector>

#include "images/lzw_gif.h"
#include "images_codecs/lzw_test_encoder.h"

namespace quillion {
namespace {

using testing::CountingSource;
using testing::GifEncoding;
using testing::GifImageData;
using testing::LzwEncode;
using testing::TestValues;

// Tests GifLzwDecoder on streams that are written by hand or made by LzwEncode and wrapped into
// sub-blocks by GifImageData. A CountingSource hands the decoder one byte at a time and records
// how many were taken. DecodeRows reads until the count is reached or a read fails, and returns
// the last status with the values delivered; Decode does the same from plain bytes. The tests that
// check where SkipRest stops, or that a fault persists, drive a decoder directly.
std::vector<uint8_t> ThreeBitCodes(const std::vector<int>& codes) {
  return testing::HandCodes(LzwBitOrder::kLeastSignificantFirst, 3, codes);
}

struct Decoded {
  LzwStatus status;
  std::vector<uint8_t> values;  // as many as were delivered
};

// Reads count values in rows of row_length.
Decoded DecodeRows(CountingSource& source, size_t count, size_t row_length) {
  GifLzwDecoder decoder(source.Function());
  // A value counted as delivered but never written would remain 0xEE, which is out of range for
  // every minimum code size below 8.
  std::vector<uint8_t> values(count, 0xEE);
  LzwStatus status = LzwStatus::kOk;
  for (size_t at = 0; at < count && status == LzwStatus::kOk; at += row_length) {
    // The last row may be shorter: 3000 values in rows of 17 end with a row of 8.
    status = decoder.Read(std::span(values).subspan(at, std::min(row_length, count - at)));
  }
  // After a failed read fewer than count values are there, so the filler behind them is dropped
  // before any comparison.
  values.resize(decoder.delivered());
  return {status, values};
}
// Rows of 7 by default, so that strings of values are also split across reads in the tests that do
// not choose a row length.
Decoded Decode(const std::vector<uint8_t>& data, size_t count, size_t row_length = 7) {
  CountingSource source(data);
  return DecodeRows(source, count, row_length);
}

TEST(GifLzwTest, DecodesAWorkedExample) {
  // A 10 × 10 picture of three colours: blocks of 1 and 2 around a square of
  // 0, in one sub-block of 22 bytes with minimum code size 2. Its codes
  // reach the 4-bit width and use an entry in the very code that makes it.
  const std::vector<uint8_t> data = {0x02, 0x16, 0x8C, 0x2D, 0x99, 0x87, 0x2A, 0x1C, 0xDC, 0x33, 0xA0, 0x02, 0x75,
                                     0xEC, 0x95, 0xFA, 0xA8, 0xDE, 0x60, 0x8C, 0x04, 0x91, 0x4C, 0x01, 0x00};
  const char* rows[] = {"1111122222", "1111122222", "1111122222", "1110000222", "1110000222",
                        "2220000111", "2220000111", "2222211111", "2222211111", "2222211111"};
  std::vector<uint8_t> expected;
  for (const char* row : rows) {
    // Each digit is a colour index, so '2' becomes 2.
    for (const char* c = row; *c; ++c) expected.push_back(static_cast<uint8_t>(*c - '0'));
  }
  CountingSource source(data);
  GifLzwDecoder decoder(source.Function());
  std::vector<uint8_t> values(100);
  ASSERT_EQ(decoder.Read(values), LzwStatus::kOk);
  EXPECT_EQ(values, expected);
  EXPECT_TRUE(decoder.SkipRest());
  // All 25 bytes are used: the code size, the sub-block length 22, its 22 bytes and the closing
  // zero.
  EXPECT_EQ(source.taken, data.size());
}

TEST(GifLzwTest, RoundTripsEveryCodeSizeAndRowLength) {
  // One round trip: values below 1 << min_code_size are encoded, then read back in rows of
  // row_length.
  struct Case {
    int min_code_size;
    size_t count;
    size_t row_length;
    int clear_at;  // 0: the encoder keeps coding with a full table
  };
  const Case cases[] = {
      {2, 1, 1, 4096},        {2, 500, 1, 4096},  {3, 3000, 17, 4096}, {4, 20000, 640, 4096}, {8, 1, 1, 4096},
      {8, 70000, 1024, 4096}, {8, 70000, 333, 0}, {2, 40000, 100, 0},  {5, 9000, 9000, 4096}, {7, 12345, 4096, 4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "min code size " << c.min_code_size << ", " << c.count << " values");
    auto encoding = GifEncoding(c.min_code_size);
    encoding.clear_at = c.clear_at;
    // The limit keeps every value a valid literal: minimum code size 2 allows 0 to 3. Seeding with
    // the count makes a failing case repeatable.
    const auto values = TestValues(c.count, 1 << c.min_code_size, static_cast<uint32_t>(c.count));
    // Sub-block sizes vary between 1 and 255. The length must fit one byte, and a length of 0
    // would end the image data. 500 values give 1 + 245 = 246.
    const auto data = GifImageData(c.min_code_size, LzwEncode(values, encoding), 1 + c.count % 255);
    CountingSource source(data);
    const Decoded decoded = DecodeRows(source, c.count, c.row_length);
    ASSERT_EQ(decoded.status, LzwStatus::kOk);
    EXPECT_EQ(decoded.values, values);
  }
}

TEST(GifLzwTest, SkipRestStopsAtTheZeroLengthSubBlock) {
  const auto values = TestValues(2000, 16, 7);
  auto data = GifImageData(4, LzwEncode(values, GifEncoding(4)), 50);
  const size_t image_data_size = data.size();
  // With a byte behind the image data, a decoder that read too far would show in source.taken.
  data.push_back(0x3B);  // the file's next block
  // SkipRest must end at the same byte whether nothing, a part or all of the values were read
  // before it.
  for (size_t needed : {size_t{0}, size_t{10}, size_t{2000}}) {
    CountingSource source(data);
    GifLzwDecoder decoder(source.Function());
    // For 0 this is an empty read, which must answer kOk.
    std::vector<uint8_t> part(needed);
    ASSERT_EQ(decoder.Read(part), LzwStatus::kOk);
    ASSERT_TRUE(decoder.SkipRest());
    EXPECT_EQ(source.taken, image_data_size) << needed << " values read";
  }
  // The bytes ending inside the sub-blocks.
  CountingSource cut(std::vector<uint8_t>(data.begin(), data.begin() + 60));
  // The 60 bytes hold the code size, one whole sub-block (its length and 50 bytes), then the
  // length and first 7 bytes of the next.
  GifLzwDecoder decoder(cut.Function());
  EXPECT_FALSE(decoder.SkipRest());
}

TEST(GifLzwTest, DamagedStreamsAnswerTheirFault) {
  const auto values = TestValues(300, 4, 3);
  const auto codes = LzwEncode(values, GifEncoding(2));
  const auto good = GifImageData(2, codes);
  auto without_end = good;
  // Drops the closing zero-length sub-block and leaves the end code in place.
  without_end.resize(without_end.size() - 1);
  // Codes of minimum code size 2: 3 bits wide, clear code 4, end code 5.
  auto three_bit = [](const std::vector<int>& codes) { return GifImageData(2, ThreeBitCodes(codes)); };
  // 30000 codes of 3 bits make 11250 bytes over many sub-blocks, without a single value or an end
  // code.
  const auto clears = three_bit(std::vector<int>(30000, 4));
  // Right after a clear the next free code is 6. In {4, 1, 7} the literal 1 makes no entry, so 7
  // is still one above it. Code 6 repeats the previous string plus its first value, so it needs a
  // previous code, which {4, 6} and {6} do not have. The lists are short enough for the width to
  // stay at 3 bits.
  const testing::DamagedStream cases[] = {
      {"minimum code size 0", {0, 1, 0x00, 0}, 1, LzwStatus::kBadCodeSize},
      {"minimum code size 1", {1, 1, 0x02, 0}, 1, LzwStatus::kBadCodeSize},
      {"minimum code size 9", {9, 2, 0x00, 0x02, 0}, 1, LzwStatus::kBadCodeSize},
      {"minimum code size 12", {12, 2, 0x00, 0x20, 0}, 1, LzwStatus::kBadCodeSize},
      {"no bytes at all", {}, 1, LzwStatus::kEndedEarly},
      {"only the code size", {2}, 1, LzwStatus::kEndedEarly},
      {"a code above the next free one", three_bit({4, 1, 7}), 2, LzwStatus::kBadCode},
      {"the next free code right after a clear", three_bit({4, 6}), 1, LzwStatus::kBadCode},
      {"the next free code first of all", three_bit({6}), 1, LzwStatus::kBadCode},
      {"the end code before the last value", good, values.size() + 1, LzwStatus::kEndedEarly},
      {"the end code right away", three_bit({4, 5}), 1, LzwStatus::kEndedEarly},
      {"no zero-length sub-block", without_end, values.size() + 1, LzwStatus::kEndedEarly},
      {"the sub-blocks cut short", {good.begin(), good.begin() + 20}, values.size(), LzwStatus::kEndedEarly},
      {"a sub-block longer than the bytes", {2, 200, 0x8C, 0x2D}, 100, LzwStatus::kEndedEarly},
      {"an endless run of clear codes", clears, 1, LzwStatus::kEndedEarly},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded decoded = Decode(c.bytes, c.count);
    EXPECT_EQ(decoded.status, c.status);
    // Each case asks for more values than its stream can give, so a full count would mean that
    // values were made up.
    EXPECT_LT(decoded.values.size(), c.count);
  }
}

TEST(GifLzwTest, KeepsItsFirstFault) {
  // Clear, literal 1, then the bad code 7 while 6 is the next free one. The codes after it are
  // valid and would give another 1 if the decoder carried on.
  CountingSource source(GifImageData(2, ThreeBitCodes({4, 1, 7, 4, 1, 5})));
  GifLzwDecoder decoder(source.Function());
  std::vector<uint8_t> value(1);
  ASSERT_EQ(decoder.Read(value), LzwStatus::kOk);
  EXPECT_EQ(value[0], 1);
  EXPECT_EQ(decoder.Read(value), LzwStatus::kBadCode);
  // The clear code and literal after the bad code are never taken.
  EXPECT_EQ(decoder.Read(value), LzwStatus::kBadCode);
  // The two failed reads add nothing to the count.
  EXPECT_EQ(decoder.delivered(), 1u);
}

}  // namespace
}  // namespace quillion
