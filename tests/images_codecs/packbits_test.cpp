// PackBits decoded whole or a row at a time, and packets that do not fit.
#include <gtest/gtest.h>

#include <vector>

#include "images/packbits.h"
#include "images_codecs/lzw_test_encoder.h"

namespace quillion {
namespace {

using testing::CountingSource;
using testing::TestValues;

// Test-only PackBits encoder: runs of 3 or more equal bytes (at most 128)
// become repeat packets, everything else literal packets of at most 128.
std::vector<uint8_t> PackBits(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < bytes.size()) {
    // The byte at i counts as the first of its run.
    size_t run = 1;
    while (i + run < bytes.size() && run < 128 && bytes[i + run] == bytes[i]) ++run;
    if (run >= 3) {
      // A repeat header is 257 minus the run: 3 gives 0xFE and 128 gives 0x81. Runs stay within 3
      // to 128, so 0x80, the no-op, is never written.
      out.push_back(static_cast<uint8_t>(257 - run));
      out.push_back(bytes[i]);
      i += run;
      continue;
    }
    size_t n = 0;
    // The literal grows until it holds 128 bytes or three equal bytes start at i + n, which the
    // next round turns into a repeat. Pairs stay in the literal, as a repeat packet would not make
    // them shorter.
    while (i + n < bytes.size() && n < 128 &&
           !(i + n + 2 < bytes.size() && bytes[i + n] == bytes[i + n + 1] && bytes[i + n] == bytes[i + n + 2])) {
      ++n;
    }
    // A literal header is its length minus one, so 3 bytes give 2. n is at least 1 here: three
    // equal bytes at i would already have been taken as a run.
    out.push_back(static_cast<uint8_t>(n - 1));
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i),
               bytes.begin() + static_cast<std::ptrdiff_t>(i + n));
    i += n;
  }
  return out;
}

TEST(PackBitsTest, DecodesAWorkedExample) {
  // Repeats of 3, 4 and 10, literals of 3 and 4.
  const std::vector<uint8_t> packed = {0xFE, 0xAA, 0x02, 0x80, 0x00, 0x2A, 0xFD, 0xAA,
                                       0x03, 0x80, 0x00, 0x2A, 0x22, 0xF7, 0xAA};
  std::vector<uint8_t> expected = {0xAA, 0xAA, 0xAA, 0x80, 0x00, 0x2A, 0xAA, 0xAA, 0xAA, 0xAA, 0x80, 0x00, 0x2A, 0x22};
  // The last packet's header 0xF7 is 247, and 257 - 247 = 10 repeats.
  expected.insert(expected.end(), 10, 0xAA);
  std::vector<uint8_t> out(expected.size());
  const PackBitsOutput result = DecodePackBits(packed, out);
  EXPECT_EQ(result.status, PackBitsStatus::kOk);
  EXPECT_EQ(result.count, expected.size());
  EXPECT_EQ(out, expected);
}

TEST(PackBitsTest, RoundTripsWholeAndByRow) {
  // 1 and 2 are too short for a repeat, and 129 is one more than a packet can hold.
  for (size_t count : {size_t{1}, size_t{2}, size_t{129}, size_t{5000}}) {
    for (int limit : {2, 256}) {
      SCOPED_TRACE(::testing::Message() << count << " bytes below " << limit);
      auto bytes = TestValues(count, limit, static_cast<uint32_t>(count));
      // 700 equal bytes need at least six packets, since each holds at most 128. The output grows
      // with them, so later sizes come from bytes.size() and not from count.
      if (count > 1000) bytes.insert(bytes.begin() + 100, 700, 0x55);  // runs longer than a packet
      const auto packed = PackBits(bytes);
      std::vector<uint8_t> whole(bytes.size());
      EXPECT_EQ(DecodePackBits(packed, whole).status, PackBitsStatus::kOk);
      EXPECT_EQ(whole, bytes);

      // Rows of 7 from one decoder: packets carry over the rows' ends.
      CountingSource source(packed);
      PackBitsDecoder decoder(source.Function());
      std::vector<uint8_t> rows(bytes.size());
      for (size_t at = 0; at < rows.size(); at += 7) {
        // std::min needs its type spelled out, because 7 is an int and the remainder a size_t.
        ASSERT_EQ(decoder.Read(std::span(rows).subspan(at, std::min<size_t>(7, rows.size() - at))),
                  PackBitsStatus::kOk);
      }
      EXPECT_EQ(rows, bytes);
      EXPECT_EQ(decoder.pending(), 0u);
      // The decoder has taken every packed byte once the last row is full.
      EXPECT_EQ(source.taken, packed.size());
    }
  }
}

TEST(PackBitsTest, PacketsThatDoNotFitAnswerTheirFault) {
  struct Case {
    const char* name;
    std::vector<uint8_t> packed;
    size_t expected;
    PackBitsStatus status;
    std::vector<uint8_t> output;  // what was written
  };
  // 0x81 asks for 257 - 129 = 128 repeats where 4 fit, so 4 are written and the status tells of
  // the rest. In the mixed case 0xFF repeats 9 twice and the header 0 brings the single literal 8.
  // In the last case 0x7F would open a literal of 128 bytes, but the output is already full and
  // the status stays kOk.
  const Case cases[] = {
      {"a repeat past the output", {0x81, 7}, 4, PackBitsStatus::kRunPastEnd, {7, 7, 7, 7}},
      {"a literal past the output", {5, 1, 2, 3, 4, 5, 6}, 3, PackBitsStatus::kRunPastEnd, {1, 2, 3}},
      {"no-op packets only", std::vector<uint8_t>(1000, 0x80), 1, PackBitsStatus::kEndedEarly, {}},
      {"no-op packets between", {0x80, 0xFF, 9, 0x80, 0, 8}, 3, PackBitsStatus::kOk, {9, 9, 8}},
      {"a literal cut short", {3, 1, 2}, 4, PackBitsStatus::kEndedEarly, {1, 2}},
      {"a repeat without its byte", {1, 5, 6, 0xFD}, 5, PackBitsStatus::kEndedEarly, {5, 6}},
      {"nothing at all", {}, 2, PackBitsStatus::kEndedEarly, {}},
      {"bytes after the output are not read", {1, 5, 6, 0x7F}, 2, PackBitsStatus::kOk, {5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Exactly the expected size, so that a write beyond it is caught.
    std::vector<uint8_t> out(c.expected);
    const PackBitsOutput result = DecodePackBits(c.packed, out);
    EXPECT_EQ(result.status, c.status);
    // Must hold before the next line, which uses the count to build its range from out.
    ASSERT_EQ(result.count, c.output.size());
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(result.count)), c.output);
  }
}

TEST(PackBitsTest, ARowReadSaysWhenItsLastPacketRunsOn) {
  // 0xFD repeats 4 four times (257 - 253), then the header 1 brings the literals 8 and 9.
  CountingSource source({0xFD, 4, 1, 8, 9});
  PackBitsDecoder decoder(source.Function());
  std::vector<uint8_t> row(3);
  ASSERT_EQ(decoder.Read(row), PackBitsStatus::kOk);
  // The row takes three of the four repeats. A packet that runs on is no fault for a row read;
  // pending() reports it, whereas DecodePackBits answers kRunPastEnd.
  EXPECT_EQ(decoder.pending(), 1u);
  ASSERT_EQ(decoder.Read(row), PackBitsStatus::kOk);
  // The repeat left over comes first, then the two literals.
  EXPECT_EQ(row, (std::vector<uint8_t>{4, 8, 9}));
  EXPECT_EQ(decoder.pending(), 0u);
  EXPECT_EQ(decoder.Read(row), PackBitsStatus::kEndedEarly);
  // Two full rows of 3; the failed read delivered nothing.
  EXPECT_EQ(decoder.delivered(), 6u);
}

}  // namespace
}  // namespace quillion
