// The second edge and the three shadows as the composition draws them.
//
// Most checks compare whole pictures of pages that differ only in colours:
// a layer made invisible (opacity 0) draws nothing, so a page where one
// layer alone is visible shows exactly that layer, and the page layout (which
// depends on every effect's reach, not on colours) stays the same. A shadow
// is then the layer it names, moved; and the picture of every layer at once
// is each layer's picture stacked in pass order.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "compose_fixture.h"
#include "page/page_links.h"
#include "typeface/render_cache.h"

namespace quillion {
namespace {

constexpr ColourRecord kInvisible{0, 0, 0, 0, 255, 0};

// A colour as the display picture shows it fully covered: key, red, green, blue.
constexpr uint32_t Solid(const ColourRecord& c) {
  return 0xFF000000u | uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue;
}

// The layers bottom to top, by their top colour attribute.
constexpr int32_t kLayerColours[6] = {ATTR_SHADOW3_TOP, ATTR_SHADOW2_TOP, ATTR_SHADOW1_TOP,
                                      ATTR_EDGE2_TOP,   ATTR_EDGE1_TOP,   ATTR_CHARACTER_TOP};
constexpr ColourRecord kLayerLooks[6] = {
    {0, 200, 200, 255, 255, 0}, {200, 200, 0, 255, 255, 0}, {0, 0, 200, 255, 255, 0},
    {0, 200, 0, 255, 255, 0},   {200, 0, 0, 255, 255, 0},   {255, 255, 255, 255, 255, 0},
};

class EffectsTest : public testing::ComposeTest {
 protected:
  void SetUp() override {
    ComposeTest::SetUp();
    Status(ATTR_HEIGHT) = 60;
  }

  // Both colours of a layer (its top colour attribute).
  static void Colour(int32_t topAttribute, const ColourRecord& c) {
    auto& colours = g_engine.state.currentColours;
    colours[static_cast<size_t>(topAttribute - ATTR_CHARACTER_TOP)] = c;
    colours[static_cast<size_t>(topAttribute + 1 - ATTR_CHARACTER_TOP)] = c;
  }
  static void AllInvisible() {
    for (int32_t a : kLayerColours) Colour(a, kInvisible);
  }
  void Shadow(int32_t n, int32_t shape, int32_t x, int32_t y) {
    const int32_t first = ATTR_SHADOW1_SHAPE + 3 * (n - 1);
    Status(first) = static_cast<int16_t>(shape);
    Status(first + 1) = static_cast<int16_t>(x);
    Status(first + 2) = static_cast<int16_t>(y);
  }
  void Edges(int32_t type1, int32_t depth1, int32_t type2, int32_t depth2) {
    Status(ATTR_EDGE1_TYPE) = static_cast<int16_t>(type1);
    Status(ATTR_EDGE1_DEPTH) = static_cast<int16_t>(depth1);
    Status(ATTR_EDGE2_TYPE) = static_cast<int16_t>(type2);
    Status(ATTR_EDGE2_DEPTH) = static_cast<int16_t>(depth2);
  }
  // A new page holding text in the current attributes; its picture.
  std::vector<uint32_t> Page(const std::string& text) {
    Key(EDIT_NEW_PAGE);
    Type(text);
    IdleUntilDone();
    return Picture();
  }

  // The text on a page of its own for each layer from the first named up,
  // that layer alone visible in its look; then on a page with them all.
  struct Stack {
    std::vector<std::vector<uint32_t>> layers;
    std::vector<uint32_t> solid, all;
  };
  Stack PagePerLayer(const std::string& text, size_t first) {
    Stack s;
    for (size_t k = first; k < 6; ++k) {
      AllInvisible();
      Colour(kLayerColours[k], kLayerLooks[k]);
      s.layers.push_back(Page(text));
      s.solid.push_back(Solid(kLayerLooks[k]));
    }
    for (size_t k = first; k < 6; ++k) Colour(kLayerColours[k], kLayerLooks[k]);
    s.all = Page(text);
    return s;
  }

  // Every pixel drawn lies within row 0's ink extent.
  static void ExpectWithinInk(const std::vector<uint32_t>& picture) {
    const RowRecord& r = Row(0);
    for (int32_t y = 0; y < 480; ++y) {
      if (y >= r.baseline - r.inkAbove && y <= r.baseline + r.inkBelow) continue;
      for (int32_t x = 0; x < 640; ++x) {
        ASSERT_EQ(picture[static_cast<size_t>(y * 640 + x)], 0u) << "ink at " << x << "," << y << " outside the row";
      }
    }
  }
};

// Each layer's own picture, bottom to top, and the picture of all at once:
// at every pixel the topmost layer that reaches it shows, where it covers
// the pixel fully. Answers how many pixels each layer decided.
std::array<int32_t, 6> ExpectStacked(const std::vector<std::vector<uint32_t>>& layers, const std::vector<uint32_t>& all,
                                     const std::vector<uint32_t>& solid) {
  std::array<int32_t, 6> decided{};
  for (size_t p = 0; p < all.size(); ++p) {
    size_t top = layers.size();
    for (size_t k = layers.size(); k-- > 0;) {
      if (layers[k][p] != 0) {
        top = k;
        break;
      }
    }
    if (top == layers.size()) {
      EXPECT_EQ(all[p], 0u) << "pixel " << p % 640 << "," << p / 640 << " drawn by no layer";
    } else if (layers[top][p] == solid[top]) {
      ++decided[top];
      EXPECT_EQ(all[p], solid[top]) << "pixel " << p % 640 << "," << p / 640 << " should show layer " << top;
    }
    if (::testing::Test::HasFailure()) break;
  }
  return decided;
}

struct ShadowCase {
  int32_t shadow, shape, x, y;
  int32_t layer;  // index into kLayerColours of the layer it repeats, -1 none
};

TEST_F(EffectsTest, ShadowsRepeatTheImageTheirShapeNamesMoved) {
  const ColourRecord dark{40, 30, 20, 255, 255, 0};
  const ShadowCase cases[] = {
      {1, SHADOW_OF_FACE, 6, 6, 5},    {2, SHADOW_OF_EDGE1, -5, 7, 4},
      {3, SHADOW_OF_EDGE2, 9, -4, 3},  {1, SHADOW_OF_EDGE2, 0, 20, 3},
      {2, SHADOW_OF_EDGE2, 3, -20, 3},  // reaches the row must grow by
      {3, SHADOW_OF_FACE, 120, 0, 5},   // stored beyond the editor's range
      {1, SHADOW_NONE, 6, 6, -1},      {2, 4, 6, 6, -1},
  };
  for (const ShadowCase& c : cases) {
    SCOPED_TRACE("shadow " + std::to_string(c.shadow) + " shape " + std::to_string(c.shape));
    Edges(EDGE_OUTLINE, 2, EDGE_OUTLINE, 5);
    for (int32_t n = 1; n <= 3; ++n) Shadow(n, 0, 0, 0);
    Shadow(c.shadow, c.shape, c.x, c.y);
    const int32_t shadowColour = ATTR_SHADOW1_TOP + 2 * (c.shadow - 1);
    // The shadow alone.
    AllInvisible();
    Colour(shadowColour, dark);
    const std::vector<uint32_t> shadow = Page("Ag");
    ExpectWithinInk(shadow);
    if (c.layer < 0) {
      EXPECT_EQ(shadow, std::vector<uint32_t>(shadow.size(), 0u)) << "this shape draws nothing";
      continue;
    }
    // The layer it names alone, in the shadow's colour, the shadow still set.
    AllInvisible();
    Colour(kLayerColours[c.layer], dark);
    const std::vector<uint32_t> layer = Page("Ag");
    // A stored offset beyond the editor's range draws at the range's end.
    const int32_t dx = std::clamp(c.x, -100, 100), dy = c.y;
    int32_t inked = 0;
    for (int32_t y = 0; y < 480; ++y) {
      for (int32_t x = 0; x < 640; ++x) {
        const int32_t sx = x - dx, sy = y - dy;
        if (sx < 0 || sx >= 640 || sy < 0 || sy >= 480) continue;
        const uint32_t got = shadow[static_cast<size_t>(y * 640 + x)];
        ASSERT_EQ(got, layer[static_cast<size_t>(sy * 640 + sx)]) << x << "," << y;
        inked += got != 0;
      }
    }
    EXPECT_GT(inked, 500);
  }
}

TEST_F(EffectsTest, LayersStackShadowsUnderEdgesUnderTheFace) {
  Status(ATTR_HEIGHT) = 100;
  Edges(EDGE_OUTLINE, 2, EDGE_OUTLINE, 6);
  Shadow(1, SHADOW_OF_FACE, 10, 0);
  Shadow(2, SHADOW_OF_EDGE1, 0, 10);
  Shadow(3, SHADOW_OF_EDGE2, 8, 8);
  const auto [layers, solid, all] = PagePerLayer("IH", 0);
  const std::array<int32_t, 6> decided = ExpectStacked(layers, all, solid);
  for (size_t k = 0; k < 6; ++k) EXPECT_GT(decided[k], 20) << "layer " << k << " shows somewhere";

  // The named overlaps: covered by all six, the face shows; by shadows 1
  // and 3 alone, shadow 1; by edge 2 and shadows 1 and 3, edge 2.
  int32_t allSix = 0, firstAndThird = 0, edgeOverShadows = 0;
  for (size_t p = 0; p < all.size(); ++p) {
    bool covers[6];
    for (size_t k = 0; k < 6; ++k) covers[k] = layers[k][p] == solid[k];
    bool any[6];
    for (size_t k = 0; k < 6; ++k) any[k] = layers[k][p] != 0;
    if (covers[0] && covers[1] && covers[2] && covers[3] && covers[4] && covers[5]) {
      ++allSix;
      EXPECT_EQ(all[p], solid[5]);
    }
    if (covers[0] && covers[2] && !any[1] && !any[3] && !any[4] && !any[5]) {
      ++firstAndThird;
      EXPECT_EQ(all[p], solid[2]);
    }
    if (covers[0] && covers[2] && covers[3] && !any[4] && !any[5]) {
      ++edgeOverShadows;
      EXPECT_EQ(all[p], solid[3]);
    }
  }
  EXPECT_GT(allSix, 100);
  EXPECT_GT(firstAndThird, 20);
  EXPECT_GT(edgeOverShadows, 20);
}

// The ink box of pixels at least half covered (key byte 128 and up).
struct Box {
  int32_t left = 640, top = 480, right = -1, bottom = -1;
};
Box HalfInkBox(const std::vector<uint32_t>& picture) {
  Box b;
  for (int32_t y = 0; y < 480; ++y) {
    for (int32_t x = 0; x < 640; ++x) {
      if ((picture[static_cast<size_t>(y * 640 + x)] >> 24) < 128) continue;
      b.left = std::min(b.left, x), b.right = std::max(b.right, x);
      b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
    }
  }
  return b;
}

TEST_F(EffectsTest, SecondEdgeOutlineGrowsTheCharacterUnderTheFirst) {
  Edges(EDGE_OUTLINE, 2, EDGE_OUTLINE, 3);
  const auto [layers, solid, all] = PagePerLayer("I", 3);
  const Box edge2 = HalfInkBox(layers[0]), edge1 = HalfInkBox(layers[1]), face = HalfInkBox(layers[2]);
  ASSERT_GE(face.right, face.left);
  for (const auto& [edge, depth] : {std::pair{edge2, 3}, std::pair{edge1, 2}}) {
    EXPECT_EQ(edge.left, face.left - depth);
    EXPECT_EQ(edge.right, face.right + depth);
    EXPECT_EQ(edge.top, face.top - depth);
    EXPECT_EQ(edge.bottom, face.bottom + depth);
  }
  const std::array<int32_t, 6> decided = ExpectStacked(layers, all, solid);
  EXPECT_GT(decided[1], 50) << "edge 1 over edge 2";
  EXPECT_GT(decided[2], 50);
  // The one-pixel ring between the outlines: edge 2's green where the face
  // does not reach, under edge 1's soft rim.
  int32_t green = 0;
  for (size_t p = 0; p < all.size(); ++p) {
    if (layers[2][p] != 0) continue;
    if (((all[p] >> 8) & 0xFF) == 0) continue;
    EXPECT_NE(layers[0][p], 0u) << "green only where edge 2 reaches";
    ++green;
  }
  EXPECT_GT(green, 100);
}

TEST_F(EffectsTest, TypedCharacterIsDrawnAtOnceWithEveryLayer) {
  Edges(EDGE_OUTLINE, 2, EDGE_OUTLINE, 4);
  Shadow(1, SHADOW_OF_FACE, 10, 10);
  Shadow(3, SHADOW_OF_EDGE2, 16, 12);
  for (size_t k = 0; k < 6; ++k) Colour(kLayerColours[k], kLayerLooks[k]);
  Type("W    ");
  IdleUntilDone();
  const int32_t baseline = Row(0).baseline;
  Type("W");
  ASSERT_EQ(Row(0).baseline, baseline) << "the row had room: the character is drawn at once";
  const std::vector<uint32_t> immediate = Picture();
  int32_t seen[6] = {};
  for (uint32_t p : immediate) {
    for (size_t k = 0; k < 6; ++k) seen[k] += p == Solid(kLayerLooks[k]);
  }
  for (size_t k = 0; k < 6; ++k) {
    if (k != 1) {  // shadow 2 is not set
      EXPECT_GT(seen[k], 10) << "layer " << k << " drawn on typing";
    }
  }
  IdleUntilDone();
  EXPECT_EQ(Picture(), immediate) << testing::DiffLines(Picture(), immediate, 640);
}

TEST_F(EffectsTest, TheRowRendersOnlyTheStaleEdgeAgain) {
  Edges(EDGE_OUTLINE, 2, EDGE_OUTLINE, 3);
  Type("A");
  IdleUntilDone();
  CharCell* cell = AllocatedCell(0, 0);
  ASSERT_NE(cell, nullptr);
  const auto entries = [&] { return g_engine.typefaceMemory.cache.keyMap[cell->cacheKey]; };
  const auto first = entries();
  for (int16_t e : first) ASSERT_NE(e, 0) << "face and both edges are rendered";

  cell->edge2Depth = 5;
  cell->changedMask |= kAttributeMaskBits[ATTR_EDGE2_DEPTH];
  MarkRowChanged(0, 1);
  IdleUntilDone();
  const auto deeper = entries();
  EXPECT_EQ(deeper[0], first[0]) << "the face is kept";
  EXPECT_EQ(deeper[1], first[1]) << "edge 1 is kept";
  EXPECT_NE(deeper[2], first[2]) << "edge 2 is rendered again";
  EXPECT_NE(deeper[2], 0);

  // An outline grows alike in every direction: its image stays.
  cell->edge2Direction = 3;
  cell->changedMask |= kAttributeMaskBits[ATTR_EDGE2_DIRECTION];
  MarkRowChanged(0, 1);
  IdleUntilDone();
  EXPECT_EQ(entries(), deeper);
}

}  // namespace
}  // namespace quillion
