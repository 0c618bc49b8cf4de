/*
 * Builds inputs for the rasteriser tests and unpacks what comes out. ConvertToFace turns a font
 * description into FACE bytes, and RenderPool places those bytes in slot 0 of a freshly
 * initialised typeface memory. Decode expands a rendered block into a Raster, which is then
 * queried in pen and baseline coordinates. Outline and Rect make outline bytes straight from
 * contours, with no font involved.
 */
#include "render/render_support.h"

#include <algorithm>
#include <cstring>

#include "render/row_code.h"
#include "typeface/face_file.h"
#include "typeface/truetype_converter.h"

namespace quillion::test {

int32_t Raster::At(int32_t x, int32_t row) const {
  const int32_t r = row - firstRow, c = x - left;
  // Positions outside the decoded rows count as uncovered, so a test may probe around the image.
  // The 2048 is the row width that Decode allocates.
  if (r < 0 || r >= static_cast<int32_t>(rows.size()) || c < 0 || c >= 2048) return 0;
  return rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
}

double Raster::Ink() const {
  double sum = 0;
  for (const auto& row : rows) {
    for (uint8_t v : row) sum += v;
  }
  return sum / 128.0;
}

Raster::Extent Raster::InkExtent(int32_t minimum) const {
  // If no coverage reaches minimum, these inverted limits come back untouched, so left > right and
  // top > bottom mark an empty result.
  Extent e{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) {
      if (rows[r][c] < minimum) continue;
      e.left = std::min(e.left, static_cast<int32_t>(c) + left);
      e.right = std::max(e.right, static_cast<int32_t>(c) + left);
      e.top = std::min(e.top, static_cast<int32_t>(r) + firstRow);
      e.bottom = std::max(e.bottom, static_cast<int32_t>(r) + firstRow);
    }
  }
  return e;
}

Raster Decode(const std::byte* block) {
  Raster r;
  if (block == nullptr) return r;
  std::memcpy(&r.head, block, sizeof r.head);
  r.firstRow = -r.head.rowsAbove.get();
  r.left = r.head.left.get();
  const size_t total = 2 * static_cast<size_t>(r.head.lengthWords.get());
  const uint8_t* p = BlockRows(block);
  size_t left = total - sizeof(RenderedBlockHead) + 1;  // the block may end inside its last mark
  while (left > 0 && *p != kBlockEnd) {
    std::vector<uint8_t> row(2048, 0);
    const size_t used = DecodeCoverageRow(p, left, row.data(), 2048);
    if (used == 0) return r;
    r.rows.push_back(std::move(row));
    p += used;
    left -= used;
  }
  // Bytes remain only if the loop stopped at kBlockEnd. Running out of bytes, or a row that does
  // not decode, leaves valid false but keeps the rows read so far.
  r.valid = left > 0;
  return r;
}

RenderPool::RenderPool(const std::vector<uint8_t>& face, size_t size) : bytes(size) {
  InitTypefaceMemory(*tm, bytes.data(), static_cast<uint32_t>(size));
  InitRenderState(*rs);
  // Rounds up to an even count because the slot's size is kept in two-byte units: 7 bytes become
  // 8, stored as 4. Clearing first makes the padding byte zero.
  const size_t padded = (face.size() + 1) & ~size_t{1};
  std::memset(tm->freePointer, 0, padded);
  std::memcpy(tm->freePointer, face.data(), face.size());
  TypefaceSlot& slot = tm->slots[0];
  slot.data = tm->freePointer;
  slot.size = static_cast<int32_t>(padded / 2);
  FaceHeader header;
  std::memcpy(&header, face.data(), sizeof header);
  slot.capHeight = header.capHeight.get();
  (void)TakeFreeBytes(*tm, padded);
}

std::vector<uint8_t> ConvertToFace(const TtfFont& font) {
  MemoryFaceSink sink;
  // A non-null result from ConvertFont counts as failure and gives an empty vector.
  if (ConvertFont(BuildTtf(font), sink, "Test", BlankPreviewPicture()) != nullptr) return {};
  return sink.bytes();
}

TtfFont SquareFont() {
  TtfFont f;
  f.fullName = "Squares";
  f.glyphs.resize(3);
  f.glyphs[0].contours = {Square(0, 0, 500, 700)};
  f.glyphs[1].contours = {Square(0, 0, 1024, 1024)};
  f.glyphs[1].advance = 1280;
  f.glyphs[2].contours = {Square(0, 0, 256, 1024)};
  f.glyphs[2].advance = 512;
  TtfCmap cmap;
  cmap.map = {{'A', 1}, {'I', 2}};
  f.cmaps = {cmap};
  return f;
}

CharCell TestCell(uint16_t code, int16_t height) {
  CharCell c{};
  c.code = code;
  c.typeface = 1;
  c.height = height;
  c.width = 100;
  c.blur = 2;
  c.edge1Blur = 2;
  return c;
}

std::vector<uint8_t> Outline(const std::vector<std::vector<ContourPoint>>& kind0,
                             const std::vector<std::vector<ContourPoint>>& kind1) {
  std::vector<uint8_t> bytes(1 << 16);
  OutlineBuffer out{bytes.data(), bytes.size()};
  // OP_PART0 is written even when kind0 is empty, while OP_PART1 appears only when kind1 has
  // contours.
  out.Put(OP_PART0);
  for (const auto& c : kind0) EncodeContour(out, c);
  if (!kind1.empty()) {
    out.Put(OP_PART1);
    for (const auto& c : kind1) EncodeContour(out, c);
  }
  out.Put(OP_END);
  bytes.resize(out.size);
  return bytes;
}

std::vector<ContourPoint> Rect(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  return {{x0, y0, true}, {x0, y1, true}, {x1, y1, true}, {x1, y0, true}};
}

}  // namespace quillion::test
