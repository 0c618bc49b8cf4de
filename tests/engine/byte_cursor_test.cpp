/*
 * Checks a bounds-checked byte reader on one fixed eight-byte buffer, then the overflow-checked
 * size helpers and the little-endian fields. The cursor tests build fresh cursors over the shared
 * bytes, because a failed read marks its cursor for good. Within a test the order of reads
 * matters: each successful read moves the position the next one starts from.
 */
#include "core/byte_cursor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace quillion {
namespace {

// All eight bytes differ, so a read at a wrong offset or in the wrong order gives another value.
const uint8_t kBytes[] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};

TEST(ByteCursor, ReadsBothByteOrders) {
  ByteCursor be(kBytes, sizeof kBytes);
  EXPECT_EQ(be.U16BE(), 0x1234);
  EXPECT_EQ(be.U32BE(), 0x56789ABCu);
  // The top bit is set, so this reads as -8464; 2 + 4 + 2 bytes then use up the buffer exactly.
  EXPECT_EQ(be.S16BE(), static_cast<int16_t>(0xDEF0));
  EXPECT_TRUE(be.ok());
  EXPECT_EQ(be.remaining(), 0u);

  ByteCursor le(kBytes, sizeof kBytes);
  EXPECT_EQ(le.U16LE(), 0x3412);
  EXPECT_EQ(le.U32LE(), 0xBC9A7856u);
  EXPECT_EQ(le.S8(), static_cast<int8_t>(0xDE));
  EXPECT_EQ(le.U8(), 0xF0);
  EXPECT_TRUE(le.ok());
}

TEST(ByteCursor, AReadPastTheEndFailsAndStaysFailed) {
  ByteCursor c(kBytes, sizeof kBytes);
  ASSERT_TRUE(c.Seek(6));
  EXPECT_EQ(c.U32BE(), 0u);  // only two bytes left
  EXPECT_FALSE(c.ok());
  EXPECT_EQ(c.position(), 6u);  // the failed read took nothing
  EXPECT_EQ(c.U8(), 0xDE);      // later reads still work, the mark stays
  EXPECT_FALSE(c.ok());

  ByteCursor s(kBytes, sizeof kBytes);
  EXPECT_TRUE(s.Seek(8));  // the end itself is a position
  EXPECT_FALSE(s.Seek(9));
  EXPECT_FALSE(s.ok());
  ByteCursor k(kBytes, sizeof kBytes);
  EXPECT_FALSE(k.Skip(9));
  EXPECT_EQ(k.Take(9), nullptr);
  uint8_t out[9];
  EXPECT_FALSE(k.Read(out, sizeof out));
}

TEST(ByteCursor, SubRangesStayInside) {
  ByteCursor c(kBytes, sizeof kBytes);
  ByteCursor inner = c.Sub(2, 4);
  EXPECT_TRUE(inner.ok());
  EXPECT_EQ(inner.U32BE(), 0x56789ABCu);
  // The sub-range covers offsets 2 to 5; the buffer goes on with 0xDE, so 0 shows the read stopped
  // at the inner end.
  EXPECT_EQ(inner.U8(), 0);
  EXPECT_FALSE(inner.ok());
  // Ranges that reach past the end, also through overflow, are refused.
  EXPECT_FALSE(c.Sub(6, 3).ok());
  EXPECT_FALSE(c.Sub(9, 0).ok());
  // 2 plus the largest size wraps to 1, which would pass a plain end check.
  EXPECT_FALSE(c.Sub(2, std::numeric_limits<size_t>::max()).ok());
  EXPECT_EQ(c.Sub(2, std::numeric_limits<size_t>::max()).size(), 0u);
  EXPECT_TRUE(ByteCursor(nullptr, 5).Sub(0, 0).ok());
  EXPECT_EQ(ByteCursor(nullptr, 5).size(), 0u);
}

TEST(ByteCursor, SizeArithmeticIsChecked) {
  constexpr size_t kMax = std::numeric_limits<size_t>::max();
  size_t out = 7;
  EXPECT_TRUE(CheckedAdd(kMax - 1, 1, out));
  EXPECT_EQ(out, kMax);
  EXPECT_FALSE(CheckedAdd(kMax, 1, out));
  EXPECT_EQ(out, kMax);  // untouched on failure
  EXPECT_TRUE(CheckedMul(0, kMax, out));
  EXPECT_EQ(out, 0u);
  EXPECT_FALSE(CheckedMul(kMax / 2 + 1, 2, out));
  EXPECT_TRUE(RangeFits(8, 0, 8));
  // Here 4 + kMax wraps to 3, below 8.
  EXPECT_FALSE(RangeFits(4, kMax, 8));
}

TEST(LeField, KeepsLittleEndianBytes) {
  LeI32 v;
  v.set(-2);
  EXPECT_EQ(v.bytes[0], 0xFE);
  EXPECT_EQ(v.bytes[3], 0xFF);
  EXPECT_EQ(v.get(), -2);
  LeU16 u;
  u.set(0x1234);
  EXPECT_EQ(u.bytes[0], 0x34);
  EXPECT_EQ(u.get(), 0x1234);
}

}  // namespace
}  // namespace quillion
