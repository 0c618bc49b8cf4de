/*
 * Checks the scaled copy of a display picture: its averaging, its partial updates and its handling
 * of sizes that don't fit. SetSizes fixes the source and target sizes first, then Update
 * recomputes from an inclusive range of source lines, and Pixels gives the result. The partial
 * updates are judged against a second ScaledPicture that is always updated whole.
 */
#include "host/scaled_picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillion {
namespace {

class FakePicture final : public DisplayPicture {
 public:
  FakePicture(int32_t w, int32_t h) : w_(w), h_(h), pixels_(static_cast<size_t>(w * h)) {}
  int32_t Width() const override { return w_; }
  int32_t Height() const override { return h_; }
  const uint32_t* Pixels() const override { return pixels_.data(); }
  int32_t RowPixels() const override { return w_; }
  // Reports no changes of its own; the tests pass the changed lines straight to Update.
  bool TakeChanged(int32_t&, int32_t&) override { return false; }
  uint32_t& At(int32_t x, int32_t y) { return pixels_[static_cast<size_t>(y * w_ + x)]; }

 private:
  int32_t w_, h_;
  std::vector<uint32_t> pixels_;
};

// Fills the lines firstLine to lastLine, both included. The multiplier is odd, so two different
// seeds give different products modulo 2^32, and repainting with a new seed changes every pixel in
// the range.
void Paint(FakePicture& p, int32_t firstLine, int32_t lastLine, uint32_t seed) {
  for (int32_t y = firstLine; y <= lastLine; ++y)
    for (int32_t x = 0; x < p.Width(); ++x)
      p.At(x, y) = (seed * 2654435761u) ^ static_cast<uint32_t>(x * 977 + y * 131);
}

// Takes a snapshot that later updates can't alter. It needs a successful SetSizes before it, since
// Pixels is null after a refused one.
std::vector<uint32_t> Copy(const ScaledPicture& s) {
  return std::vector<uint32_t>(s.Pixels(), s.Pixels() + s.Width() * s.Height());
}

TEST(ScaledPicture, HalfSizeAveragesQuartets) {
  FakePicture picture(640, 480);
  for (int32_t y = 0; y < 480; ++y)
    for (int32_t x = 0; x < 640; ++x) picture.At(x, y) = ((x + y) % 2 == 0) ? 0xFFC86432u : 0xFF64C896u;
  ScaledPicture scaled;
  ASSERT_TRUE(scaled.SetSizes(640, 480, 320, 240));
  scaled.Update(picture, 0, 479);
  // Every square of four holds two of each colour: channels 0xC8/0x64,
  // 0x64/0xC8 and 0x32/0x96 average to 0x96, 0x96 and 0x64.
  const std::vector<uint32_t> out = Copy(scaled);
  for (int32_t y = 0; y < 240; ++y)
    for (int32_t x = 0; x < 320; ++x) ASSERT_EQ(out[static_cast<size_t>(y * 320 + x)], 0xFF969664u) << x << "," << y;
}

// Changed lines recompute only the rows they feed, and the result is the
// same as computing the whole scaled picture again.
TEST(ScaledPicture, ChangedLinesGiveTheSameAsAWholeUpdate) {
  FakePicture picture(640, 480);
  Paint(picture, 0, 479, 1);
  ScaledPicture incremental, whole;
  // Neither 417 nor 301 divides the source size, so a row covers about 480 / 301 = 1.59 lines and
  // row edges fall inside source lines.
  ASSERT_TRUE(incremental.SetSizes(640, 480, 417, 301));
  ASSERT_TRUE(whole.SetSizes(640, 480, 417, 301));
  incremental.Update(picture, 0, 479);
  const struct { int32_t first, last; } changes[] = {{0, 0}, {100, 101}, {233, 260}, {479, 479}, {10, 400}};
  uint32_t seed = 2;
  for (const auto& c : changes) {
    Paint(picture, c.first, c.last, seed++);
    // This picture is never updated whole again, so a row missed in one round would still be wrong
    // in later comparisons unless a later change covers it.
    incremental.Update(picture, c.first, c.last);
    whole.Update(picture, 0, 479);
    ASSERT_EQ(Copy(incremental), Copy(whole)) << "lines " << c.first << ".." << c.last;
  }
  int32_t first = 0, last = 0;
  ASSERT_TRUE(whole.RowsFedBy(100, 101, first, last));
  EXPECT_LE(last - first, 1);
}

TEST(ScaledPicture, OtherSizeOrNoPixelsChangesNothing) {
  FakePicture wrong(320, 240);
  Paint(wrong, 0, 239, 7);
  ScaledPicture scaled;
  ASSERT_TRUE(scaled.SetSizes(640, 480, 320, 240));
  const std::vector<uint32_t> before = Copy(scaled);
  scaled.Update(wrong, 0, 239);
  EXPECT_EQ(Copy(scaled), before);
  // A zero width is refused, and the pixels of the earlier size are given up too.
  EXPECT_FALSE(scaled.SetSizes(640, 480, 0, 240));
  EXPECT_EQ(scaled.Pixels(), nullptr);
}

}  // namespace
}  // namespace quillion
