// The parts of a TrueType font file the converter reads: the table
// directory, the character map, the glyph locations and the horizontal
// metrics. All values in the file are big-endian; every offset, count and
// index taken from it is checked against the table it points into.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quillion {

struct TableRecord {
  uint32_t offset = 0;
  uint32_t length = 0;
  bool found = false;
};

// The first table of the directory with this four-letter tag.
TableRecord FindTable(std::span<const uint8_t> directory, uint16_t numTables, const char tag[4]);

// The character map subtable the converter uses. Platform 3 / encoding 1
// wins; otherwise the last format-4 subtable, otherwise the first format-0.
struct CharacterMap {
  std::span<const uint8_t> cmap;  // the whole "cmap" table
  size_t subtable = 0;            // its offset inside cmap
  uint16_t format = 0;            // 4 or 0; 0 with found false: none
  bool found = false;
  bool symbol = false;    // platform 3 / encoding 0: codes 0..255 match by low byte
  uint16_t segCount = 0;  // format 4
};

CharacterMap ChooseCharacterMap(std::span<const uint8_t> cmap);

// Glyph indices by code, for codes in ascending order. A format-4 search
// resumes where the last one ended, which finds the same first matching
// segment as a search from the start because codes only grow.
class CharacterLookup {
 public:
  explicit CharacterLookup(const CharacterMap& map) : map_(map) {}
  // 0 when the code has no glyph.
  uint16_t GlyphIndex(uint32_t code);

 private:
  uint16_t Format4(uint32_t code);
  CharacterMap map_;
  size_t segment_ = 0;
  uint32_t lastCode_ = 0;
};

// The glyph's data range inside "glyf"; false for glyph 0 and for an index
// outside the font.
struct GlyphLocation {
  uint32_t offset = 0;  // from the start of "glyf"
  bool empty = false;   // the next entry is the same: no outline data
};
bool LocateGlyph(std::span<const uint8_t> loca, bool longOffsets, uint32_t numGlyphs, uint32_t glyph,
                 GlyphLocation& out);

struct HorizontalMetric {
  int16_t advance = 0;
  int16_t leftBearing = 0;
};
HorizontalMetric GlyphMetric(std::span<const uint8_t> hmtx, uint16_t numberOfHMetrics, uint32_t glyph);

// The flag byte of each point of a simple glyph. A short coordinate is one
// unsigned byte whose same-or-positive bit gives its sign; a long one is a
// signed 16-bit delta, left out when the same bit says "as the last point".
constexpr uint8_t kOnCurve = 0x01;
constexpr uint8_t kXShortVector = 0x02;
constexpr uint8_t kYShortVector = 0x04;
constexpr uint8_t kRepeatFlag = 0x08;  // the next byte counts further points with this flag
constexpr uint8_t kXSameOrPositive = 0x10;
constexpr uint8_t kYSameOrPositive = 0x20;
constexpr uint8_t kOverlapSimple = 0x40;

// The flags of each component of a composite glyph.
constexpr uint16_t kArgsAreWords = 0x0001;
constexpr uint16_t kArgsAreXY = 0x0002;
constexpr uint16_t kHaveScale = 0x0008;
constexpr uint16_t kMoreComponents = 0x0020;
constexpr uint16_t kHaveXYScale = 0x0040;
constexpr uint16_t kHaveTwoByTwo = 0x0080;

}  // namespace quillion
