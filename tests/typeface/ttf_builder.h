// Builds small TrueType fonts in memory for the typeface tests, the fixture
// files and the fuzz seeds: exactly the tables the converter reads, with the
// glyphs, character maps and names a test asks for.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quillion::test {

struct TtfPoint {
  int16_t x = 0;
  int16_t y = 0;
  bool on = true;
};

enum class ComponentScale { None, Uniform, XY, TwoByTwo };

struct TtfComponent {
  uint16_t glyph = 0;
  int16_t dx = 0;
  int16_t dy = 0;
  bool wordArgs = false;  // byte arguments unless set
  ComponentScale scale = ComponentScale::None;
  int16_t xScale = 16384, scale01 = 0, scale10 = 0, yScale = 16384;  // F2Dot14
};

struct TtfGlyph {
  std::vector<std::vector<TtfPoint>> contours;
  std::vector<TtfComponent> components;  // a composite glyph when not empty
  bool empty = false;                    // no outline data at all (equal loca entries)
  int16_t advance = 600;
  int16_t leftBearing = 0;
};

struct TtfCmap {
  uint16_t platform = 3;
  uint16_t encoding = 1;
  uint16_t format = 4;               // 4 or 0
  bool useGlyphIdArray = false;      // format 4: idRangeOffset segments
  std::map<uint32_t, uint16_t> map;  // code -> glyph
};

struct TtfFont {
  std::vector<TtfGlyph> glyphs;  // glyph 0 is .notdef
  std::vector<TtfCmap> cmaps;
  std::string fullName = "Test Face";
  bool hasFullName = true;
};

std::vector<uint8_t> BuildTtf(const TtfFont& font);

// A square contour from (x0, y0) to (x1, y1), all points on the curve.
std::vector<TtfPoint> Square(int16_t x0, int16_t y0, int16_t x1, int16_t y1);

// A small font with .notdef, "!" (glyph 1), "A" (2), a curved "O" (3), a
// composite "Ä" (4: "A" and a moved dot), the dot (5), Cyrillic "Д" at
// U+0414 (6) and an empty glyph for U+00A0 (7).
TtfFont SampleFont();
// A symbol font (platform 3, encoding 0): its glyphs for 0xF020..0xF0FF.
TtfFont SymbolFont();
// A composite whose component is itself composite, through a 2 × 2 rotation.
TtfFont NestedCompositeFont();

}  // namespace quillion::test
