// The chain builder against a plain reading of the same stream
// (chain_reference.h): points, chain records, their order, the bounds and
// whether the glyph is refused, on made-up, broken and hostile streams and
// transforms, and at the exact edges of the fixed stores; and the point
// placer against TransformPoint.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <memory>
#include <random>

#include "render/chain_reference.h"
#include "render/crossing_list.h"
#include "render/render_support.h"
#include "typeface/face_file.h"

namespace quillion {
namespace {

struct Random {
  std::mt19937 rng{4711};
  int32_t Pick(int32_t lo, int32_t hi) {
    return static_cast<int32_t>(lo + static_cast<int64_t>(rng() % static_cast<uint64_t>(int64_t{hi} - lo + 1)));
  }
  bool OneIn(int32_t n) { return Pick(1, n) == 1; }
};

void PutNumber(std::vector<uint8_t>& s, Random& r) {
  if (r.OneIn(2)) {
    s.push_back(static_cast<uint8_t>(r.Pick(0x00, 0xDF)));
  } else {
    s.push_back(static_cast<uint8_t>(r.Pick(0xE0, 0xEF)));
    s.push_back(static_cast<uint8_t>(r.Pick(0x00, 0xFF)));  // any byte, commands' included
  }
}

// Streams of every sort: contours from the encoder, some of them damaged;
// runs of numbers under every mode, long enough that the coordinates run far
// out of the raster; and loose soup of commands and numbers.
std::vector<uint8_t> MadeUpStream(Random& r) {
  std::vector<uint8_t> s;
  switch (r.Pick(0, 2)) {
    case 0: {
      std::vector<std::vector<ContourPoint>> kinds[2];
      for (int32_t c = r.Pick(0, 6); c > 0; --c) {
        std::vector<ContourPoint> points;
        for (int32_t i = r.Pick(1, 20); i > 0; --i) {
          points.push_back(
              {static_cast<int16_t>(r.Pick(-3000, 3000)), static_cast<int16_t>(r.Pick(-3000, 3000)), !r.OneIn(3)});
        }
        kinds[r.Pick(0, 1)].push_back(points);
      }
      s = test::Outline(kinds[0], kinds[1]);
      if (r.OneIn(3) && !s.empty()) {
        for (int32_t k = r.Pick(1, 3); k > 0; --k)
          s[static_cast<size_t>(r.Pick(0, static_cast<int32_t>(s.size()) - 1))] = static_cast<uint8_t>(r.Pick(0, 255));
      }
      break;
    }
    case 1:
      for (int32_t run = r.Pick(1, 8); run > 0; --run) {
        s.push_back(static_cast<uint8_t>(r.Pick(0xF1, 0xFF)));
        for (int32_t n = 2 * r.Pick(0, 60); n > 0; --n) PutNumber(s, r);
      }
      s.push_back(OP_END);
      break;
    default:
      for (int32_t n = r.Pick(0, 80); n > 0; --n) {
        if (r.OneIn(6)) s.push_back(static_cast<uint8_t>(r.Pick(0xF1, 0xFF)));
        else PutNumber(s, r);
      }
      if (!r.OneIn(4)) s.push_back(OP_END);
      break;
  }
  if (r.OneIn(5) && !s.empty()) s.resize(static_cast<size_t>(r.Pick(0, static_cast<int32_t>(s.size()) - 1)));
  return s;
}

// Cells' transforms at any attributes, upright ones often, placed as the
// face places them; and now and then raw fields no cell would give.
GlyphTransform MadeUpTransform(Random& r, const SineTable& sine) {
  GlyphTransform t;
  if (r.OneIn(5)) {
    t.a = static_cast<int16_t>(r.Pick(-32768, 32767));
    t.b = r.OneIn(2) ? 0 : static_cast<int16_t>(r.Pick(-32768, 32767));
    t.c = static_cast<int16_t>(r.Pick(-32768, 32767));
    t.d = r.OneIn(2) ? 0 : static_cast<int16_t>(r.Pick(-32768, 32767));
    t.slant = r.OneIn(2) ? 0 : r.Pick(-(1 << 30), 1 << 30);
    t.offsetX = static_cast<int32_t>(r.rng());
    t.offsetY = static_cast<int32_t>(r.rng());
    return t;
  }
  const int32_t height = r.OneIn(4) ? r.Pick(-600, 600) : r.Pick(5, 200);
  const int32_t italic = r.OneIn(2) ? 0 : r.Pick(-128, 127);
  const int32_t rotation = r.OneIn(2) ? 0 : r.Pick(-400, 800);
  if (!SetUpTransformFor(sine, height, r.Pick(0, 999), italic, rotation, r.Pick(1, 4096), t)) return t;
  t.offsetX = r.OneIn(8) ? static_cast<int32_t>(r.rng()) : r.Pick(-200, 4000);
  t.offsetY = r.OneIn(8) ? static_cast<int32_t>(r.rng()) : r.Pick(-200, 4000);
  return t;
}

class ChainBuilder : public ::testing::Test {
 protected:
  void SetUp() override { InitRenderState(*rs); }

  // Whether the glyph was built.
  bool ExpectSame(const GlyphTransform& t, const std::vector<uint8_t>& s, const char* what) {
    const test::Chains want = test::ReferenceChains(t, s);
    const test::Chains got = test::BuiltChains(*rs, t, s);
    EXPECT_TRUE(test::SameChains(got, want))
        << what << ": built " << got.built << " (want " << want.built << "), " << got.points.size() << " points ("
        << want.points.size() << "), " << got.chains.size() << " chains (" << want.chains.size() << ")";
    return want.built;
  }

  std::unique_ptr<RenderState> rs = std::make_unique<RenderState>();
};

TEST_F(ChainBuilder, MatchesThePlainReadingOnMadeUpStreams) {
  SineTable sine;
  BuildSineTable(sine);
  Random r;
  int32_t built = 0, refused = 0;
  for (int32_t i = 0; i < 5000 && !HasFailure(); ++i) {
    const std::vector<uint8_t> s = MadeUpStream(r);
    const GlyphTransform t = MadeUpTransform(r, sine);
    (ExpectSame(t, s, "made-up stream") ? built : refused)++;
  }
  // Both answers are well represented, or the comparison proves little.
  EXPECT_GT(built, 1000);
  EXPECT_GT(refused, 1000);
}

// Every form of the placer gives what TransformPoint gives, clamped into the
// store, across hostile transforms and offsets either side of where the
// clamps' ranges stop overlapping.
TEST(PointPlacer, AgreesWithTransformPoint) {
  constexpr int32_t kBillion = 1 << 30;
  // clang-format off
  const int32_t offsets[] = {0, 164, -200, 40000, -40000, kBillion - 32768, kBillion - 32767, kBillion, kBillion + 9,
                             -kBillion + 32767, -kBillion, -kBillion - 9, INT32_MAX, INT32_MIN};
  const int32_t coordinates[] = {0, 1, -1, 777, -2048, 32767, 32768, -32768, 1 << 20, -(1 << 27), INT32_MAX, INT32_MIN};
  struct Matrix {
    int16_t a, b, c, d;
    int32_t slant;
  };
  const Matrix matrices[] = {{256, 0, 256, 0, 0},  {80, 0, 80, 0, 0},     {-32768, 0, 32767, 0, 0},
                             {160, 0, -80, 0, 0},  {80, 11, 80, -13, 0},  {80, 0, 80, 0, 18918},
                             {-5, 32767, -32768, 32767, kBillion},         {0, 0, 0, 0, -kBillion}};
  // clang-format on
  auto check = [&](const GlyphTransform& t) {
    const PointPlacer p = MakePointPlacer(t);
    for (int32_t x : coordinates) {
      for (int32_t y : coordinates) {
        const RasterPoint v = TransformPoint(t, x, y);
        const RasterPoint want{std::clamp(v.x, 0, kMaxStoredCoordinate), std::clamp(v.y, 0, kMaxStoredCoordinate)};
        auto same = [&](RasterPoint got) { return got.x == want.x && got.y == want.y; };
        const bool upright = p.form == PlacerForm::Upright, slanted = p.form != PlacerForm::Rotated;
        ASSERT_TRUE(same(PlacePoint<PlacerForm::Rotated, false>(p, x, y)))
            << t.a << " " << t.offsetX << " " << x << " " << y;
        ASSERT_TRUE(!p.wholeStore || same(PlacePoint<PlacerForm::Rotated, true>(p, x, y)));
        ASSERT_TRUE(!slanted || same(PlacePoint<PlacerForm::Slanted, false>(p, x, y)));
        ASSERT_TRUE(!slanted || !p.wholeStore || same(PlacePoint<PlacerForm::Slanted, true>(p, x, y)));
        ASSERT_TRUE(!upright || same(PlacePoint<PlacerForm::Upright, false>(p, x, y)));
        ASSERT_TRUE(!upright || !p.wholeStore || same(PlacePoint<PlacerForm::Upright, true>(p, x, y)));
      }
    }
  };
  for (const Matrix& m : matrices) {
    for (int32_t ox : offsets) {
      for (int32_t oy : offsets) {
        GlyphTransform t;
        t.a = m.a;
        t.b = m.b;
        t.c = m.c;
        t.d = m.d;
        t.slant = m.slant;
        t.offsetX = ox;
        t.offsetY = oy;
        check(t);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// One unit per font unit, so that the stream places points exactly.
GlyphTransform Identity() {
  GlyphTransform t;
  t.a = 256;
  t.c = 256;
  return t;
}

void Pair(std::vector<uint8_t>& s, int32_t dx, int32_t dy) {
  uint8_t bytes[16];
  OutlineBuffer out{bytes, sizeof bytes};
  AppendOutlinePair(out, dx, dy);
  s.insert(s.end(), bytes, bytes + out.size);
}

// A staircase of `steps` points climbing from (0, 0), a line straight back
// to the start, then `repeats` steps that stay where they are: 2 × (steps +
// 1) + 1 words in the point list before the contour closes, which adds
// nothing but the separator.
std::vector<uint8_t> Staircase(int32_t steps, int32_t repeats) {
  std::vector<uint8_t> s = {OP_MOVE_ABS};
  Pair(s, 0, 0);
  s.push_back(OP_LINE_REL);
  for (int32_t i = 1; i < steps; ++i) Pair(s, 1, 1);
  s.push_back(OP_LINE_ABS);
  Pair(s, 0, 0);
  s.push_back(OP_LINE_REL);
  for (int32_t i = 0; i < repeats; ++i) Pair(s, 0, 0);
  s.push_back(OP_END);
  return s;
}

// `count` separate peaks; with a part marker after the last, that one
// closes while still climbing and its top comes from the closing.
std::vector<uint8_t> Peaks(int32_t count, bool lastClosedByPart) {
  std::vector<uint8_t> s;
  for (int32_t i = 0; i < count; ++i) {
    s.push_back(OP_MOVE_ABS);
    Pair(s, 4 * (i % 400), 0);
    s.push_back(OP_LINE_REL);
    Pair(s, 1, 5);
    if (i + 1 < count || !lastClosedByPart) Pair(s, 1, -5);
  }
  if (lastClosedByPart) s.push_back(OP_PART1);
  s.push_back(OP_END);
  return s;
}

TEST_F(ChainBuilder, FixedStoresAtTheirExactEdges) {
  // The point list holds 16376 words: the separator in front, the staircase
  // and the separator behind it.
  const int32_t fits = (kPointListWords - 4) / 2;
  const struct {
    int32_t steps, repeats;
    bool built;
  } staircases[] = {
      {fits, 0, true},       // exactly full
      {fits, 3, true},       // steps that stay put need no room, even with one word left
      {fits + 1, 0, false},  // one point too many
      {fits - 1, 5, true},
  };
  for (const auto& c : staircases) {
    const std::vector<uint8_t> s = Staircase(c.steps, c.repeats);
    EXPECT_EQ(test::ReferenceChains(Identity(), s).built, c.built) << c.steps;
    ExpectSame(Identity(), s, "staircase");
  }
  const test::Chains full = test::BuiltChains(*rs, Identity(), Staircase(fits, 3));
  EXPECT_EQ(full.points.size(), static_cast<size_t>(kPointListWords));

  const struct {
    int32_t peaks;
    bool byPart, built;
  } peaks[] = {
      {kChainLimit, false, true},
      {kChainLimit, true, true},
      {kChainLimit + 1, false, false},
      {kChainLimit + 1, true, false},  // the one too many is found on closing
  };
  for (const auto& c : peaks) {
    const std::vector<uint8_t> s = Peaks(c.peaks, c.byPart);
    EXPECT_EQ(test::ReferenceChains(Identity(), s).built, c.built) << c.peaks << " " << c.byPart;
    ExpectSame(Identity(), s, "peaks");
  }
}

TEST_F(ChainBuilder, BrokenOffAtEveryByte) {
  // A real contour cut short at every length, and the same with every byte
  // turned into a command in turn: only the whole stream builds.
  const std::vector<uint8_t> whole =
      test::Outline({test::Rect(0, 0, 300, 700), {{10, 10, true}, {2000, 900, false}, {-500, 1500, true}}},
                    {test::Rect(50, 50, 100, 100)});
  GlyphTransform t;
  SineTable sine;
  BuildSineTable(sine);
  ASSERT_TRUE(SetUpTransformFor(sine, 40, 100, 12, 0, 1024, t));
  t.offsetX = 300;
  t.offsetY = 100;
  for (size_t n = 0; n <= whole.size(); ++n) {
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    ExpectSame(t, cut, "cut short");
    EXPECT_EQ(test::ReferenceChains(t, cut).built, n == whole.size()) << n;
  }
  for (size_t i = 0; i < whole.size(); ++i) {
    for (uint8_t command : {uint8_t{OP_END}, uint8_t{OP_PART1}, uint8_t{0xF3}, uint8_t{OP_CURVE3}}) {
      std::vector<uint8_t> s = whole;
      s[i] = command;
      ExpectSame(t, s, "a command put in");
    }
  }
}

}  // namespace
}  // namespace quillion
