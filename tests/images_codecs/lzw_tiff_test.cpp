// TIFF strips decoded from LZW, and rows restored from horizontal
// differencing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "images/lzw_tiff.h"
#include "images_codecs/lzw_test_encoder.h"

namespace quillion {
namespace {

using testing::CountingSource;
using testing::LzwEncode;
using testing::TestValues;
using testing::TiffEncoding;

// Tests TIFF LZW through DecodeTiffLzwStrip, which fills an output in one call and reports a
// status and a count, and through TiffLzwDecoder, which reads rows from a byte source. Round trips
// send the same encoded strip through both and compare each result with the original values.
// Damaged strips come from hand-written 9-bit codes or altered encoder output, and
// UndoHorizontalDifferencing is checked by itself on stored rows. Bytes copies by the string's
// length, so zero bytes inside it survive.
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// "ABABABA" by hand: clear 256, 'A' 65, 'B' 66, 258 ("AB"), 260 ("ABA", the
// entry that very code makes), end 257, all 9 bits wide.
const std::vector<uint8_t> kAbababa = {0x80, 0x10, 0x48, 0x50, 0x28, 0x24, 0x04};

TEST(TiffLzwTest, DecodesAWorkedExampleToTheExpectedCount) {
  struct Case {
    size_t expected;
    LzwStatus status;
    std::string output;
  };
  // Codes 65, 66 and 258 give A, B and AB, four bytes in all. An output of 5 therefore ends inside
  // the string of code 260, and one of 9 meets the end code with two bytes missing.
  const Case cases[] = {
      {7, LzwStatus::kOk, "ABABABA"},
      {5, LzwStatus::kOk, "ABABA"},            // the rest of the strip is not needed
      {9, LzwStatus::kEndedEarly, "ABABABA"},  // a short strip says how much it gave
      {0, LzwStatus::kOk, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    std::vector<uint8_t> out(c.expected, '.');
    const TiffLzwOutput result = DecodeTiffLzwStrip(kAbababa, out);
    EXPECT_EQ(result.status, c.status);
    ASSERT_EQ(result.count, c.output.size());
    // Compares the bytes that were counted; the '.' filler behind them stays out of it.
    EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(result.count)), c.output);
  }
}

TEST(TiffLzwTest, RoundTripsStripsReadWholeOrByRow) {
  struct Case {
    size_t count;
    int limit;     // values below this
    int clear_at;  // 0: the table stays full
    size_t row;    // bytes a read
  };
  const Case cases[] = {
      {1, 256, 4094, 1},       {600, 256, 4094, 600},          // across the 10-bit width
      {5000, 256, 4094, 77},   {100000, 256, 4094, 3 * 1024},  // several clear codes
      {100000, 7, 4094, 1000}, {60000, 256, 0, 999},          {30000, 2, 0, 30000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " values below " << c.limit << ", clear at " << c.clear_at);
    auto encoding = TiffEncoding();
    encoding.clear_at = c.clear_at;
    // The seed depends on count and limit, so cases of equal count still get different values.
    const auto values = TestValues(c.count, c.limit, static_cast<uint32_t>(c.count + c.limit));
    const auto strip = LzwEncode(values, encoding);

    std::vector<uint8_t> whole(c.count);
    const TiffLzwOutput result = DecodeTiffLzwStrip(strip, whole);
    ASSERT_EQ(result.status, LzwStatus::kOk);
    EXPECT_EQ(result.count, c.count);
    EXPECT_EQ(whole, values);

    // The same strip again through one decoder, which must keep its place between reads. 5000
    // bytes in rows of 77 end with a row of 72.
    CountingSource source(strip);
    TiffLzwDecoder decoder(source.Function());
    std::vector<uint8_t> rows(c.count);
    for (size_t at = 0; at < c.count; at += c.row) {
      ASSERT_EQ(decoder.Read(std::span(rows).subspan(at, std::min(c.row, c.count - at))), LzwStatus::kOk);
    }
    EXPECT_EQ(rows, values);
  }
}

TEST(TiffLzwTest, DamagedAndOldFormStripsAnswerTheirFault) {
  const auto values = TestValues(3000, 256, 11);
  const auto good = LzwEncode(values, TiffEncoding());
  auto old_form = TiffEncoding();
  // Only the bit order differs from the normal encoding; the code widths still grow one code
  // early.
  old_form.order = LzwBitOrder::kLeastSignificantFirst;
  auto nine_bit = [](const std::vector<int>& codes) {
    return testing::HandCodes(LzwBitOrder::kMostSignificantFirst, 9, codes);
  };
  // After {256, 65} the next free code is still 258, so 259 is out of reach. In {256, 65, 256,
  // 258} the second clear leaves 258 without a previous code to build on. The old form's first
  // bytes need an explicit length of 4, because the string starts with a zero byte.
  const testing::DamagedStream cases[] = {
      {"an empty strip", {}, 1, LzwStatus::kEndedEarly},
      {"the strip cut short", {good.begin(), good.begin() + 1000}, values.size(), LzwStatus::kEndedEarly},
      {"a code above the next free one", nine_bit({256, 65, 259}), 2, LzwStatus::kBadCode},
      {"the next free code after a clear", nine_bit({256, 65, 256, 258}), 2, LzwStatus::kBadCode},
      {"codes packed least significant bit first", LzwEncode(values, old_form), 1, LzwStatus::kUnsupported},
      {"the old form's first bytes", Bytes(std::string("\0\1\2\3", 4)), 1, LzwStatus::kUnsupported},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> out(c.count);
    const TiffLzwOutput result = DecodeTiffLzwStrip(c.bytes, out);
    EXPECT_EQ(result.status, c.status);
    // Bytes decoded before the fault are still counted, but never as many as were asked for.
    EXPECT_LT(result.count, c.count);
  }
}

TEST(TiffLzwTest, UndoesHorizontalDifferencing) {
  struct Case {
    std::vector<uint8_t> stored;
    size_t samples_per_pixel;
    std::vector<uint8_t> row;
  };
  // Each sample adds the one samples_per_pixel places before it. With 3 samples, 60 + 200 = 260
  // wraps to 4, 0xF6 + 100 = 346 wraps to 90 and 206 + 50 = 256 wraps to 0. The first pixel is
  // stored as it is, so a row no longer than one pixel does not change.
  const Case cases[] = {
      {{10, 1, 1, 0xFF, 0xFE}, 1, {10, 11, 12, 11, 9}},  // differences wrap modulo 256
      {{200, 100, 50, 60, 0xF6, 206, 1, 1, 1}, 3, {200, 100, 50, 4, 90, 0, 5, 91, 1}},
      {{1, 2, 3, 4, 1, 1, 1, 1}, 4, {1, 2, 3, 4, 2, 3, 4, 5}},
      {{7}, 3, {7}},  // shorter than one pixel
      {{}, 1, {}},
  };
  for (const Case& c : cases) {
    // The differences are undone in place, so this works on a copy of the const case.
    auto row = c.stored;
    UndoHorizontalDifferencing(row, c.samples_per_pixel);
    EXPECT_EQ(row, c.row);
  }
}

}  // namespace
}  // namespace quillion
