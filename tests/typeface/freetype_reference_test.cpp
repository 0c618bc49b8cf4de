// Converts installed TrueType fonts and checks every FACE record against
// FreeType's reading of the same font: which codes have a glyph, the advance,
// the left side bearing, the bounding box, and that each flattened contour
// starts where FreeType's reading of it starts and lies on its outline.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "typeface/face_file.h"
#include "typeface/glyph_lookup.h"
#include "typeface/outline_stream.h"
#include "typeface/truetype_converter.h"

namespace quillion {
namespace {

// A font installed by scripts/bootstrap, and the package that brings it.
struct InstalledFont {
  const char* path;
  const char* package;
  // Whether each glyph header's box is the box of the points FreeType loads.
  // Liberation's leave out stray control points (U+25D0 and U+25D5 hold a
  // two-point contour whose control point lies at the origin).
  bool pointBoxes = true;
};

// How far a flattened point may lie from the true outline, in font units.
// A piece of a curve is drawn straight once the flatness test passes; the
// test accepts a middle point up to about two units off the chord in each
// axis it checks and compares in whole units, and the curve points and
// midpoints are truncated to whole units (up to one more). Components of
// composite glyphs are placed with truncating arithmetic (one unit), and the
// reference below is itself a polyline of 32 pieces per curve.
constexpr double kTolerance = 4.0;
// On-curve points are written exactly; only a composite's components move
// them, by the one unit of truncating placement.
constexpr double kOnCurveTolerance = 1.0;
constexpr int kHeaderSlack = 2;

struct Vec {
  double x, y;
};

double SegmentDistance(Vec p, Vec a, Vec b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The distance from p to the polyline's segments in [from, to).
double PolylineDistance(Vec p, const std::vector<Vec>& line, size_t from, size_t to, size_t* nearest) {
  double best = 1e30;
  for (size_t i = from; i < to && i + 1 < line.size(); ++i) {
    const double d = SegmentDistance(p, line[i], line[i + 1]);
    if (d < best) {
      best = d;
      if (nearest) *nearest = i;
    }
  }
  if (line.size() == 1) best = std::hypot(p.x - line[0].x, p.y - line[0].y);
  return best;
}

// Walking one polyline along another: the nearest segment is looked for
// just ahead of the last one first, and in the whole line only when that
// fails, which keeps a glyph's check close to linear.
struct Follower {
  const std::vector<Vec>& line;
  size_t cursor = 0;

  double Distance(Vec p, double tolerance) {
    const size_t from = cursor >= 4 ? cursor - 4 : 0;
    double d = PolylineDistance(p, line, from, cursor + 160, &cursor);
    if (d > tolerance) d = PolylineDistance(p, line, 0, line.size(), &cursor);
    return d;
  }
};

// FreeType's own reading of the outline, each contour a closed polyline
// from the point FreeType starts it at, its curves in 32 pieces each.
struct Decomposed {
  std::vector<std::vector<Vec>> contours;

  static int MoveTo(const FT_Vector* to, void* user) {
    static_cast<Decomposed*>(user)->contours.push_back({Vec{double(to->x), double(to->y)}});
    return 0;
  }
  static int LineTo(const FT_Vector* to, void* user) {
    static_cast<Decomposed*>(user)->contours.back().push_back({double(to->x), double(to->y)});
    return 0;
  }
  static int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    std::vector<Vec>& line = static_cast<Decomposed*>(user)->contours.back();
    const Vec p0 = line.back();
    const Vec c{double(control->x), double(control->y)};
    const Vec p2{double(to->x), double(to->y)};
    for (int k = 1; k <= 32; ++k) {
      const double t = k / 32.0;
      line.push_back({(1 - t) * (1 - t) * p0.x + 2 * t * (1 - t) * c.x + t * t * p2.x,
                      (1 - t) * (1 - t) * p0.y + 2 * t * (1 - t) * c.y + t * t * p2.y});
    }
    return 0;
  }
  static int CubicTo(const FT_Vector*, const FT_Vector*, const FT_Vector*, void*) {
    return 1;  // TrueType outlines have none
  }
};

Decomposed Decompose(FT_Outline& o) {
  Decomposed d;
  const FT_Outline_Funcs funcs{
      &Decomposed::MoveTo, &Decomposed::LineTo, &Decomposed::ConicTo, &Decomposed::CubicTo, 0, 0};
  EXPECT_EQ(FT_Outline_Decompose(&o, &funcs, &d), 0);
  return d;
}

// The FACE outline's contours that draw anything. A contour without a
// segment (a lone point, or the pieces of a far start) draws nothing.
std::vector<std::vector<Vec>> FaceContours(const GlyphView& g) {
  std::vector<std::vector<Vec>> contours;
  OutlineReader reader(g.outline);
  for (OutlineStep s = reader.Next(); s != OutlineStep::End && s != OutlineStep::Malformed; s = reader.Next()) {
    if (s == OutlineStep::Move) {
      if (contours.empty() || contours.back().size() > 1) contours.emplace_back();
      contours.back() = {{double(reader.x()), double(reader.y())}};
    } else if (s == OutlineStep::Line && !contours.empty()) {
      contours.back().push_back({double(reader.x()), double(reader.y())});
    }
  }
  if (!contours.empty() && contours.back().size() < 2) contours.pop_back();
  return contours;
}

// FreeType's contours that have more than one distinct point: their index
// and first and last point indices.
struct DrawnContour {
  size_t index;
  int first, last;
};
std::vector<DrawnContour> DrawnContours(const FT_Outline& o) {
  std::vector<DrawnContour> out;
  int first = 0;
  for (int c = 0; c < o.n_contours; ++c) {
    const int last = o.contours[c];
    bool distinct = false;
    for (int i = first + 1; i <= last; ++i) {
      distinct = distinct || o.points[i].x != o.points[first].x || o.points[i].y != o.points[first].y;
    }
    if (distinct) out.push_back({static_cast<size_t>(c), first, last});
    first = last + 1;
  }
  return out;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PrintTo(const InstalledFont& font, std::ostream* out) { *out << font.path; }

class FreeTypeReference : public ::testing::TestWithParam<InstalledFont> {
 protected:
  void SetUp() override { ASSERT_EQ(FT_Init_FreeType(&library_), 0); }
  void TearDown() override { FT_Done_FreeType(library_); }
  FT_Library library_ = nullptr;
};

TEST_P(FreeTypeReference, EveryCodeMatchesFreeType) {
  const std::string path = GetParam().path;
  const std::vector<uint8_t> font = ReadFile(path);
  ASSERT_FALSE(font.empty()) << path << " is not installed (" << GetParam().package << ")";
  MemoryFaceSink sink;
  ASSERT_EQ(ConvertFont(font, sink, "Reference", BlankPreviewPicture()), nullptr);
  const std::span<const uint8_t> faceFile(sink.bytes());

  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Memory_Face(library_, font.data(), static_cast<FT_Long>(font.size()), 0, &face), 0);
  ASSERT_EQ(FT_Select_Charmap(face, FT_ENCODING_UNICODE), 0);

  int glyphs = 0, checkedPoints = 0;
  double worst = 0;
  for (uint32_t code = 0; code < 65536; ++code) {
    const FT_UInt index = FT_Get_Char_Index(face, code);
    GlyphView g;
    const bool present = FindGlyphInFace(faceFile, static_cast<uint16_t>(code), g);
    if (code == 32) {
      ASSERT_TRUE(present);  // the SpaceRecord
      continue;
    }
    ASSERT_EQ(present, code != 0 && index != 0) << "code " << code;
    if (!present) continue;
    ++glyphs;
    ASSERT_EQ(FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
    const FT_GlyphSlot slot = face->glyph;
    ASSERT_EQ(g.advance, slot->metrics.horiAdvance) << "code " << code;
    FT_Outline& o = slot->outline;
    if (o.n_points == 0) {
      // An empty glyph keeps its metrics and draws nothing.
      EXPECT_EQ(g.xMin, 0);
      EXPECT_EQ(g.yMax, 0);
      EXPECT_TRUE(FaceContours(g).empty());
      continue;
    }
    // The record keeps the font's own figures: the glyph header's box and
    // the "hmtx" left side bearing. DejaVu's font editor rounded those apart
    // from the points, so they may differ by up to kHeaderSlack units from
    // FreeType's box of the points it loads (and its bearing, which is that
    // box's left edge).
    if (GetParam().pointBoxes) {
      FT_BBox box;
      FT_Outline_Get_CBox(&o, &box);
      ASSERT_NEAR(g.xMin, box.xMin, kHeaderSlack) << "code " << code;
      ASSERT_NEAR(g.yMin, box.yMin, kHeaderSlack) << "code " << code;
      ASSERT_NEAR(g.yMax, box.yMax, kHeaderSlack) << "code " << code;
      ASSERT_NEAR(g.rightExtent, box.xMax, kHeaderSlack) << "code " << code;
      ASSERT_NEAR(g.leftBearing, slot->metrics.horiBearingX, kHeaderSlack) << "code " << code;
    }
    ASSERT_EQ(g.rightBearing, g.advance - g.rightExtent - g.leftBearing) << "code " << code;

    const std::vector<std::vector<Vec>> contours = FaceContours(g);
    const std::vector<DrawnContour> drawn = DrawnContours(o);
    const Decomposed decomposed = Decompose(o);
    ASSERT_EQ(decomposed.contours.size(), static_cast<size_t>(o.n_contours)) << "code " << code;
    ASSERT_EQ(contours.size(), drawn.size()) << "code " << code;
    for (size_t c = 0; c < drawn.size(); ++c) {
      const auto [index, first, last] = drawn[c];
      const std::vector<Vec>& reference = decomposed.contours[index];
      // The contour starts where FreeType starts it: at its first point, at
      // its last when only that one is on the curve, or midway between them
      // (within the unit by which a composite's placement may move it).
      const Vec start = contours[c].front();
      ASSERT_LE(std::abs(start.x - reference.front().x), kOnCurveTolerance) << "code " << code << " contour " << c;
      ASSERT_LE(std::abs(start.y - reference.front().y), kOnCurveTolerance) << "code " << code << " contour " << c;
      // Every point the FACE outline passes lies on the true outline...
      Follower onReference{reference};
      for (const Vec& p : contours[c]) {
        const double d = onReference.Distance(p, kTolerance);
        worst = std::max(worst, d);
        ASSERT_LE(d, kTolerance) << "code " << code << " contour " << c << " point " << p.x << "," << p.y;
        ++checkedPoints;
      }
      // ...and every on-curve point of the true outline is on the FACE one.
      Follower onFace{contours[c]};
      for (int i = first; i <= last; ++i) {
        if (FT_CURVE_TAG(o.tags[i]) != FT_CURVE_TAG_ON) continue;
        const Vec p{double(o.points[i].x), double(o.points[i].y)};
        ASSERT_LE(onFace.Distance(p, kOnCurveTolerance), kOnCurveTolerance)
            << "code " << code << " contour " << c << " on-curve point " << i;
      }
    }
  }
  FT_Done_Face(face);
  RecordProperty("glyphs", glyphs);
  std::printf("%s: %d glyphs, %d outline points, largest distance %.2f units\n", path.c_str(), glyphs, checkedPoints,
              worst);
  EXPECT_GT(glyphs, 1000);
}

std::string FontName(const ::testing::TestParamInfo<InstalledFont>& info) {
  std::string name = std::filesystem::path(info.param.path).stem().string();
  name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
  return name;
}

INSTANTIATE_TEST_SUITE_P(
    DejaVu, FreeTypeReference,
    ::testing::Values(InstalledFont{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "fonts-dejavu-core"},
                      InstalledFont{"/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf", "fonts-dejavu-core"},
                      InstalledFont{"/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf", "fonts-dejavu-core"}),
    FontName);

// Their first glyphs are empty, so "!" starts the glyph data at place 0.
INSTANTIATE_TEST_SUITE_P(
    Liberation, FreeTypeReference,
    ::testing::Values(
        InstalledFont{"/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf", "fonts-liberation2", false},
        InstalledFont{"/usr/share/fonts/truetype/liberation2/LiberationSans-BoldItalic.ttf", "fonts-liberation2",
                      false},
        InstalledFont{"/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf", "fonts-liberation2", false},
        InstalledFont{"/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf", "fonts-liberation2", false},
        InstalledFont{"/usr/share/fonts/truetype/liberation2/LiberationSerif-Italic.ttf", "fonts-liberation2", false},
        InstalledFont{"/usr/share/fonts/truetype/liberation2/LiberationSerif-BoldItalic.ttf", "fonts-liberation2",
                      false}),
    FontName);

}  // namespace
}  // namespace quillion
