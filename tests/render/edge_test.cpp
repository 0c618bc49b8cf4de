// Character effects: each edge kind's image against its definition (extent,
// direction, depth), which attribute changes discard which images, and the
// colour arithmetic the composition draws with.
#include "render/edge_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/colour_source.h"
#include "render/render_support.h"
#include "typeface/render_cache.h"

namespace quillion {
namespace {

using test::Decode;
using test::Raster;

class Edges : public ::testing::Test {
 protected:
  test::RenderPool pool{test::ConvertToFace(test::SquareFont())};

  // Face and edge ink extents (coverage of at least half) of a cell, the
  // edge moved by its drawing offset.
  struct Pair {
    Raster::Extent face, edge;
    const std::byte* faceBlock = nullptr;
    const std::byte* edgeBlock = nullptr;
  };
  Pair Draw(CharCell& cell) {
    Pair p;
    p.faceBlock = FaceImage(*pool.tm, *pool.rs, cell, true);
    p.edgeBlock = EdgeImage(*pool.tm, *pool.rs, cell, true);
    EXPECT_NE(p.faceBlock, nullptr);
    EXPECT_NE(p.edgeBlock, nullptr);
    p.face = Decode(p.faceBlock).InkExtent(64);
    p.edge = Decode(p.edgeBlock).InkExtent(64);
    const EdgeGeometry g = ComputeEdgeGeometry(cell.edge1Type, cell.edge1Depth, cell.edge1Direction);
    p.edge.left += g.offsetX;
    p.edge.right += g.offsetX;
    p.edge.top += g.offsetY;
    p.edge.bottom += g.offsetY;
    return p;
  }
  static CharCell Edged(uint16_t code, uint8_t kind, uint8_t depth, uint8_t direction) {
    CharCell c = test::TestCell(code);
    c.edge1Type = kind;
    c.edge1Depth = depth;
    c.edge1Direction = direction;
    return c;
  }
};

TEST_F(Edges, OutlineGrowsTheStrokeOnEverySide) {
  CharCell cell = Edged('I', EDGE_OUTLINE, 3, 5);
  const Pair p = Draw(cell);
  // Across the middle row: 10 pixels of ink in the face, 16 in the edge,
  // both centred on the same x.
  const Raster face = Decode(p.faceBlock), edge = Decode(p.edgeBlock);
  double faceInk = 0, edgeInk = 0, faceMoment = 0, edgeMoment = 0;
  for (int32_t x = -20; x < 40; ++x) {
    faceInk += face.At(x, -20) / 128.0;
    edgeInk += edge.At(x, -20) / 128.0;
    faceMoment += x * face.At(x, -20) / 128.0;
    edgeMoment += x * edge.At(x, -20) / 128.0;
  }
  EXPECT_NEAR(faceInk, 10.0, 0.05);
  EXPECT_NEAR(edgeInk, 16.0, 0.05);
  EXPECT_NEAR(edgeMoment / edgeInk, faceMoment / faceInk, 0.05);
  EXPECT_EQ(p.edge.top, p.face.top - 3);
  EXPECT_EQ(p.edge.bottom, p.face.bottom + 3);
}

struct SweepCase {
  uint8_t kind, direction, depth;
  int32_t left, right, top, bottom;  // edge extent minus face extent
};

TEST_F(Edges, KindsSweepAndMoveInTheirDirection) {
  const SweepCase cases[] = {
      {EDGE_EXTRUSION, 1, 4, 0, 0, 0, 4},   // down
      {EDGE_EXTRUSION, 0, 4, 0, 4, 0, 4},   // down-right, diagonally
      {EDGE_EXTRUSION, 2, 4, -4, 0, 0, 4},  // down-left
      {EDGE_EXTRUSION, 3, 4, -4, 0, 0, 0},  // left
      {EDGE_EXTRUSION, 5, 4, 0, 0, -4, 0},  // up
      {EDGE_EXTRUSION, 6, 4, 0, 4, -4, 0},  // up-right
      {EDGE_EXTRUSION, 7, 4, 0, 4, 0, 0},   // right
      {EDGE_DROP, 0, 5, 5, 5, 5, 5},        // the face moved 5 right and 5 down
      {EDGE_DROP, 4, 5, -5, -5, -5, -5},
      {EDGE_OUTLINED_EXTRUSION, 1, 4, -2, 2, -2, 6},  // the downward sweep, 4 pixels wider and taller
  };
  for (const SweepCase& c : cases) {
    CharCell cell = Edged('I', c.kind, c.depth, c.direction);
    cell.edge1Blur = 3;  // not the face's, so even a drop is an image of its own
    const Pair p = Draw(cell);
    const std::string what = std::to_string(c.kind) + "/" + std::to_string(c.direction);
    EXPECT_NE(p.edgeBlock, p.faceBlock) << what;
    EXPECT_NEAR(p.edge.left - p.face.left, c.left, 1) << what;
    EXPECT_NEAR(p.edge.right - p.face.right, c.right, 1) << what;
    EXPECT_NEAR(p.edge.top - p.face.top, c.top, 1) << what;
    EXPECT_NEAR(p.edge.bottom - p.face.bottom, c.bottom, 1) << what;
  }
}

TEST_F(Edges, DiagonalSweepIsFilledAlongTheDiagonal) {
  CharCell cell = Edged('I', EDGE_EXTRUSION, 8, 0);
  const Raster face = Decode(FaceImage(*pool.tm, *pool.rs, cell, true));
  const Raster edge = Decode(EdgeImage(*pool.tm, *pool.rs, cell, true));
  const auto f = face.InkExtent(64);
  // Below the stroke's foot, row k holds the stroke's lines moved right by
  // k to 8 pixels: from left + k to right + 8.
  for (int32_t k = 1; k < 7; ++k) {
    EXPECT_EQ(edge.At(f.left + 5 + k, f.bottom + k), 128) << k;
    EXPECT_EQ(edge.At(f.left + k - 3, f.bottom + k), 0) << k;
    EXPECT_EQ(edge.At(f.right + 7, f.bottom + k), 128) << k;
    EXPECT_EQ(edge.At(f.right + 10, f.bottom + k), 0) << k;
  }
}

TEST_F(Edges, DropAsSoftAsTheFaceIsTheFaceImage) {
  CharCell cell = Edged('A', EDGE_DROP, 5, 0);
  const std::byte* face = FaceImage(*pool.tm, *pool.rs, cell, true);
  EXPECT_EQ(EdgeImage(*pool.tm, *pool.rs, cell, true), face);
  EXPECT_EQ(CachedBlock(pool.tm->cache, cell.cacheKey, 1), nullptr);
  const EdgeGeometry g = ComputeEdgeGeometry(EDGE_DROP, 5, 0);
  EXPECT_EQ(g.offsetX, 5);
  EXPECT_EQ(g.offsetY, 5);
}

TEST_F(Edges, KindsWithoutGeometryDrawNoEdge) {
  for (uint8_t kind : {1, 2, 3, 11, 15}) {
    CharCell cell = Edged('A', kind, 5, 0);
    const std::byte* edge = EdgeImage(*pool.tm, *pool.rs, cell, true);
    ASSERT_NE(edge, nullptr) << int{kind};
    EXPECT_EQ(Decode(edge).Ink(), 0.0) << int{kind};
  }
  CharCell bad = Edged('A', EDGE_EXTRUSION, 5, 9);  // no direction 9
  EXPECT_EQ(Decode(EdgeImage(*pool.tm, *pool.rs, bad, true)).Ink(), 0.0);
}

TEST_F(Edges, ChangedAttributesDiscardExactlyTheirImages) {
  constexpr uint32_t kAll = kStaleFace | kStaleEdge | kStaleEdge2;
  struct Case {
    int32_t attribute;
    uint8_t kind;  // of both edges
    uint32_t stale;
  } cases[] = {
      {ATTR_HEIGHT, EDGE_OUTLINE, kAll},
      {ATTR_WIDTH, EDGE_OUTLINE, kAll},
      {ATTR_ITALIC, EDGE_OUTLINE, kAll},
      {ATTR_ROTATION, EDGE_OUTLINE, kAll},
      {ATTR_TYPEFACE, EDGE_OUTLINE, kAll},
      {ATTR_BLUR, EDGE_OUTLINE, kAll},
      {ATTR_EDGE1_TYPE, EDGE_OUTLINE, kStaleEdge},
      {ATTR_EDGE1_DEPTH, EDGE_OUTLINE, kStaleEdge},
      {ATTR_EDGE1_BLUR, EDGE_OUTLINE, kStaleEdge},
      {ATTR_EDGE1_DIRECTION, EDGE_OUTLINE, 0},
      {ATTR_EDGE1_DIRECTION, EDGE_EXTRUSION, kStaleEdge},
      {ATTR_EDGE1_DIRECTION, EDGE_DROP, kStaleEdge},
      {ATTR_EDGE2_TYPE, EDGE_OUTLINE, kStaleEdge2},
      {ATTR_EDGE2_DEPTH, EDGE_OUTLINE, kStaleEdge2},
      {ATTR_EDGE2_BLUR, EDGE_OUTLINE, kStaleEdge2},
      {ATTR_EDGE2_DIRECTION, EDGE_OUTLINE, 0},
      {ATTR_EDGE2_DIRECTION, EDGE_EXTRUSION, kStaleEdge2},
      {ATTR_EDGE2_DIRECTION, EDGE_OUTLINED_EXTRUSION, kStaleEdge2},
      {ATTR_KERNING, EDGE_OUTLINE, 0},
      {ATTR_SHADOW1_X, EDGE_OUTLINE, 0},
      {ATTR_SHADOW3_SHAPE, EDGE_OUTLINE, 0},
  };
  for (const Case& c : cases) {
    CharCell cell = Edged('A', c.kind, 3, 1);
    cell.edge1Blur = 4;
    cell.edge2Type = c.kind;
    cell.edge2Depth = 5;
    cell.edge2Direction = 2;
    cell.edge2Blur = 3;
    ASSERT_NE(FaceImage(*pool.tm, *pool.rs, cell, true), nullptr);
    ASSERT_NE(EdgeImage(*pool.tm, *pool.rs, cell, true), nullptr);
    ASSERT_NE(EdgeImage(*pool.tm, *pool.rs, cell, true, kSecondEdge), nullptr);
    cell.changedMask = kAttributeMaskBits[c.attribute];
    DiscardStaleImages(*pool.tm, cell);
    for (int32_t layer = 0; layer < kCacheLayerCount; ++layer) {
      EXPECT_EQ(CachedBlock(pool.tm->cache, cell.cacheKey, layer) == nullptr, (c.stale & (1u << layer)) != 0)
          << "attribute " << c.attribute << " layer " << layer;
    }
    EXPECT_EQ(cell.changedMask, 0u);
    ReleaseCacheKey(*pool.tm, cell.cacheKey);
  }
  // Colour changes discard nothing.
  CharCell cell = Edged('A', EDGE_OUTLINE, 3, 1);
  EXPECT_EQ(StaleImages(cell, 0), 0u);
}

// The second edge is built from its own fields exactly as the first is from
// its, into its own cache layer.
TEST_F(Edges, SecondEdgeIsBuiltAsTheFirstFromItsOwnFields) {
  const struct {
    uint8_t kind, depth, direction, blur;
  } cases[] = {
      {EDGE_OUTLINE, 3, 0, 2}, {EDGE_EXTRUSION, 4, 0, 3},          {EDGE_EXTRUSION, 6, 3, 2},
      {EDGE_DROP, 5, 2, 4},    {EDGE_OUTLINED_EXTRUSION, 3, 6, 2},
  };
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.kind) + "/" + std::to_string(c.direction);
    CharCell first = Edged('A', c.kind, c.depth, c.direction);
    first.edge1Blur = c.blur;
    CharCell second = Edged('A', EDGE_OUTLINE, 1, 0);  // a different first edge
    second.edge2Type = c.kind;
    second.edge2Depth = c.depth;
    second.edge2Direction = c.direction;
    second.edge2Blur = c.blur;
    const std::byte* a = EdgeImage(*pool.tm, *pool.rs, first, true);
    ASSERT_NE(a, nullptr) << what;
    const std::vector<std::byte> one(a, a + 2 * BlockHead(a).lengthWords.get());
    (void)EdgeImage(*pool.tm, *pool.rs, second, true);
    const std::byte* b = EdgeImage(*pool.tm, *pool.rs, second, true, kSecondEdge);
    ASSERT_NE(b, nullptr) << what;
    EXPECT_EQ(CachedBlock(pool.tm->cache, second.cacheKey, 2), b) << what;
    EXPECT_EQ(std::vector<std::byte>(b, b + 2 * BlockHead(b).lengthWords.get()), one) << what;
    EXPECT_NE(CachedBlock(pool.tm->cache, second.cacheKey, 1), b) << what;
    EXPECT_TRUE(EdgeDraws(second, kSecondEdge)) << what;
    ReleaseCacheKey(*pool.tm, first.cacheKey);
    ReleaseCacheKey(*pool.tm, second.cacheKey);
  }
  // A drop as soft as the face is the face image; kinds and directions
  // without a geometry draw nothing.
  CharCell drop = Edged('A', EDGE_NONE, 0, 0);
  drop.edge2Type = EDGE_DROP;
  drop.edge2Depth = 4;
  drop.edge2Blur = drop.blur;
  EXPECT_EQ(EdgeImage(*pool.tm, *pool.rs, drop, true, kSecondEdge), FaceImage(*pool.tm, *pool.rs, drop, true));
  EXPECT_EQ(CachedBlock(pool.tm->cache, drop.cacheKey, 2), nullptr);
  for (const auto& [kind, direction] : {std::pair{2, 0}, std::pair{11, 0}, std::pair{8, 9}, std::pair{10, 8}}) {
    drop.edge2Type = static_cast<uint8_t>(kind);
    drop.edge2Direction = static_cast<uint8_t>(direction);
    EXPECT_FALSE(EdgeDraws(drop, kSecondEdge)) << kind << "/" << direction;
  }
}

TEST(Colours, OpacityKeyAndGradients) {
  // Opacity 128 draws at about half strength.
  EXPECT_EQ(ScaleCoverage(128, 128), 64);
  EXPECT_EQ(ScaleCoverage(128, 255), 128);
  EXPECT_EQ(ScaleCoverage(128, 0), 0);
  // Key 0, opacity 255: key 0 written and the colour premultiplied to black.
  const ColourRecord red{200, 100, 50, 255, 0, 0};
  RowColour c = ColourAtRow(PrepareColourSource(red, red, 0, 10), 3);
  EXPECT_EQ(c.red, 0);
  EXPECT_EQ(c.key, 0);
  EXPECT_EQ(c.opacity, 255);
  // Half key: colours halved, opacity untouched; a texture number without a
  // texture is a plain colour like any other (a texture's texels are keyed
  // as they are drawn).
  const ColourRecord half{200, 100, 50, 77, 128, 0};
  c = ColourAtRow(PrepareColourSource(half, half, 0, 10), 0);
  EXPECT_EQ(c.red, 100);
  EXPECT_EQ(c.green, 50);
  EXPECT_EQ(c.blue, 25);
  EXPECT_EQ(c.opacity, 77);
  EXPECT_EQ(c.key, 128);
  const ColourRecord textured{200, 100, 50, 255, 128, 2};
  EXPECT_EQ(ColourAtRow(PrepareColourSource(textured, textured, 0, 10), 0).red, 100);
  // A gradient from white to black over 10 rows from row 2: premultiplied
  // channels, stepping, holding the last value after the end.
  const ColourRecord white{255, 255, 255, 255, 255, 0}, black{0, 0, 0, 255, 255, 0};
  const ColourSource g = PrepareColourSource(white, black, 2, 10);
  EXPECT_EQ(ColourAtRow(g, 0).red, 255);
  EXPECT_EQ(ColourAtRow(g, 2).red, 255);
  EXPECT_EQ(ColourAtRow(g, 7).red, 127);
  EXPECT_EQ(ColourAtRow(g, 12).red, 0);
  EXPECT_EQ(ColourAtRow(g, 40).red, 0);
  EXPECT_EQ(ColourAtRow(g, 7).key, 255);
  // With a gradient, opacity also scales the premultiplied colour and key.
  const ColourRecord faint{255, 255, 255, 128, 255, 0};
  const ColourSource h = PrepareColourSource(faint, black, 0, 0);
  EXPECT_EQ(ColourAtRow(h, 0).red, 128);
  EXPECT_EQ(ColourAtRow(h, 0).key, 128);
  EXPECT_EQ(ColourAtRow(h, 0).opacity, 128);
}

}  // namespace
}  // namespace quillion
