// The TrueType converter: turns a TrueType font into a FACE typeface file.
//
// It does all curve work once. For every character code 0..65535 it finds
// the glyph through the font's character map, reads its outline (placing and
// transforming the components of composite glyphs), flattens every quadratic
// curve into straight segments and writes the GlyphRecord; then the
// SpaceRecord, the CharacterTables of the used pages and the PageDirectory,
// and at last the header and page 0's table over their placeholders at the
// start. All arithmetic is integer and exact: the same font always gives the
// same bytes.
//
// Failures answer one of the converter's own messages (shown by the caller
// under "Truetype load Error"); success answers null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "typeface/face_file.h"

namespace quillion {

inline constexpr const char* kTrueTypeErrorTitle = "Truetype load Error";

// Where the FACE file goes: written front to back, then rewound once to
// write the header and page 0's table over their placeholders.
class FaceSink {
 public:
  virtual ~FaceSink() = default;
  [[nodiscard]] virtual bool Write(const void* bytes, size_t count) = 0;
  [[nodiscard]] virtual bool Rewind() = 0;
};

// A FACE file kept in memory, at most limit bytes (writes beyond fail).
class MemoryFaceSink final : public FaceSink {
 public:
  explicit MemoryFaceSink(size_t limit = SIZE_MAX) : limit_(limit) {}
  bool Write(const void* bytes, size_t count) override;
  bool Rewind() override;
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
  size_t limit_;
};

// Converts the font held in memory. faceName (at most 16 bytes used) names
// the typeface when the font has no full name; preview is written as the
// file's preview picture.
[[nodiscard]] const char* ConvertFont(std::span<const uint8_t> font, FaceSink& out, const char* faceName,
                                      const PreviewPicture& preview);

// Draws the preview picture into a whole converted FACE file held in memory,
// over the blank one the converter wrote; false when it cannot. The picture
// is drawn from the file's own outlines, which only the finished file holds,
// and by the rasteriser, which lies above the converter: so the caller
// supplies the drawing.
using PreviewPainter = bool (*)(std::span<uint8_t> face);

// Converts the TrueType file source into the FACE file destination, built
// in memory first so that drawPreview can draw the preview picture from the
// converted outlines before the file is written; a null drawPreview leaves
// the preview blank.
[[nodiscard]] const char* Convert(const char* source, const char* destination, const char* faceName,
                                  PreviewPainter drawPreview);

// Reads only the font's full name (name ID 4) into buffer, at most limit - 1
// characters and a NUL; an empty name when the font has none.
[[nodiscard]] const char* ReadFullName(const char* source, char* buffer, size_t limit);

}  // namespace quillion
