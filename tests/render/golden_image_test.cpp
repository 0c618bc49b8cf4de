// The rasteriser's exact output, pinned by content hashes.
//
// Every image below is hashed byte for byte (head, RowCode rows and end
// marks): DejaVu Sans 'A'..'z' across sizes, slants, rotations, mirroring,
// widths, every softness profile and every edge kind, and a few hundred
// outlines made up from a fixed seed at hostile attributes. The hashes were
// taken from the rasteriser as it stood when they were written; any change to
// the scan conversion, the crossing rules, the softness patterns or the row
// code moves one of them. A hash is never updated to let a change pass: a
// change that moves one changes what is drawn on air.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>

#include "render/edge_image.h"
#include "render/rasteriser.h"
#include "render/render_support.h"
#include "typeface/face_file.h"
#include "typeface/glyph_lookup.h"
#include "typeface/truetype_converter.h"

namespace quillion {
namespace {

const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// FNV-1a, 64 bits.
struct Hash {
  uint64_t value = 0xcbf29ce484222325ull;
  void Add(const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) value = (value ^ p[i]) * 0x100000001b3ull;
  }
  void Add(uint64_t v) {
    uint8_t b[8];
    std::memcpy(b, &v, sizeof b);
    Add(b, sizeof b);
  }
};

enum class Layer { Face, Edge };

// Builds one image the way FaceImage and EdgeImage do, into buffer, and adds
// whether it was drawn, its length and its bytes to the hash.
void HashImage(RenderState& rs, GlyphJob job, Layer layer, std::vector<uint8_t>& buffer, size_t room, Hash& h) {
  const bool prepared = layer == Layer::Face ? PrepareFace(rs, job) : PrepareEdge(rs, job);
  h.Add(prepared ? 1u : 0u);
  if (!prepared) return;
  bool oom = false;
  const size_t length = layer == Layer::Face ? AccumulateFace(rs, job, buffer.data(), room, oom)
                                             : AccumulateEdge(rs, job, buffer.data(), room, oom);
  h.Add(oom ? 1u : 0u);
  h.Add(length);
  h.Add(buffer.data(), length);
}

struct FaceCase {
  const char* name;
  int16_t height, width, italic, rotation;
  uint8_t blur;
  uint8_t edgeKind = 0, edgeDepth = 0, edgeDirection = 0, edgeBlur = 2;
  uint64_t hash = 0;
};

// Face cases hash the face image; edged cases (edgeKind != 0) the edge image.
const FaceCase kCases[] = {
    {"h32", 32, 100, 0, 0, 2, 0, 0, 0, 2, 0xcadfd9921fb1ba7bull},
    {"h128", 128, 100, 0, 0, 2, 0, 0, 0, 2, 0xf80261b735db1ec6ull},
    {"h7", 7, 100, 0, 0, 2, 0, 0, 0, 2, 0x6163629c103a088ull},
    {"h300", 300, 100, 0, 0, 2, 0, 0, 0, 2, 0x9705346f16bd63faull},
    {"italic30", 40, 100, 30, 0, 2, 0, 0, 0, 2, 0xab1f0c21d72d4258ull},
    {"italic-45", 40, 100, -45, 0, 3, 0, 0, 0, 2, 0x3b936f8deabbe6dfull},
    {"rotation90", 40, 100, 0, 90, 2, 0, 0, 0, 2, 0x8e411aa3c2939ee5ull},
    {"rotation33", 40, 100, 0, 33, 2, 0, 0, 0, 2, 0x5ef46fb00d12b285ull},
    {"rotation200", 40, 100, 10, 200, 4, 0, 0, 0, 2, 0x19eab14d1abf1d67ull},
    {"negative", -40, 100, 0, 0, 2, 0, 0, 0, 2, 0xf0290cb59f05315aull},
    {"negative-rotated", -50, 120, 15, 300, 5, 0, 0, 0, 2, 0x26a52e3c15a9c8feull},
    {"width50", 40, 50, 0, 0, 2, 0, 0, 0, 2, 0xe094d49366b9590eull},
    {"width200", 40, 200, 0, 0, 2, 0, 0, 0, 2, 0x2129e9d5bec87edull},
    {"beyond512", 420, 250, 0, 0, 2, 0, 0, 0, 2, 0x13553eec53ea2cf5ull},
    {"blur0", 40, 100, 0, 0, 0, 0, 0, 0, 2, 0x8128bc4065edf727ull},
    {"blur1", 40, 100, 0, 0, 1, 0, 0, 0, 2, 0x830518dffc3ab955ull},
    {"blur3", 40, 100, 0, 0, 3, 0, 0, 0, 2, 0x13901b88b33195edull},
    {"blur4", 40, 100, 0, 0, 4, 0, 0, 0, 2, 0xa13904020c7bdbe9ull},
    {"blur5", 40, 100, 0, 0, 5, 0, 0, 0, 2, 0x1748549dfcaa4545ull},
    {"blur6", 40, 100, 0, 0, 6, 0, 0, 0, 2, 0xc25db3f30029e92cull},
    {"blur7", 40, 100, 0, 0, 7, 0, 0, 0, 2, 0xf4788682c20ac1fdull},
    {"blur8", 40, 100, 0, 0, 8, 0, 0, 0, 2, 0x3ce47741950374b4ull},
    {"blur9", 40, 100, 0, 0, 9, 0, 0, 0, 2, 0xf469c329a1a5a808ull},
    {"blur10", 40, 100, 0, 0, 10, 0, 0, 0, 2, 0x3dc599376e2d6422ull},
    {"blur11", 40, 100, 0, 0, 11, 0, 0, 0, 2, 0xaeed97a99198b8d8ull},
    {"blur12", 40, 100, 0, 0, 12, 0, 0, 0, 2, 0x9a749cec59093292ull},
    {"blur13", 40, 100, 0, 0, 13, 0, 0, 0, 2, 0x9a749cec59093292ull},
    {"outline", 40, 100, 0, 0, 2, EDGE_OUTLINE, 3, 0, 2, 0x250239eed7f6505bull},
    {"outline-soft", 64, 100, 0, 0, 2, EDGE_OUTLINE, 6, 0, 7, 0x182ee0c49465948ull},
    {"extrusion0", 40, 100, 0, 0, 2, EDGE_EXTRUSION, 4, 0, 2, 0x574e1154363e8854ull},
    {"extrusion1", 40, 100, 0, 0, 2, EDGE_EXTRUSION, 4, 1, 3, 0x9cf6d5e48331436aull},
    {"extrusion2", 40, 100, 0, 0, 2, EDGE_EXTRUSION, 4, 2, 2, 0xc7ca93cfae1e488bull},
    {"extrusion3", 40, 100, 0, 0, 2, EDGE_EXTRUSION, 5, 3, 2, 0x7e6a9a06757adb1dull},
    {"extrusion6", 40, 100, 0, 0, 2, EDGE_EXTRUSION, 7, 6, 12, 0xd7f78ae7e82dc8bcull},
    {"drop", 40, 100, 0, 0, 2, EDGE_DROP, 5, 0, 4, 0x769e9aa01d825fe6ull},
    {"outlined-extrusion2", 40, 100, 0, 0, 2, EDGE_OUTLINED_EXTRUSION, 3, 2, 2, 0x1767ec4174daf2b7ull},
    {"outlined-extrusion7", 40, 100, 0, 0, 2, EDGE_OUTLINED_EXTRUSION, 3, 7, 5, 0x2858aed9be92d41ull},
    {"edge-kind1", 40, 100, 0, 0, 2, 1, 3, 0, 2, 0x112a0cd0a5135f54ull},
};

std::vector<uint8_t> DejaVuFace() {
  std::ifstream in(kFont, std::ios::binary);
  const std::vector<uint8_t> font{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (font.empty()) return {};
  MemoryFaceSink sink;
  if (ConvertFont(font, sink, "DejaVu", BlankPreviewPicture()) != nullptr) return {};
  return sink.bytes();
}

class GoldenImages : public ::testing::Test {
 protected:
  void SetUp() override { InitRenderState(*rs); }
  std::unique_ptr<RenderState> rs = std::make_unique<RenderState>();
  std::vector<uint8_t> buffer = std::vector<uint8_t>(1 << 20);
};

TEST_F(GoldenImages, DejaVuSansAcrossAttributes) {
  const std::vector<uint8_t> face = DejaVuFace();
  ASSERT_FALSE(face.empty()) << kFont << " is not installed (fonts-dejavu-core)";
  FaceHeader header;
  std::memcpy(&header, face.data(), sizeof header);
  for (const FaceCase& c : kCases) {
    Hash h;
    for (uint16_t code = 'A'; code <= 'z'; ++code) {
      GlyphJob job;
      ASSERT_TRUE(FindGlyphInFace(face, code, job.glyph));
      ASSERT_TRUE(
          SetUpTransformFor(rs->sine, c.height, c.width, c.italic, c.rotation, header.capHeight.get(), job.transform));
      job.blur = c.blur;
      job.edgeBlur = c.edgeBlur;
      job.edge = ComputeEdgeGeometry(c.edgeKind, c.edgeDepth, c.edgeDirection);
      HashImage(*rs, job, c.edgeKind == 0 ? Layer::Face : Layer::Edge, buffer, buffer.size(), h);
    }
    EXPECT_EQ(h.value, c.hash) << c.name << ": 0x" << std::hex << h.value;
  }
}

// Outlines made up from a fixed seed: overlapping and crossing contours of
// both part kinds, curves, dense stripes that fill the active edge table, at
// sizes, slants, rotations, softness and edge kinds an editor never writes.
// Raw generator output (no distributions, whose results differ between
// standard libraries) keeps the cases the same everywhere.
struct Made {
  std::mt19937 rng{20240611};
  int32_t Pick(int32_t lo, int32_t hi) { return lo + static_cast<int32_t>(rng() % static_cast<uint32_t>(hi - lo + 1)); }
};

std::vector<uint8_t> MadeUpOutline(Made& m) {
  std::vector<std::vector<ContourPoint>> kinds[2];
  const int32_t shape = m.Pick(0, 3);
  if (shape == 0) {
    // Stripes: many thin contours side by side (up to 160 chains).
    const int32_t n = m.Pick(20, 80);
    for (int32_t i = 0; i < n; ++i) {
      const int16_t x = static_cast<int16_t>(i * 24);
      kinds[0].push_back(test::Rect(x, static_cast<int16_t>(m.Pick(0, 100)), static_cast<int16_t>(x + 12),
                                    static_cast<int16_t>(m.Pick(600, 1100))));
    }
  } else {
    const int32_t contours = m.Pick(1, 7);
    for (int32_t c = 0; c < contours; ++c) {
      std::vector<ContourPoint> points;
      const int32_t n = m.Pick(3, 14);
      for (int32_t i = 0; i < n; ++i) {
        points.push_back(ContourPoint{static_cast<int16_t>(m.Pick(-300, 1500)),
                                      static_cast<int16_t>(m.Pick(-400, 1300)), m.Pick(0, 2) != 0});
      }
      points[0].onCurve = true;
      kinds[shape == 3 && c % 2 == 1 ? 1 : 0].push_back(points);
    }
  }
  return test::Outline(kinds[0], kinds[1]);
}

TEST_F(GoldenImages, MadeUpOutlinesAtHostileAttributes) {
  constexpr uint8_t kEdgeKinds[] = {0, 1, 4, 8, 9, 10, 11, 16};
  Made m;
  Hash h;
  for (int32_t i = 0; i < 200; ++i) {
    const std::vector<uint8_t> outline = MadeUpOutline(m);
    GlyphJob job;
    job.glyph.outline = outline;
    job.glyph.advance = static_cast<int16_t>(m.Pick(-200, 2000));
    job.glyph.leftBearing = static_cast<int16_t>(m.Pick(-300, 300));
    job.glyph.yMax = static_cast<int16_t>(m.Pick(800, 1300));
    job.glyph.yMin = static_cast<int16_t>(m.Pick(-400, 100));
    const int32_t height = m.Pick(0, 7) == 0 ? m.Pick(-600, 600) : m.Pick(-100, 100);
    const int32_t width = m.Pick(0, 7) == 0 ? m.Pick(0, 999) : m.Pick(20, 250);
    const int32_t italic = m.Pick(-128, 127);
    const int32_t rotation = m.Pick(-400, 800);
    job.blur = m.Pick(0, 13);
    job.edgeBlur = m.Pick(0, 13);
    job.edge = ComputeEdgeGeometry(kEdgeKinds[m.Pick(0, 7)], m.Pick(0, 30), m.Pick(0, 8));
    // Some images get barely the room they need, so that the row code runs
    // out of it and the image is refused.
    const size_t room = m.Pick(0, 5) == 0 ? static_cast<size_t>(m.Pick(11024, 40000)) : buffer.size();
    GlyphTransform t;
    if (!SetUpTransformFor(rs->sine, height, width, italic, rotation, 1024, t)) {
      h.Add(0xFFu);
      continue;
    }
    job.transform = t;
    HashImage(*rs, job, Layer::Face, buffer, room, h);
    job.transform = t;
    HashImage(*rs, job, Layer::Edge, buffer, room, h);
  }
  EXPECT_EQ(h.value, 0x6cd9a6f2ab68a213ull) << "0x" << std::hex << h.value;
}

}  // namespace
}  // namespace quillion
