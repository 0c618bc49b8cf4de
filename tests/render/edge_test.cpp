// Character effects: each edge kind's image against its definition (extent,
// direction, depth), which attribute changes discard which images, and the
// colour arithmetic the composition draws with.
#include "render/edge_image.h"

#include <gtest/gtest.h>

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
  struct Case {
    int32_t attribute;
    uint8_t kind;
    uint32_t stale;
  } cases[] = {
      {ATTR_HEIGHT, EDGE_OUTLINE, kStaleFace | kStaleEdge},
      {ATTR_WIDTH, EDGE_OUTLINE, kStaleFace | kStaleEdge},
      {ATTR_ITALIC, EDGE_OUTLINE, kStaleFace | kStaleEdge},
      {ATTR_ROTATION, EDGE_OUTLINE, kStaleFace | kStaleEdge},
      {ATTR_TYPEFACE, EDGE_OUTLINE, kStaleFace | kStaleEdge},
      {ATTR_BLUR, EDGE_OUTLINE, kStaleFace | kStaleEdge},
      {ATTR_EDGE1_TYPE, EDGE_OUTLINE, kStaleEdge},
      {ATTR_EDGE1_DEPTH, EDGE_OUTLINE, kStaleEdge},
      {ATTR_EDGE1_BLUR, EDGE_OUTLINE, kStaleEdge},
      {ATTR_EDGE1_DIRECTION, EDGE_OUTLINE, 0},
      {ATTR_EDGE1_DIRECTION, EDGE_EXTRUSION, kStaleEdge},
      {ATTR_EDGE1_DIRECTION, EDGE_DROP, kStaleEdge},
      {ATTR_KERNING, EDGE_OUTLINE, 0},
      {ATTR_SHADOW1_X, EDGE_OUTLINE, 0},
      {ATTR_EDGE2_DEPTH, EDGE_OUTLINE, 0},
  };
  for (const Case& c : cases) {
    CharCell cell = Edged('A', c.kind, 3, 1);
    cell.edge1Blur = 4;
    ASSERT_NE(FaceImage(*pool.tm, *pool.rs, cell, true), nullptr);
    ASSERT_NE(EdgeImage(*pool.tm, *pool.rs, cell, true), nullptr);
    cell.changedMask = kAttributeMaskBits[c.attribute];
    DiscardStaleImages(*pool.tm, cell);
    EXPECT_EQ(CachedBlock(pool.tm->cache, cell.cacheKey, 0) == nullptr, (c.stale & kStaleFace) != 0) << c.attribute;
    EXPECT_EQ(CachedBlock(pool.tm->cache, cell.cacheKey, 1) == nullptr, (c.stale & kStaleEdge) != 0) << c.attribute;
    EXPECT_EQ(cell.changedMask, 0u);
    ReleaseCacheKey(*pool.tm, cell.cacheKey);
  }
  // Colour changes discard nothing.
  CharCell cell = Edged('A', EDGE_OUTLINE, 3, 1);
  EXPECT_EQ(StaleImages(cell, 0), 0u);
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
