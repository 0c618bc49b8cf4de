/*
 * Turns the raw tables of a TrueType font into answers about single glyphs. FindTable locates a
 * table, ChooseCharacterMap settles on one subtable, and a CharacterLookup built on that choice
 * maps codes to glyph indices, by which LocateGlyph and GlyphMetric then index their own tables.
 * Bytes are read in place through cursors, so the font data must outlive the CharacterMap and the
 * lookup. Only CharacterLookup keeps state between calls: the segment it reached and the last code
 * asked for.
 */
#include "typeface/truetype_font.h"

#include <cstring>

#include "core/byte_cursor.h"

namespace quillion {
namespace {

constexpr size_t kFormat4Head = 14;
constexpr size_t kFormat0Size = 6 + 256;

// A failed read clears ok and a good one never sets it again, so a caller can make several reads
// and test once.
uint16_t U16At(std::span<const uint8_t> bytes, size_t offset, bool& ok) {
  ByteCursor c(bytes);
  c.Seek(offset);
  const uint16_t v = c.U16BE();
  ok = ok && c.ok();
  return v;
}

// The subtable's format when it is one the converter can use, else 0xFFFF.
uint16_t UsableFormat(std::span<const uint8_t> cmap, size_t offset, uint16_t& segCount) {
  bool ok = true;
  const uint16_t format = U16At(cmap, offset, ok);
  if (!ok) return 0xFFFF;
  if (format == 0) return RangeFits(offset, kFormat0Size, cmap.size()) ? 0 : 0xFFFF;
  if (format != 4) return 0xFFFF;
  const uint16_t segCountX2 = U16At(cmap, offset + 6, ok);
  // The count is stored doubled. With 3 segments the check below asks for 14 + 24 + 2 = 40 bytes;
  // the glyph array behind them is not covered, so Format4 tests that read itself.
  segCount = segCountX2 / 2;
  // endCode, the pad word, startCode, idDelta and idRangeOffset.
  if (!ok || !RangeFits(offset, kFormat4Head + 8 * size_t{segCount} + 2, cmap.size())) return 0xFFFF;
  return 4;
}

}  // namespace

TableRecord FindTable(std::span<const uint8_t> directory, uint16_t numTables, const char tag[4]) {
  ByteCursor c(directory);
  for (uint16_t i = 0; i < numTables; ++i) {
    const uint8_t* record = c.Take(16);
    if (record == nullptr) break;
    if (std::memcmp(record, tag, 4) != 0) continue;
    // A record is tag, checksum, offset and length, four bytes each; starting at byte 8 skips the
    // checksum.
    ByteCursor r(record + 8, 8);
    TableRecord t;
    t.offset = r.U32BE();
    t.length = r.U32BE();
    t.found = true;
    return t;
  }
  return {};
}

CharacterMap ChooseCharacterMap(std::span<const uint8_t> cmap) {
  CharacterMap chosen;
  chosen.cmap = cmap;
  ByteCursor c(cmap);
  c.Skip(2);  // version
  const uint16_t count = c.U16BE();
  bool locked = false;
  uint16_t platform = 0;
  uint16_t encoding = 0;
  for (uint16_t i = 0; i < count && c.ok(); ++i) {
    const uint16_t p = c.U16BE();
    const uint16_t e = c.U16BE();
    const uint32_t offset = c.U32BE();
    if (!c.ok()) break;
    uint16_t segCount = 0;
    const uint16_t format = UsableFormat(cmap, offset, segCount);
    // A format-4 subtable replaces an earlier choice, while format 0 only fills an empty one.
    const bool take = format == 4 || (format == 0 && !chosen.found);
    if (!take || locked) continue;
    chosen.found = true;
    chosen.format = format;
    chosen.subtable = offset;
    chosen.segCount = segCount;
    platform = p;
    encoding = e;
    if (platform == 3 && encoding == 1) locked = true;
  }
  chosen.symbol = chosen.found && chosen.format == 4 && platform == 3 && encoding == 0;
  return chosen;
}

uint16_t CharacterLookup::GlyphIndex(uint32_t code) {
  if (!map_.found || code == 0 || code > 0xFFFF) return 0;
  if (map_.format == 0) {
    if (code > 255) return 0;
    ByteCursor c(map_.cmap);
    // The 256 glyph bytes follow a 6-byte header, so code 65 reads byte 71 of the subtable.
    c.Seek(map_.subtable + 6 + code);
    const uint8_t g = c.U8();
    return c.ok() ? g : 0;
  }
  return Format4(code);
}

uint16_t CharacterLookup::Format4(uint32_t code) {
  // The saved segment is only valid for codes that do not fall; a smaller one must search from the
  // start again.
  if (code < lastCode_) segment_ = 0;
  lastCode_ = code;
  const std::span<const uint8_t> cmap = map_.cmap;
  const size_t n = map_.segCount;
  const size_t ends = map_.subtable + kFormat4Head;
  const size_t starts = ends + 2 * n + 2;
  const size_t deltas = starts + 2 * n;
  const size_t ranges = deltas + 2 * n;
  bool ok = true;  // the arrays were checked when the subtable was chosen
  for (; segment_ < n; ++segment_) {
    const uint16_t end = U16At(cmap, ends + 2 * segment_, ok);
    if (end == 0xFFFF) return 0;
    if ((map_.symbol ? (end & 0xFFu) : end) >= code) break;
  }
  if (segment_ >= n) return 0;
  const uint16_t start = U16At(cmap, starts + 2 * segment_, ok);
  if (code < (map_.symbol ? (start & 0xFFu) : start)) return 0;
  // A symbol font keeps its glyphs in one high page (0xF000); codes 0..255
  // reach it through the low byte, so the index is computed for the code as
  // it lies in the segment's own page.
  const uint32_t inSegment = map_.symbol ? ((start & 0xFF00u) | code) : code;
  const uint16_t delta = U16At(cmap, deltas + 2 * segment_, ok);
  const uint16_t rangeOffset = U16At(cmap, ranges + 2 * segment_, ok);
  if (!ok) return 0;
  // The sum wraps at 65536, which lets delta act as a negative number: 65 + 65507 gives glyph 36.
  if (rangeOffset == 0) return static_cast<uint16_t>((inSegment + delta) & 0xFFFF);
  // The range offset counts from its own place in the array, not from the array's start. Segment 1
  // with offset 4 and a code 3 past start reads at ranges + 2 + 4 + 6.
  const size_t at = ranges + 2 * segment_ + rangeOffset + 2 * size_t{inSegment - start};
  const uint16_t g = U16At(cmap, at, ok);
  // A zero entry means no glyph and must be caught before delta is added, which would turn it into
  // a real index.
  if (!ok || g == 0) return 0;
  return static_cast<uint16_t>((g + delta) & 0xFFFF);
}

bool LocateGlyph(std::span<const uint8_t> loca, bool longOffsets, uint32_t numGlyphs, uint32_t glyph,
                 GlyphLocation& out) {
  // Glyph 0 is the font's own stand-in for a missing character: never drawn.
  // Any other glyph may start at place 0, when the glyphs before it are empty.
  if (glyph == 0 || glyph >= numGlyphs) return false;
  ByteCursor c(loca);
  uint32_t here = 0;
  uint32_t next = 0;
  if (longOffsets) {
    c.Seek(4 * size_t{glyph});
    here = c.U32BE();
    next = c.U32BE();
  } else {
    c.Seek(2 * size_t{glyph});
    // Short entries hold half the offset: a stored 50 means byte 100.
    here = 2u * c.U16BE();
    next = 2u * c.U16BE();
  }
  if (!c.ok()) return false;
  out.offset = here;
  out.empty = next == here;
  return true;
}

HorizontalMetric GlyphMetric(std::span<const uint8_t> hmtx, uint16_t numberOfHMetrics, uint32_t glyph) {
  HorizontalMetric m;
  ByteCursor c(hmtx);
  if (glyph < numberOfHMetrics) {
    c.Seek(4 * size_t{glyph});
    m.advance = c.S16BE();
    m.leftBearing = c.S16BE();
  } else {
    // Glyphs past the last full pair share its advance; with no pairs the advance stays 0 and the
    // index below would wrap.
    if (numberOfHMetrics > 0) {
      c.Seek(4 * size_t{numberOfHMetrics - 1u});
      m.advance = c.S16BE();
    }
    ByteCursor b(hmtx);
    // Bare 2-byte bearings follow the 4-byte pairs: with 3 pairs, glyph 5 has its bearing at 12 +
    // 4 = 16.
    b.Seek(4 * size_t{numberOfHMetrics} + 2 * size_t{glyph - numberOfHMetrics});
    m.leftBearing = b.S16BE();
  }
  return m;
}

}  // namespace quillion
