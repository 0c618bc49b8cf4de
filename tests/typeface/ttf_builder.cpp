/*
 * Builds small TrueType fonts in memory from a plain description of glyphs, metrics and character
 * maps. SampleFont, SymbolFont and NestedCompositeFont return such descriptions, which a caller
 * may change before passing them to BuildTtf. BuildTtf encodes glyphs through SimpleGlyph or
 * CompositeGlyph while recording offsets, bearings and maxima, then writes the remaining tables
 * and joins them behind a directory. Glyph numbers are positions in the glyph list, so components
 * and character maps depend on its order.
 */
#include "tests/typeface/ttf_builder.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

#include "typeface/truetype_font.h"

namespace quillion::test {
namespace {

// Values are stored high byte first. U8 keeps the low eight bits, so anything too wide is cut
// without notice, and a negative number cast to uint16_t comes out in two's complement.
struct Be {
  std::vector<uint8_t> b;
  void U8(uint32_t v) { b.push_back(static_cast<uint8_t>(v)); }
  void U16(uint32_t v) {
    U8(v >> 8);
    U8(v);
  }
  void U32(uint32_t v) {
    U16(v >> 16);
    U16(v & 0xFFFF);
  }
  void Pad4() {
    while (b.size() % 4) U8(0);
  }
  void Put(const std::vector<uint8_t>& other) { b.insert(b.end(), other.begin(), other.end()); }
};

// The limits start inverted, so the first Add sets all four and Empty holds until then.
struct Box {
  int xMin = INT_MAX, yMin = INT_MAX, xMax = INT_MIN, yMax = INT_MIN;
  void Add(int x, int y) {
    xMin = std::min(xMin, x);
    yMin = std::min(yMin, y);
    xMax = std::max(xMax, x);
    yMax = std::max(yMax, y);
  }
  bool Empty() const { return xMin > xMax; }
};

// The depth limit ends the recursion for composites that contain themselves. A component whose
// index lies past the glyph list adds nothing here, though CompositeGlyph still writes it.
Box GlyphBox(const TtfFont& font, const TtfGlyph& g, int depth = 0) {
  Box box;
  for (const auto& contour : g.contours) {
    for (const TtfPoint& p : contour) box.Add(p.x, p.y);
  }
  if (depth < 4) {
    for (const TtfComponent& k : g.components) {
      if (k.glyph >= font.glyphs.size()) continue;
      const Box inner = GlyphBox(font, font.glyphs[k.glyph], depth + 1);
      // Shifting an empty box could overflow, since its limits are INT_MAX and INT_MIN.
      if (inner.Empty()) continue;
      box.Add(inner.xMin + k.dx, inner.yMin + k.dy);
      box.Add(inner.xMax + k.dx, inner.yMax + k.dy);
    }
  }
  return box;
}

// A zero delta costs no bytes: sameBit without shortBit means unchanged. Under 256 either way it
// takes one byte of magnitude, with sameBit now meaning positive, so -80 is the byte 0x50 with
// just shortBit set. Larger deltas take two bytes and set neither bit.
void Coordinate(int32_t d, uint8_t shortBit, uint8_t sameBit, uint8_t& flag, Be& out) {
  if (d == 0) {
    flag |= sameBit;
  } else if (std::abs(d) < 256) {
    flag |= shortBit;
    if (d > 0) flag |= sameBit;
    out.U8(static_cast<uint32_t>(std::abs(d)));
  } else {
    out.U16(static_cast<uint16_t>(d));
  }
}

std::vector<uint8_t> SimpleGlyph(const TtfGlyph& g, const Box& box) {
  Be out;
  out.U16(g.contours.size());
  out.U16(static_cast<uint16_t>(box.xMin));
  out.U16(static_cast<uint16_t>(box.yMin));
  out.U16(static_cast<uint16_t>(box.xMax));
  out.U16(static_cast<uint16_t>(box.yMax));
  // Starting at -1 makes each entry the index of a contour's last point: two squares give 3 and 7.
  int end = -1;
  std::vector<TtfPoint> points;
  for (const auto& contour : g.contours) {
    end += static_cast<int>(contour.size());
    out.U16(static_cast<uint32_t>(end));
    points.insert(points.end(), contour.begin(), contour.end());
  }
  out.U16(0);  // no instructions
  std::vector<uint8_t> flags;
  Be xs, ys;
  // Deltas run on across contour borders; the first point is measured from (0, 0).
  int32_t px = 0, py = 0;
  for (const TtfPoint& p : points) {
    uint8_t f = p.on ? kOnCurve : 0;
    Coordinate(p.x - px, kXShortVector, kXSameOrPositive, f, xs);
    Coordinate(p.y - py, kYShortVector, kYSameOrPositive, f, ys);
    px = p.x;
    py = p.y;
    flags.push_back(f);
  }
  // Three or more equal flags become one flag and a count of further repeats, so five take two
  // bytes. The cap of 256 keeps that count within a byte. A pair is written out, as the short form
  // would save nothing.
  for (size_t i = 0; i < flags.size();) {
    size_t run = 1;
    while (i + run < flags.size() && flags[i + run] == flags[i] && run < 256) ++run;
    if (run > 2) {
      out.U8(flags[i] | kRepeatFlag);
      out.U8(static_cast<uint32_t>(run - 1));
    } else {
      for (size_t k = 0; k < run; ++k) out.U8(flags[i]);
    }
    i += run;
  }
  out.Put(xs.b);
  out.Put(ys.b);
  return out.b;
}

std::vector<uint8_t> CompositeGlyph(const TtfGlyph& g, const Box& box) {
  Be out;
  out.U16(0xFFFF);  // -1 contours
  out.U16(static_cast<uint16_t>(box.Empty() ? 0 : box.xMin));
  out.U16(static_cast<uint16_t>(box.Empty() ? 0 : box.yMin));
  out.U16(static_cast<uint16_t>(box.Empty() ? 0 : box.xMax));
  out.U16(static_cast<uint16_t>(box.Empty() ? 0 : box.yMax));
  for (size_t i = 0; i < g.components.size(); ++i) {
    const TtfComponent& k = g.components[i];
    uint16_t flags = kArgsAreXY;
    if (k.wordArgs) flags |= kArgsAreWords;
    if (i + 1 < g.components.size()) flags |= kMoreComponents;
    if (k.scale == ComponentScale::Uniform) flags |= kHaveScale;
    if (k.scale == ComponentScale::XY) flags |= kHaveXYScale;
    if (k.scale == ComponentScale::TwoByTwo) flags |= kHaveTwoByTwo;
    out.U16(flags);
    out.U16(k.glyph);
    if (k.wordArgs) {
      out.U16(static_cast<uint16_t>(k.dx));
      out.U16(static_cast<uint16_t>(k.dy));
    } else {
      out.U8(static_cast<uint8_t>(k.dx));
      out.U8(static_cast<uint8_t>(k.dy));
    }
    if (k.scale == ComponentScale::Uniform) out.U16(static_cast<uint16_t>(k.xScale));
    if (k.scale == ComponentScale::XY) {
      out.U16(static_cast<uint16_t>(k.xScale));
      out.U16(static_cast<uint16_t>(k.yScale));
    }
    if (k.scale == ComponentScale::TwoByTwo) {
      out.U16(static_cast<uint16_t>(k.xScale));
      out.U16(static_cast<uint16_t>(k.scale01));
      out.U16(static_cast<uint16_t>(k.scale10));
      out.U16(static_cast<uint16_t>(k.yScale));
    }
  }
  return out.b;
}

// Codes must arrive in ascending order, because each one is compared with the last segment alone.
std::vector<uint8_t> Format4(const TtfCmap& cmap) {
  struct Segment {
    uint32_t start, end;
    std::vector<uint16_t> glyphs;
  };
  std::vector<Segment> segments;
  for (const auto& [code, glyph] : cmap.map) {
    if (code >= 0xFFFF) continue;
    if (!segments.empty()) {
      Segment& s = segments.back();
      const bool next = code == s.end + 1;
      const bool sameDelta = glyph == s.glyphs.back() + 1;
      // Without the glyph array one delta serves the whole segment, so codes and glyphs must both
      // rise by one; with it, consecutive codes are enough.
      if (next && (cmap.useGlyphIdArray || sameDelta)) {
        s.end = code;
        s.glyphs.push_back(glyph);
        continue;
      }
    }
    segments.push_back({code, code, {glyph}});
  }
  // Format 4 must end with a segment for 0xFFFF, which is why the loop above skips that code. Its
  // delta of 1 wraps 0xFFFF round to glyph 0.
  segments.push_back({0xFFFF, 0xFFFF, {}});
  const size_t n = segments.size();
  Be out;
  std::vector<uint16_t> glyphIds;
  std::vector<uint16_t> deltas, ranges;
  for (size_t i = 0; i < n; ++i) {
    const Segment& s = segments[i];
    if (s.glyphs.empty()) {
      deltas.push_back(1);
      ranges.push_back(0);
    } else if (cmap.useGlyphIdArray) {
      deltas.push_back(0);
      // The offset is counted from its own slot in the ranges list: the n - i slots left, then the
      // glyph ids already stored, two bytes each. In SymbolFont n is 2, and the first segment gets
      // 4.
      ranges.push_back(static_cast<uint16_t>(2 * (n - i) + 2 * glyphIds.size()));
      glyphIds.insert(glyphIds.end(), s.glyphs.begin(), s.glyphs.end());
    } else {
      // Deltas wrap modulo 65536: 'A' (65) leading to glyph 2 is stored as 0xFFC1.
      deltas.push_back(static_cast<uint16_t>(s.glyphs.front() - s.start));
      ranges.push_back(0);
    }
  }
  out.U16(4);
  out.U16(static_cast<uint32_t>(16 + 8 * n + 2 * glyphIds.size()));
  out.U16(0);
  out.U16(static_cast<uint32_t>(2 * n));
  out.U16(0);
  out.U16(0);
  out.U16(0);
  for (const Segment& s : segments) out.U16(s.end);
  out.U16(0);
  for (const Segment& s : segments) out.U16(s.start);
  for (uint16_t d : deltas) out.U16(d);
  for (uint16_t r : ranges) out.U16(r);
  for (uint16_t g : glyphIds) out.U16(g);
  return out.b;
}

// Six header bytes and 256 entries make the length of 262. Unmapped codes get glyph 0, and codes
// above 255 are left out.
std::vector<uint8_t> Format0(const TtfCmap& cmap) {
  Be out;
  out.U16(0);
  out.U16(262);
  out.U16(0);
  for (uint32_t code = 0; code < 256; ++code) {
    auto it = cmap.map.find(code);
    out.U8(it == cmap.map.end() ? 0 : it->second);
  }
  return out.b;
}

void Utf16(Be& out, const std::string& text) {
  for (unsigned char c : text) out.U16(c);
}

}  // namespace

std::vector<TtfPoint> Square(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  return {{x0, y0, true}, {x0, y1, true}, {x1, y1, true}, {x1, y0, true}};
}

TtfFont SampleFont() {
  TtfFont f;
  f.fullName = "Sample Sans";
  TtfGlyph notdef;
  notdef.contours = {Square(50, 0, 450, 700)};
  notdef.advance = 500;
  TtfGlyph bang;
  bang.contours = {Square(100, 200, 160, 700), Square(100, 0, 160, 80)};
  bang.advance = 260;
  TtfGlyph a;
  a.contours = {{{0, 0}, {300, 700}, {360, 700}, {660, 0}, {580, 0}, {330, 610}, {80, 0}}};
  a.advance = 660;
  TtfGlyph o;  // a ring with off-curve points, one contour starting off the curve
  // clang-format off
  o.contours = {{{300, 0, false}, {0, 0, false}, {0, 350, true}, {0, 700, false}, {300, 700, true},
                 {600, 700, false}, {600, 350, true}, {600, 0, false}},
                {{300, 100, true}, {500, 100, false}, {500, 600, false}, {300, 600, true}, {100, 600, false},
                 {100, 100, false}}};
  // clang-format on
  o.advance = 640;
  TtfGlyph dot;
  dot.contours = {Square(0, 0, 80, 80)};
  dot.advance = 100;
  TtfGlyph umlaut;
  umlaut.components = {{2, 0, 0}, {5, 290, 780, true}};
  umlaut.advance = 660;
  TtfGlyph de;
  de.contours = {Square(20, -150, 600, 0), Square(120, 0, 500, 700)};
  de.advance = 640;
  TtfGlyph nbsp;
  nbsp.empty = true;
  nbsp.advance = 318;
  // Order counts here: umlaut names glyphs 2 and 5, so a must stay third and dot sixth, and the
  // map below uses the same positions.
  f.glyphs = {notdef, bang, a, o, umlaut, dot, de, nbsp};
  TtfCmap unicode;
  unicode.map = {{'!', 1}, {'A', 2}, {'O', 3}, {0xC4, 4}, {0x414, 6}, {0xA0, 7}, {'.', 5}};
  f.cmaps = {unicode};
  return f;
}

TtfFont SymbolFont() {
  TtfFont f;
  f.fullName = "Symbol Test";
  TtfGlyph notdef;
  notdef.contours = {Square(0, 0, 400, 600)};
  f.glyphs.push_back(notdef);
  TtfCmap symbol;
  symbol.encoding = 0;
  symbol.useGlyphIdArray = true;
  for (uint32_t code = 0xF020; code <= 0xF0FF; ++code) {
    TtfGlyph g;
    // Code 0xF041 gives w = 65, so a box from 10 to 75 and an advance of 85.
    const int16_t w = static_cast<int16_t>(code - 0xF000);  // each glyph its own width
    g.contours = {Square(10, 0, static_cast<int16_t>(10 + w), 500)};
    g.advance = static_cast<int16_t>(w + 20);
    symbol.map[code] = static_cast<uint16_t>(f.glyphs.size());
    f.glyphs.push_back(g);
  }
  f.cmaps = {symbol};
  return f;
}

TtfFont NestedCompositeFont() {
  TtfFont f;
  TtfGlyph notdef;
  notdef.contours = {Square(0, 0, 400, 600)};
  TtfGlyph bar;  // glyph 1
  bar.contours = {Square(0, 0, 100, 300)};
  TtfGlyph turned;  // glyph 2: the bar turned a quarter to the left, moved right
  // Scale values are in units of 1/16384, so this matrix sends (x, y) to (-y, x). The bar's corner
  // (100, 300) goes to (-300, 100), and the offset of 400 brings it to (100, 100).
  turned.components = {{1, 400, 0, true, ComponentScale::TwoByTwo, 0, 16384, -16384, 0}};
  TtfGlyph outer;  // glyph 3: glyph 2 moved up, beside a plain bar
  outer.components = {{2, 0, 100, true}, {1, -3, 5}};
  f.glyphs = {notdef, bar, turned, outer};
  TtfCmap unicode;
  unicode.map = {{'I', 1}, {'T', 2}, {'X', 3}};
  f.cmaps = {unicode};
  return f;
}

std::vector<uint8_t> BuildTtf(const TtfFont& font) {
  const size_t numGlyphs = font.glyphs.size();
  Be glyf, loca, hmtx;
  size_t maxPoints = 0, maxContours = 0, maxComponents = 0;
  for (const TtfGlyph& g : font.glyphs) {
    loca.U32(static_cast<uint32_t>(glyf.b.size()));
    const Box box = GlyphBox(font, g);
    hmtx.U16(static_cast<uint16_t>(g.advance));
    hmtx.U16(static_cast<uint16_t>(box.Empty() ? 0 : box.xMin));
    // An empty glyph has its offset and metrics recorded by now; skipping the data makes its loca
    // offset equal to the next one, which means no outline.
    if (g.empty) continue;
    size_t points = 0;
    for (const auto& c : g.contours) points += c.size();
    maxPoints = std::max(maxPoints, points);
    maxContours = std::max(maxContours, g.contours.size());
    maxComponents = std::max(maxComponents, g.components.size());
    glyf.Put(g.components.empty() ? SimpleGlyph(g, box) : CompositeGlyph(g, box));
    glyf.Pad4();
  }
  // One extra offset closes the list, since a glyph's length is the next offset minus its own.
  loca.U32(static_cast<uint32_t>(glyf.b.size()));

  Be head;
  head.U32(0x00010000);
  head.U32(0x00010000);
  head.U32(0);           // checksum adjustment
  head.U32(0x5F0F3CF5);  // magic
  head.U16(0);
  head.U16(1000);                           // units per em
  for (int i = 0; i < 16; ++i) head.U8(0);  // created, modified
  head.U16(0);
  head.U16(0);
  head.U16(1000);
  head.U16(1000);
  head.U16(0);
  head.U16(8);
  head.U16(2);
  head.U16(1);  // long loca
  head.U16(0);

  Be hhea;
  hhea.U32(0x00010000);
  hhea.U16(800);
  hhea.U16(static_cast<uint16_t>(-200));
  hhea.U16(0);
  for (int i = 0; i < 12; ++i) hhea.U16(0);
  hhea.U16(static_cast<uint32_t>(numGlyphs));

  Be maxp;
  maxp.U32(0x00010000);
  maxp.U16(static_cast<uint32_t>(numGlyphs));
  maxp.U16(static_cast<uint32_t>(maxPoints));
  maxp.U16(static_cast<uint32_t>(maxContours));
  maxp.U16(0);
  maxp.U16(0);
  maxp.U16(2);
  for (int i = 0; i < 5; ++i) maxp.U16(0);
  maxp.U16(0);  // max size of instructions
  maxp.U16(static_cast<uint32_t>(maxComponents));
  maxp.U16(maxComponents ? 2 : 0);

  Be cmap;
  cmap.U16(0);
  cmap.U16(static_cast<uint32_t>(font.cmaps.size()));
  std::vector<std::vector<uint8_t>> subtables;
  size_t offset = 4 + 8 * font.cmaps.size();
  for (const TtfCmap& c : font.cmaps) {
    subtables.push_back(c.format == 0 ? Format0(c) : Format4(c));
    cmap.U16(c.platform);
    cmap.U16(c.encoding);
    cmap.U32(static_cast<uint32_t>(offset));
    offset += subtables.back().size();
  }
  for (const auto& s : subtables) cmap.Put(s);

  Be name;
  const std::string family = "Test";
  const size_t count = font.hasFullName ? 2 : 1;
  name.U16(0);
  name.U16(static_cast<uint32_t>(count));
  // The strings start after 6 header bytes and 12 per record: at 30 with two records, at 18 with
  // one. The family text comes first, so the full name's offset is the family's 8 bytes.
  name.U16(static_cast<uint32_t>(6 + 12 * count));
  name.U16(3), name.U16(1), name.U16(0x409), name.U16(1);
  name.U16(static_cast<uint32_t>(2 * family.size())), name.U16(0);
  if (font.hasFullName) {
    name.U16(3), name.U16(1), name.U16(0x409), name.U16(4);
    name.U16(static_cast<uint32_t>(2 * font.fullName.size())), name.U16(static_cast<uint32_t>(2 * family.size()));
  }
  Utf16(name, family);
  if (font.hasFullName) Utf16(name, font.fullName);

  const std::vector<std::pair<const char*, std::vector<uint8_t>*>> tables = {
      {"cmap", &cmap.b}, {"glyf", &glyf.b}, {"head", &head.b}, {"hhea", &hhea.b},
      {"hmtx", &hmtx.b}, {"loca", &loca.b}, {"maxp", &maxp.b}, {"name", &name.b}};
  Be out;
  out.U32(0x00010000);
  out.U16(static_cast<uint32_t>(tables.size()));
  // These search figures fit eight tables: 8 * 16 = 128, the base-two logarithm of 8 is 3, and
  // nothing remains. Adding a table means changing them.
  out.U16(128), out.U16(3), out.U16(0);
  size_t at = 12 + 16 * tables.size();
  for (const auto& [tag, bytes] : tables) {
    for (int i = 0; i < 4; ++i) out.U8(static_cast<uint8_t>(tag[i]));
    out.U32(0);
    out.U32(static_cast<uint32_t>(at));
    out.U32(static_cast<uint32_t>(bytes->size()));
    // The directory states unpadded lengths, while offsets advance to the next multiple of four.
    // The loop below must keep the same table order and padding, or the offsets would point at the
    // wrong bytes.
    at += (bytes->size() + 3) & ~size_t{3};
  }
  for (const auto& [tag, bytes] : tables) {
    out.Put(*bytes);
    out.Pad4();
  }
  return out.b;
}

}  // namespace quillion::test
