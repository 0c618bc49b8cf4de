/*
 * Draws a name in the typeface it belongs to, character by character, into a one-bit picture, and
 * writes that picture into the typeface's file image. StorePreviewPicture reads the name and makes
 * a RenderState ready; DrawPreviewPicture then has the rasteriser build the face images one at a
 * time in a scratch buffer, without the render cache, decodes their coverage rows and blackens the
 * pixels that are dark enough. The pen, in whole pixels, carries the position from one character
 * to the next.
 */
#include "render/preview_picture.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "render/crossing_list.h"
#include "render/rasteriser.h"
#include "render/render_state.h"
#include "render/rendered_block.h"
#include "render/row_code.h"
#include "typeface/glyph_lookup.h"

namespace quillion {
namespace {

// The longest full name the preview draws; a converted name is far shorter.
constexpr size_t kLongestPreviewName = 255;

}  // namespace
namespace {

constexpr int32_t kWidth = 256, kHeight = 16;
constexpr int32_t kInkThreshold = 64;  // half coverage and more prints black
constexpr size_t kImageRoom = 64 * 1024;

// Pixels outside the picture are dropped, so glyphs may overhang its sides. Rows are stored
// bottom-up with the leftmost pixel in the top bit, and a cleared bit is black: x 10, y 15 clears
// 0x20 in byte 1.
void SetBlack(PreviewPicture& p, int32_t x, int32_t y) {
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return;
  uint8_t& byte = p.pixels[static_cast<size_t>((kHeight - 1 - y) * (kWidth / 8) + x / 8)];
  byte = static_cast<uint8_t>(byte & ~(0x80 >> (x & 7)));
}

}  // namespace

PreviewPicture DrawPreviewPicture(RenderState& rs, std::span<const uint8_t> face, const char* name) {
  PreviewPicture picture = BlankPreviewPicture();
  if (face.size() < sizeof(FaceHeader) || name == nullptr) return picture;
  FaceHeader header;
  std::memcpy(&header, face.data(), sizeof header);
  const int32_t capHeight = header.capHeight.get();
  std::vector<uint8_t> image(kImageRoom);
  std::vector<uint8_t> row(2048);
  int32_t pen = 0;
  for (const char* c = name; *c != '\0' && pen < kWidth; ++c) {
    GlyphJob job;
    // Through uint8_t, so that a character above 127 is not sign-extended into a much larger code.
    const uint16_t code = static_cast<uint8_t>(*c);
    if (!FindGlyphInFace(face, code, job.glyph) ||
        !SetUpTransformFor(rs.sine, kPreviewCapHeight, 100, 0, 0, capHeight, job.transform)) {
      // A character without a usable glyph or transform leaves a gap of 5 pixels.
      pen += kPreviewCapHeight / 2;
      continue;
    }
    job.blur = 2;
    bool outOfMemory = false;
    size_t length = 0;
    if (PrepareFace(rs, job)) length = AccumulateFace(rs, job, image.data(), image.size(), outOfMemory);
    if (length == 0) {
      pen += RoundUnitsToPixels(TransformVector(job.transform, job.glyph.advance, 0).x);
      continue;
    }
    const auto* block = reinterpret_cast<const std::byte*>(image.data());
    const RenderedBlockHead& h = BlockHead(block);
    const uint8_t* code_bytes = BlockRows(block);
    size_t left = length - sizeof(RenderedBlockHead);
    int32_t y = kPreviewBaseline - h.rowsAbove.get();
    const int32_t x0 = pen + h.left.get();
    while (left > 0 && *code_bytes != kBlockEnd) {
      std::fill(row.begin(), row.end(), 0);
      const size_t used = DecodeCoverageRow(code_bytes, left, row.data(), static_cast<int32_t>(row.size()));
      // A row that uses no bytes would keep this loop from ever ending.
      if (used == 0) break;
      for (int32_t x = 0; x < static_cast<int32_t>(row.size()); ++x) {
        if (row[static_cast<size_t>(x)] >= kInkThreshold) SetBlack(picture, x0 + x, y);
      }
      code_bytes += used;
      left -= used;
      ++y;
    }
    pen += h.advanceX.get();
  }
  return picture;
}

bool StorePreviewPicture(std::span<uint8_t> face) {
  const size_t previewAt = 2 * static_cast<size_t>(kPreviewWord);
  if (face.size() < previewAt + sizeof(PreviewPicture)) return false;
  const std::string name = FaceFullName(face).substr(0, kLongestPreviewName);
  // On the heap because the buffers are large: the winding counts alone take 128 KiB.
  auto rs = std::make_unique<RenderState>();
  InitRenderState(*rs);
  const PreviewPicture picture = DrawPreviewPicture(*rs, face, name.c_str());
  std::memcpy(face.data() + previewAt, &picture, sizeof picture);
  return true;
}

}  // namespace quillion
