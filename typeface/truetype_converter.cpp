/*
 * Converts the bytes of a TrueType font into a FACE file and can also read a font's full name
 * alone. ConvertFont runs the steps in file order over two shared structures: FontTables, which
 * holds views into the font, and FaceBuild, whose running word position supplies the offsets
 * stored in the tables. For each mapped character code the outline is read into OutlineReaderWork,
 * encoded into a record and written to a FaceSink. The header and first character table go out as
 * placeholders and are written again at the end, once their values are known. Errors travel as
 * message pointers, with null for success.
 */
#include "typeface/truetype_converter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string_view>

#include "core/byte_cursor.h"
#include "core/file_io.h"
#include "typeface/outline_encoder.h"
#include "typeface/outline_stream.h"
#include "typeface/truetype_font.h"

namespace quillion {
namespace {

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

constexpr const char* kOpenSource = "Can't Open Truetype file";
constexpr const char* kCreateFace = "Can't Create New Typeface File";
constexpr const char* kFaceWrite = "FACE file Write Error";
constexpr const char* kOffsetsMemory = "Can't allocate memory for character offsets table";
constexpr const char* kTrueTypeRead = "TrueType File Read Error";
constexpr const char* kDirectoryMemory = "Can't allocate memory for table_directory";
constexpr const char* kFileRead = "File Read Error";
constexpr const char* kSourceSeek = "Source File Seek Error";
constexpr const char* kPointsMemory = "Can't allocate memory for points";
constexpr const char* kInputSeek = "Input file seek error";
constexpr const char* kGlyphRead = "Error while reading glyph";
constexpr const char* kContourRead = "Error while reading source file";
constexpr const char* kComponentSeek = "Source file seek error";
constexpr const char* kComponentRead = "source file read error";
constexpr const char* kCharacterWrite = "ERROR WHILE WRITING THE CHARACTER\n";
constexpr const char* kSpaceWrite = "ERROR WHILE WRITING THE SPACE CHARACTER\n";
constexpr const char* kOutputWrite = "Output Write Error";
constexpr const char* kOutputSeek = "OUTPUT FILE SEEK ERROR";
constexpr const char* kCloseFace = "Error while closing New Typeface File";
constexpr const char* kCloseSource = "Error while closing Source File";

// ---------------------------------------------------------------------------
// Limits
// ---------------------------------------------------------------------------

constexpr size_t kGlyphWindow = 32768;  // bytes of glyph data read at once
constexpr size_t kGlyphBuffer = 32768;  // a whole GlyphRecord, head included
constexpr size_t kFullNameLimit = 255;
// Stops composites that refer to each other in a circle. WriteGlyphRecord starts at depth 0, so
// components at depths 1 to 8 are read and one at depth 9 fails with kGlyphRead.
constexpr int32_t kMaxComponentDepth = 8;
// The 16-bit codes form 256 pages of 256 characters, one CharacterTable to a page.
constexpr int32_t kCodeCount = 65536;

// ---------------------------------------------------------------------------
// The font's tables
// ---------------------------------------------------------------------------

struct FontTables {
  // The spans in this structure are views, so the font's bytes must outlive it.
  std::span<const uint8_t> file;
  std::span<const uint8_t> directory;
  uint16_t numTables = 0;
  std::span<const uint8_t> name, cmap, loca, hmtx;
  // Offset of the glyph data from the start of the file. It is kept as a number rather than a span
  // because glyph positions are checked against the size of the whole file.
  size_t glyf = 0;
  uint32_t numGlyphs = 0;
  uint16_t numberOfHMetrics = 0;
  bool longLoca = false;
  uint16_t maxPoints = 0, maxContours = 0, maxComponents = 0;
};

// The caller supplies the message for a file too short for the 12-byte front, because ConvertFont
// and ReadFullName report that differently. The table records follow it at 16 bytes each, so 10
// tables occupy bytes 12 to 171.
const char* ReadDirectory(FontTables& t, const char* shortRead) {
  ByteCursor c(t.file);
  c.Skip(4);
  t.numTables = c.U16BE();
  if (!c.Skip(6)) return shortRead;
  size_t bytes = 0;
  if (!CheckedMul(t.numTables, 16, bytes)) return kDirectoryMemory;
  // This cursor serves as the range check: subspan below does none of its own.
  ByteCursor directory = c.Sub(12, bytes);
  if (!directory.ok()) return kFileRead;
  t.directory = t.file.subspan(12, bytes);
  return nullptr;
}

// A whole table: missing means its place cannot be sought; lying beyond the
// end of the file, wholly or in part, that it cannot be read.
const char* ReadTable(const FontTables& t, const char tag[4], std::span<const uint8_t>& out) {
  const TableRecord r = FindTable(t.directory, t.numTables, tag);
  if (!r.found) return kSourceSeek;
  // Offset and length come from the font, and a subspan beyond the end is undefined, so the test
  // must stay ahead of it.
  if (!RangeFits(r.offset, r.length, t.file.size())) return kFileRead;
  out = t.file.subspan(r.offset, r.length);
  return nullptr;
}

// The first full name (name ID 4), its zero bytes skipped, into a 256-byte
// NUL-terminated buffer; false when the table holds none.
bool CopyFullName(std::span<const uint8_t> name, std::array<char, kFullNameLimit + 1>& out) {
  ByteCursor c(name);
  c.Skip(2);  // format
  const uint16_t count = c.U16BE();
  const uint16_t stringOffset = c.U16BE();
  for (uint16_t i = 0; i < count && c.ok(); ++i) {
    c.Skip(6);  // platform, encoding, language
    const uint16_t id = c.U16BE();
    const uint16_t length = c.U16BE();
    const uint16_t offset = c.U16BE();
    if (!c.ok() || id != 4) continue;
    // Name offsets count from the table's string storage, so a fresh cursor over the whole table
    // is used and c keeps its place among the records.
    ByteCursor text = ByteCursor(name).Sub(size_t{stringOffset} + offset, length);
    // The first record with ID 4 decides: if its text lies outside the table, later records are
    // not tried.
    if (!text.ok()) return false;
    out.fill('\0');
    size_t n = 0;
    while (text.remaining() > 0 && n < kFullNameLimit) {
      const uint8_t b = text.U8();
      // Dropping zero bytes turns two-byte Latin text into single bytes: 00 41 00 62 becomes "Ab".
      // Stopping at 255 characters leaves the last byte as the terminator.
      if (b != 0) out[n++] = static_cast<char>(b);
    }
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Glyph outlines
// ---------------------------------------------------------------------------

struct Component {
  uint16_t flags = 0;
  uint16_t glyph = 0;
  int16_t arg1 = 0, arg2 = 0;
  // Scales are fixed-point numbers with 14 fraction bits, so 16384 is 1.0 and the defaults leave a
  // component as it is.
  int16_t xScale = 16384, scale01 = 0, scale10 = 0, yScale = 16384;
};

// The points and contours of one glyph, composite components resolved.
class OutlineReaderWork {
 public:
  // The font is held by reference and must outlive this object.
  explicit OutlineReaderWork(const FontTables& font) : font_(font) {}

  // Must succeed before any glyph is read. The readers check against these sizes and do not grow
  // the vectors, so pointers into points_ stay valid during a read. The font's own limits can
  // raise the sizes but not lower them: a maximum of 300 points still gives 20000 places.
  [[nodiscard]] bool Allocate() {
    try {
      points_.resize(std::max<size_t>(font_.maxPoints, 20000));
      flags_.resize(points_.size());
      ends_.resize(std::max<size_t>(font_.maxContours, 1000) + 1);
      components_.resize(std::max<size_t>(font_.maxComponents, 20));
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

  // Resets the counts and keeps the storage, so one object serves all glyphs of a font. Without it
  // a glyph would be added to the outline of the one before.
  void Clear() { pointCount_ = contourCount_ = componentCount_ = 0; }

  // c stands just after the glyph's 10-byte header.
  const char* ReadSimple(ByteCursor& c, int16_t contours);
  const char* ReadComposite(ByteCursor& c, int32_t depth);

  // Contours lie end to end in points_, so each begins one past the end of the previous one: ends
  // 3 and 7 give points 0 to 3 and 4 to 7.
  void Encode(OutlineBuffer& out) const {
    size_t first = 0;
    for (size_t k = 0; k < contourCount_; ++k) {
      const size_t last = static_cast<size_t>(ends_[k]);
      EncodeContour(out, std::span(points_).subspan(first, last - first + 1));
      first = last + 1;
    }
  }

 private:
  const char* ReadComponentGlyph(uint16_t glyph, int32_t depth);
  template <typename Store>
  void ReadCoordinates(ByteCursor& w, size_t count, uint8_t shortBit, uint8_t sameBit, Store store) const;
  void Place(const Component& k, size_t first, size_t last);

  const FontTables& font_;
  std::vector<ContourPoint> points_;
  std::vector<uint8_t> flags_;
  std::vector<int32_t> ends_;  // absolute index of each contour's last point
  // Used as a stack by nested composites: each level puts its records above those of the level
  // that called it.
  std::vector<Component> components_;
  size_t pointCount_ = 0;
  size_t contourCount_ = 0;
  size_t componentCount_ = 0;
};

// One coordinate of every point, accumulated from 0: with the short bit a
// byte, added when the same bit is set and subtracted otherwise; without it
// nothing (same bit) or a 16-bit delta.
template <typename Store>
void OutlineReaderWork::ReadCoordinates(ByteCursor& w, size_t count, uint8_t shortBit, uint8_t sameBit,
                                        Store store) const {
  int16_t v = 0;
  for (size_t i = 0; i < count; ++i) {
    // Flags are numbered from 0 for each simple glyph, unlike points, which are added behind those
    // already read.
    const uint8_t f = flags_[i];
    if (f & shortBit) {
      const int16_t d = w.U8();
      v = static_cast<int16_t>((f & sameBit) ? v + d : v - d);
    } else if (!(f & sameBit)) {
      v = static_cast<int16_t>(v + w.S16BE());
    }
    // Called for a point without a stored delta too, so that it receives the unchanged running
    // value.
    store(i, v);
  }
}

// Adds one simple glyph behind the points already held, which lets a composite gather its
// components in one outline. Callers pass a positive contour count. The totals are raised at the
// very end, so a failed read leaves them unchanged.
const char* OutlineReaderWork::ReadSimple(ByteCursor& c, int16_t contours) {
  const size_t n = static_cast<size_t>(contours);
  if (n > ends_.size() - contourCount_) return kContourRead;
  const size_t base = pointCount_;
  int32_t previous = -1;
  for (size_t i = 0; i < n; ++i) {
    const int32_t end = c.U16BE();
    if (!c.ok() || end <= previous) return kContourRead;  // contours end in rising order
    previous = end;
    // End points are stored relative to the glyph and made absolute here: with 10 points already
    // held, ends 3 and 7 become 13 and 17.
    ends_[contourCount_ + i] = static_cast<int32_t>(base) + end;
  }
  const uint16_t instructions = c.U16BE();
  if (!c.ok() || !c.Skip(instructions)) return kContourRead;
  // The last contour's end point gives the number of points, as the format does not store it
  // separately: a last end of 7 means 8 points.
  const size_t count = static_cast<size_t>(previous) + 1;
  if (count > points_.size() - base) return kContourRead;

  // Flags, then all x values, then all y values are read in sequence from this one window of at
  // most 32768 bytes.
  ByteCursor w = c.Sub(c.position(), std::min(c.remaining(), kGlyphWindow));
  for (size_t i = 0; i < count;) {
    const uint8_t f = w.U8();
    flags_[i++] = f;
    if (f & kRepeatFlag) {
      // A repeat count that would run past the last point is cut there, which keeps the writes
      // within the range checked above.
      for (uint8_t repeat = w.U8(); repeat > 0 && i < count; --repeat) flags_[i++] = f;
    }
    if (!w.ok()) return kContourRead;
  }
  // The two passes below must keep their order, since the y data begins wherever the x data ends
  // and no offset for it is stored.
  ContourPoint* points = &points_[base];
  ReadCoordinates(w, count, kXShortVector, kXSameOrPositive, [&](size_t i, int16_t x) {
    points[i].x = x;
    points[i].onCurve = (flags_[i] & kOnCurve) != 0;
  });
  ReadCoordinates(w, count, kYShortVector, kYSameOrPositive, [&](size_t i, int16_t y) { points[i].y = y; });
  if (!w.ok()) return kContourRead;
  pointCount_ += count;
  contourCount_ += n;
  return nullptr;
}

// Works in two passes: it reads all component records of this level, then loads each named glyph
// and places it. The depth passed in is that of the composite itself; its components are loaded
// one level deeper.
const char* OutlineReaderWork::ReadComposite(ByteCursor& c, int32_t depth) {
  ByteCursor w = c.Sub(c.position(), std::min(c.remaining(), kGlyphWindow));
  // Remembers where this level starts on the record stack. With two records here at 0 and 1, a
  // nested composite uses 2 onwards and sets the count back to 2 when done.
  const size_t first = componentCount_;
  uint16_t flags = 0;
  do {
    if (componentCount_ >= components_.size()) return kGlyphRead;
    Component k;
    flags = k.flags = w.U16BE();
    k.glyph = w.U16BE();
    if (flags & kArgsAreWords) {
      k.arg1 = w.S16BE();
      k.arg2 = w.S16BE();
    } else {
      k.arg1 = w.S8();
      k.arg2 = w.S8();
    }
    if (flags & kHaveScale) {
      // A single scale applies to both axes; the other forms give x and y their own values.
      k.xScale = k.yScale = w.S16BE();
    } else if (flags & kHaveXYScale) {
      k.xScale = w.S16BE();
      k.yScale = w.S16BE();
    } else if (flags & kHaveTwoByTwo) {
      k.xScale = w.S16BE();
      k.scale01 = w.S16BE();
      k.scale10 = w.S16BE();
      k.yScale = w.S16BE();
    }
    // Checked before the record is stored and before its flags decide whether another follows, so
    // a cut-off table cannot keep the loop going.
    if (!w.ok()) return kGlyphRead;
    components_[componentCount_++] = k;
  } while (flags & kMoreComponents);

  const size_t end = componentCount_;
  for (size_t i = first; i < end; ++i) {
    const Component k = components_[i];
    // Marks the first point this component adds, so that Place leaves earlier components alone.
    // Points of a nested composite have already had their inner transforms and now receive this
    // one on top.
    const size_t start = pointCount_;
    if (const char* error = ReadComponentGlyph(k.glyph, depth + 1)) return error;
    Place(k, start, pointCount_);
  }
  componentCount_ = first;  // the records of this level are done with
  return nullptr;
}

const char* OutlineReaderWork::ReadComponentGlyph(uint16_t glyph, int32_t depth) {
  if (depth > kMaxComponentDepth) return kGlyphRead;
  GlyphLocation at;
  // A component outside the font, glyph 0 or a glyph without outline data
  // adds nothing.
  if (!LocateGlyph(font_.loca, font_.longLoca, font_.numGlyphs, glyph, at) || at.empty) return nullptr;
  size_t position = 0;
  // The sum is checked for overflow as well as range before the cursor is moved there.
  if (!CheckedAdd(font_.glyf, at.offset, position) || position > font_.file.size()) return kComponentSeek;
  ByteCursor c(font_.file);
  c.Seek(position);
  const int16_t contours = c.S16BE();
  // Skips the component's bounding box; the record's box is taken from the header of the outermost
  // glyph in WriteGlyphRecord.
  if (!c.Skip(8)) return kComponentRead;
  if (contours > 0) return ReadSimple(c, contours);
  if (contours < 0) return ReadComposite(c, depth);
  return nullptr;
}

// The component's whole 2 × 2 transform, then its offset.
void OutlineReaderWork::Place(const Component& k, size_t first, size_t last) {
  if (k.flags & (kHaveScale | kHaveXYScale | kHaveTwoByTwo)) {
    for (size_t i = first; i < last; ++i) {
      ContourPoint& p = points_[i];
      // Both coordinates are copied first because the new y still needs the old x. They are 64
      // bits wide since the sum of two 16-bit products can exceed 32 bits.
      const int64_t x = p.x;
      const int64_t y = p.y;
      // Division by 16384 removes the fraction bits and truncates towards zero: at a scale of
      // 8192, or one half, 301 becomes 150 and -301 becomes -150.
      p.x = static_cast<int16_t>((x * k.xScale + y * k.scale10) / 16384);
      p.y = static_cast<int16_t>((x * k.scale01 + y * k.yScale) / 16384);
    }
  }
  // The offset is added after the transform, so the component's own scale does not affect it.
  if (k.flags & kArgsAreXY) {
    for (size_t i = first; i < last; ++i) {
      points_[i].x = static_cast<int16_t>(points_[i].x + k.arg1);
      points_[i].y = static_cast<int16_t>(points_[i].y + k.arg2);
    }
  }
}

// ---------------------------------------------------------------------------
// The FACE file being built
// ---------------------------------------------------------------------------

struct FaceBuild {
  FaceHeader header{};
  std::vector<uint32_t> offsets;  // word offset of each code's record
  // Word offset of each page's CharacterTable; 0 stands for a page without one.
  std::array<uint32_t, 256> directory{};
  std::array<bool, 256> pageUsed{};
  // Must grow by exactly what is written, because record, table and name offsets are all copied
  // from it.
  int32_t position = 0;  // running output position in words
  std::array<uint8_t, kGlyphBuffer> record{};
};

// Expects at least 256 entries and writes them as little-endian 32-bit values, 1024 bytes in all.
// The running position is left to the caller, since the rewrite at the end must not advance it.
bool WriteCharacterTable(FaceSink& out, const uint32_t* entries) {
  std::array<LeU32, 256> table;
  for (size_t i = 0; i < table.size(); ++i) table[i].set(entries[i]);
  return out.Write(table.data(), sizeof table);
}

void FillHead(GlyphRecordHead& head, size_t lengthWords, HorizontalMetric m, int16_t xMin, int16_t yMin, int16_t xMax,
              int16_t yMax) {
  // The subtractions below cancel, so the right extent comes out as xMax: an advance of 600, a
  // left bearing of 50 and an xMax of 500 give a right bearing of 50 and a right extent of 500.
  const int32_t rightBearing = m.advance - xMax - m.leftBearing;
  // The record buffer holds 32768 bytes, or 16384 words, so the length fits a signed 16-bit field.
  head.lengthWords.set(static_cast<int16_t>(lengthWords));
  head.advance.set(m.advance);
  head.leftBearing.set(m.leftBearing);
  head.rightExtent.set(static_cast<int16_t>(m.advance - m.leftBearing - rightBearing));
  head.rightBearing.set(static_cast<int16_t>(rightBearing));
  head.yMin.set(yMin);
  head.yMax.set(yMax);
  head.xMin.set(xMin);
}

// Carries back what WriteGlyphRecords needs from certain characters: the advance for the width of
// the space and yMax for the capital height.
struct GlyphResult {
  int16_t advance = 0;
  int16_t yMax = 0;
};

// One GlyphRecord, written as exactly its length in words.
const char* WriteGlyphRecord(const FontTables& font, OutlineReaderWork& work, FaceBuild& face, FaceSink& out,
                             uint16_t glyph, const GlyphLocation& at, GlyphResult& result) {
  const HorizontalMetric m = GlyphMetric(font.hmtx, font.numberOfHMetrics, glyph);
  // The outline is encoded directly behind the space for the head, which is filled in last because
  // it holds the finished length.
  OutlineBuffer stream{face.record.data() + kGlyphHeadBytes, kGlyphBuffer - kGlyphHeadBytes, 0, false};
  int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  // An empty glyph still gets a record, with its metrics, a zero box and nothing but end marks as
  // its stream.
  if (!at.empty) {
    size_t position = 0;
    if (!CheckedAdd(font.glyf, at.offset, position) || position > font.file.size()) return kInputSeek;
    ByteCursor c(font.file);
    c.Seek(position);
    const int16_t contours = c.S16BE();
    xMin = c.S16BE();
    yMin = c.S16BE();
    xMax = c.S16BE();
    yMax = c.S16BE();
    if (!c.ok()) return kGlyphRead;
    work.Clear();
    if (contours > 0) {
      stream.Put(OP_PART0);
      if (const char* error = work.ReadSimple(c, contours)) return error;
    } else if (contours < 0) {
      if (const char* error = work.ReadComposite(c, 0)) return error;
    }
    work.Encode(stream);
  }
  // Two end marks make the halving below work for both parities. A body of 7 bytes grows to 9 and
  // is cut to 8, keeping one mark; a body of 8 grows to 10 and keeps both.
  stream.Put(OP_END);
  stream.Put(OP_END);
  // Tested once after all output to the stream, before the length is used and anything is written.
  if (stream.overflowed) return kCharacterWrite;
  const size_t words = kGlyphHeadBytes / 2 + stream.size / 2;
  GlyphRecordHead head;
  FillHead(head, words, m, xMin, yMin, xMax, yMax);
  std::memcpy(face.record.data(), &head, sizeof head);
  if (!out.Write(face.record.data(), 2 * words)) return kCharacterWrite;
  face.position += static_cast<int32_t>(words);
  result.advance = m.advance;
  result.yMax = yMax;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Conversion steps, in the order of the file
// ---------------------------------------------------------------------------

// The header and page 0's table as placeholders, then the preview picture.
const char* WriteFront(FaceBuild& face, FaceSink& out, std::string_view givenName, const PreviewPicture& preview) {
  // The header starts zeroed, so a short name is padded with zeros. WriteFullName replaces this
  // name later.
  std::memcpy(face.header.name, givenName.data(), std::min(givenName.size(), sizeof face.header.name));
  if (!out.Write(&face.header, sizeof face.header)) return kFaceWrite;

  try {
    // Zero means that a code has no record, which stays true for codes the font does not map.
    face.offsets.assign(kCodeCount, 0);
  } catch (const std::bad_alloc&) {
    return kOffsetsMemory;
  }
  face.directory[0] = kPageTableWord;
  face.pageUsed[0] = true;
  if (!WriteCharacterTable(out, face.offsets.data())) return kFaceWrite;

  // Holds if page 0 turns out to be the one page in use; otherwise WritePageTables points it at
  // the PageDirectory. The length set next is provisional too.
  face.header.tableOffset.set(kPageTableWord);
  face.header.lengthWords.set(kPreviewWord);
  face.header.previewOffset.set(kPreviewWord);
  // The picture's size is its info header, its image bytes and 4 bytes for each palette colour.
  const size_t declared =
      size_t{preview.info.size.get()} + preview.info.sizeImage.get() + 4 * size_t{preview.info.clrUsed.get()};
  // The declared size is capped at the structure and rounded up to a multiple of 4: 40 + 1002 + 8
  // = 1050 becomes 1052, or 526 words.
  const size_t previewBytes = (std::min(declared, sizeof preview) + 3) & ~size_t{3};
  if (!out.Write(&preview, std::min(previewBytes, sizeof preview))) return kFaceWrite;
  face.position = kPreviewWord + static_cast<int32_t>(previewBytes / 2);
  face.header.fullNameOffset.set(face.position);
  return nullptr;
}

// The table directory, the glyph and point counts of "maxp" and the "name"
// table: what the file's front needs.
const char* ReadNamingTables(FontTables& font) {
  if (font.file.size() < 12) return kTrueTypeRead;
  if (const char* error = ReadDirectory(font, kTrueTypeRead)) return error;

  std::span<const uint8_t> maxp;
  if (const char* error = ReadTable(font, "maxp", maxp)) return error;
  ByteCursor c(maxp);
  c.Seek(4);
  font.numGlyphs = c.U16BE();
  font.maxPoints = c.U16BE();
  font.maxContours = c.U16BE();
  // A separate cursor, so that a short table ending before byte 28 does not disturb the fields
  // read above. The maxima read here just size the buffers in Allocate, which has minimums of its
  // own.
  ByteCursor late(maxp);
  late.Seek(28);
  font.maxComponents = late.U16BE();

  return ReadTable(font, "name", font.name);
}

// The font's full name, or the given name when it has none, into the
// header's name field and after the preview.
const char* WriteFullName(FaceBuild& face, FaceSink& out, std::span<const uint8_t> name, std::string_view givenName) {
  std::array<char, kFullNameLimit + 1> fullName{};
  if (!CopyFullName(name, fullName)) {
    fullName.fill('\0');
    std::memcpy(fullName.data(), givenName.data(), std::min(givenName.size(), kFullNameLimit));
  }
  // Changes the header in memory; it reaches the output when WritePageTables writes the header
  // again.
  std::memcpy(face.header.name, fullName.data(), sizeof face.header.name);
  // The terminator is counted and the sum rounded up to a multiple of 4: a name of 5 letters takes
  // 8 bytes. The longest name, 255 letters, takes exactly the 256 bytes of the buffer.
  const size_t nameBytes = (std::strlen(fullName.data()) + 1 + 3) & ~size_t{3};
  if (!out.Write(fullName.data(), nameBytes)) return kFaceWrite;
  face.position += static_cast<int32_t>(nameBytes / 2);
  return nullptr;
}

// The tables the glyphs are read from: character map, locations, metrics
// and where "glyf" starts.
const char* ReadOutlineTables(FontTables& font) {
  std::span<const uint8_t> head, hhea;
  if (const char* error = ReadTable(font, "cmap", font.cmap)) return error;
  if (const char* error = ReadTable(font, "head", head)) return error;
  if (const char* error = ReadTable(font, "loca", font.loca)) return error;
  if (const char* error = ReadTable(font, "hmtx", font.hmtx)) return error;
  if (const char* error = ReadTable(font, "hhea", hhea)) return error;
  // Both sizes are tested before the fixed fields at bytes 50 and 34 are cut out below.
  if (head.size() < 52 || hhea.size() < 36) return kFileRead;
  // Selects the form of the location table: 0 for short entries, anything else for long ones.
  font.longLoca = ByteCursor(head.subspan(50, 2)).S16BE() != 0;
  font.numberOfHMetrics = ByteCursor(hhea.subspan(34, 2)).U16BE();
  const TableRecord glyf = FindTable(font.directory, font.numTables, "glyf");
  if (!glyf.found) return kSourceSeek;
  font.glyf = glyf.offset;
  return nullptr;
}

// A GlyphRecord for every code the character map gives a glyph, in
// ascending order, then the SpaceRecord that character 32 always draws. The
// space is as wide as "!", or half an "A" when "!" gives it no width.
const char* WriteGlyphRecords(const FontTables& font, FaceBuild& face, FaceSink& out) {
  OutlineReaderWork work(font);
  if (!work.Allocate()) return kPointsMemory;

  CharacterLookup lookup(ChooseCharacterMap(font.cmap));
  int16_t spaceWidth = 0;
  // Code 0 gets no record. Ascending order matters beyond the layout: "!" (33) must be seen before
  // "A" (65) for the width of the space to be settled correctly.
  for (int32_t code = 1; code < kCodeCount; ++code) {
    const uint16_t glyph = lookup.GlyphIndex(static_cast<uint32_t>(code));
    GlyphLocation at;
    // Glyph 0, a character the font lacks, is no glyph: LocateGlyph says so.
    if (!LocateGlyph(font.loca, font.longLoca, font.numGlyphs, glyph, at)) continue;
    // Taken before the record is written, since WriteGlyphRecord moves the position on. Codes that
    // share a glyph each get a record of their own.
    face.offsets[static_cast<size_t>(code)] = static_cast<uint32_t>(face.position);
    GlyphResult g;
    if (const char* error = WriteGlyphRecord(font, work, face, out, glyph, at, g)) return error;
    if (code == '!') spaceWidth = g.advance;
    if (code == 'A') {
      face.header.capHeight.set(g.yMax);
      // Applies when "!" is missing or has no width: an "A" with an advance of 1366 gives a space
      // of 683.
      if (spaceWidth == 0) spaceWidth = static_cast<int16_t>(g.advance / 2);
    }
    // The high byte of the code is its page, so code 0x2019 marks page 32.
    face.pageUsed[static_cast<size_t>(code >> 8)] = true;
  }

  // Replaces the offset of any record the loop wrote for the font's own space glyph; that record
  // stays in the output, but the table no longer leads to it.
  face.offsets[' '] = static_cast<uint32_t>(face.position);
  GlyphRecordHead space{};
  // Fields not set here stay zero. The fixed length must match the head and the two end marks
  // written below, as the position advances by it.
  space.lengthWords.set(kSpaceRecordWords);
  space.advance.set(spaceWidth);
  space.rightExtent.set(spaceWidth);
  const uint8_t spaceStream[2] = {OP_END, OP_END};
  if (!out.Write(&space, sizeof space) || !out.Write(spaceStream, sizeof spaceStream)) return kSpaceWrite;
  face.position += kSpaceRecordWords;
  return nullptr;
}

// The CharacterTables of the used pages above 0 and the PageDirectory when
// there are any, then the finished header and page 0's table over their
// placeholders.
const char* WritePageTables(FaceBuild& face, FaceSink& out) {
  int32_t pages = 0;
  // Starts at 1 because the table of page 0 has its place at the front and is rewritten there.
  for (size_t page = 1; page < 256; ++page) {
    if (!face.pageUsed[page]) continue;
    if (!WriteCharacterTable(out, face.offsets.data() + 256 * page)) return kOutputWrite;
    // The position has not yet moved past the table just written, so it still gives the table's
    // start.
    face.directory[page] = static_cast<uint32_t>(face.position);
    face.position += kCharacterTableBytes / 2;
    ++pages;
  }
  // With pages 0, 32 and 33 in use, two tables and the directory are written and the page count is
  // 3. With page 0 alone there is no directory and the table offset from WriteFront stands.
  if (pages > 0) {
    if (!WriteCharacterTable(out, face.directory.data())) return kOutputWrite;
    face.header.tableOffset.set(face.position);
    face.header.pageCount.set(static_cast<int16_t>(pages + 1));
    face.position += kCharacterTableBytes / 2;
  }

  face.header.lengthWords.set(face.position);
  // The rewrite covers exactly the bytes of the two placeholders, so it relies on a sink that
  // overwrites after Rewind without cutting off what follows.
  if (!out.Rewind()) return kOutputSeek;
  if (!out.Write(&face.header, sizeof face.header) || !WriteCharacterTable(out, face.offsets.data())) {
    return kOutputWrite;
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Sinks
// ---------------------------------------------------------------------------

bool MemoryFaceSink::Write(const void* bytes, size_t count) {
  // Written as a subtraction so that a huge count cannot overflow the sum; the first test keeps
  // the subtraction itself from wrapping.
  if (position_ > limit_ || count > limit_ - position_) return false;
  // Grows the vector just when a write passes its end, so writing after Rewind replaces the front
  // and keeps the rest.
  if (position_ + count > bytes_.size()) bytes_.resize(position_ + count);
  if (count != 0) std::memcpy(bytes_.data() + position_, bytes, count);
  position_ += count;
  return true;
}

bool MemoryFaceSink::Rewind() {
  position_ = 0;
  return true;
}

namespace {

// Writes through the engine's file routines, in large pieces.
class FileFaceSink final : public FaceSink {
 public:
  explicit FileFaceSink(EngineFile& file) : file_(file) {}
  // Success may mean just that the bytes are buffered, so the user must call Flush after the last
  // Write; destroying the sink writes nothing.
  bool Write(const void* bytes, size_t count) override {
    const auto* p = static_cast<const uint8_t*>(bytes);
    buffer_.insert(buffer_.end(), p, p + count);
    return buffer_.size() < kFlushSize || Flush();
  }
  // Pending bytes must go out before the seek, or they would land at the start of the file.
  bool Rewind() override { return Flush() && FileSeek(file_.handle, 0) == 0; }
  [[nodiscard]] bool Flush() {
    if (buffer_.empty()) return true;
    const bool ok = FileWrite(file_, buffer_.data(), buffer_.size()) == 0;
    // Emptied even after a failed write, so the failure is reported by this call alone and its
    // result must not be ignored.
    buffer_.clear();
    return ok;
  }

 private:
  static constexpr size_t kFlushSize = 65536;
  EngineFile& file_;
  std::vector<uint8_t> buffer_;
};

// The whole file; false when it cannot be read.
bool ReadWholeFile(EngineFile& file, std::vector<uint8_t>& bytes) {
  constexpr size_t kChunk = 1 << 20;
  for (;;) {
    const size_t have = bytes.size();
    try {
      // Room for a full chunk is added before the read and trimmed afterwards to what arrived. A
      // short read does not end the loop; a file of 1.5 MiB takes at least two reads with data and
      // one that returns nothing.
      bytes.resize(have + kChunk);
    } catch (const std::bad_alloc&) {
      return false;
    }
    const size_t n = FileRead(file, bytes.data() + have, kChunk);
    bytes.resize(have + n);
    // Tested before the zero count, so that a failed read is not taken for the end of the file.
    if (file.error != 0) return false;
    if (n == 0) return true;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Conversion
// ---------------------------------------------------------------------------

const char* ConvertFont(std::span<const uint8_t> file, FaceSink& out, const char* faceName,
                        const PreviewPicture& preview) {
  // A null name becomes an empty one, which the copies in the naming steps handle as zero bytes.
  const std::string_view givenName = faceName ? faceName : "";
  FaceBuild face;
  FontTables font;
  font.file = file;
  // Writing and reading interleave in the order of the file: what is wrong
  // first is what the message names.
  if (const char* error = WriteFront(face, out, givenName, preview)) return error;
  // A failure from here on leaves a partial FACE file in the sink, which the caller must discard.
  if (const char* error = ReadNamingTables(font)) return error;
  if (const char* error = WriteFullName(face, out, font.name, givenName)) return error;
  if (const char* error = ReadOutlineTables(font)) return error;
  if (const char* error = WriteGlyphRecords(font, face, out)) return error;
  return WritePageTables(face, out);
}

// The FACE file is written beside its target and takes the target's place
// only when every byte is out, so a font that fails to convert leaves an
// older typeface of the same name as it was.
const char* Convert(const char* source, const char* destination, const char* faceName, PreviewPainter drawPreview) {
  EngineFile in;
  if (FileOpen(in, source, FILE_READ) != 0) return kOpenSource;
  EngineFile face;
  if (FileCreateReplacement(face, destination) != 0) {
    // From here on both files are open, so later errors are collected in a variable and handled at
    // one place below rather than returned at once.
    FileClose(in.handle);
    return kCreateFace;
  }
  std::vector<uint8_t> bytes;
  const char* error = ReadWholeFile(in, bytes) ? nullptr : kTrueTypeRead;
  // Built in memory first: the preview is drawn from the finished outlines.
  MemoryFaceSink converted;
  if (error == nullptr) error = ConvertFont(bytes, converted, faceName, BlankPreviewPicture());
  if (error == nullptr) {
    // A copy, because the painter changes the image in place while the sink keeps its own bytes.
    std::vector<uint8_t> image = converted.bytes();
    // The rasteriser's painter refuses only a file too short to hold a
    // preview, which a converted one never is.
    if (drawPreview != nullptr) (void)drawPreview(image);
    FileFaceSink sink(face);
    if (!sink.Write(image.data(), image.size()) || !sink.Flush()) error = kOutputWrite;
  }
  // Closed on success and failure alike, but the result is held back so that an earlier error is
  // the one reported.
  const int32_t sourceClose = FileClose(in.handle);
  if (error != nullptr) {
    FileAbandonReplacement(face);
    return error;
  }
  if (FileCommitReplacement(face) != 0) return kCloseFace;
  // The new typeface is already in place here, so this message does not mean that the conversion
  // was undone.
  if (sourceClose != 0) return kCloseSource;
  return nullptr;
}

// Null means that the name table could be read, not that a name was found: without one the buffer
// is left empty. A null buffer or a limit of 0 is accepted, and nothing is stored.
const char* ReadFullName(const char* source, char* buffer, size_t limit) {
  if (buffer != nullptr && limit > 0) buffer[0] = '\0';
  EngineFile in;
  if (FileOpen(in, source, FILE_READ) != 0) return kOpenSource;
  std::vector<uint8_t> bytes;
  const bool read = ReadWholeFile(in, bytes);
  // The file is closed before the read result is looked at, so no path leaves it open; a close
  // error takes precedence over a read error.
  if (FileClose(in.handle) != 0) return kCloseSource;
  if (!read || bytes.size() < 12) return kFileRead;
  FontTables font;
  font.file = bytes;
  if (const char* error = ReadDirectory(font, kFileRead)) return error;
  if (const char* error = ReadTable(font, "name", font.name)) return error;
  std::array<char, kFullNameLimit + 1> fullName{};
  if (CopyFullName(font.name, fullName) && buffer != nullptr && limit > 0) {
    // One byte is kept for the terminator: a limit of 8 lets 7 characters through.
    const size_t n = std::min(std::strlen(fullName.data()), limit - 1);
    std::memcpy(buffer, fullName.data(), n);
    buffer[n] = '\0';
  }
  return nullptr;
}

}  // namespace quillion
