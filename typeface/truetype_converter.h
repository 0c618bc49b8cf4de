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
// the typeface when the font has no full name.
[[nodiscard]] const char* ConvertFont(std::span<const uint8_t> font, FaceSink& out, const char* faceName,
                                      const PreviewPicture& preview);

// Converts the TrueType file source into the FACE file destination, with
// the preview picture drawn from the converted outlines by the rasteriser.
[[nodiscard]] const char* Convert(const char* source, const char* destination, const char* faceName);

// Reads only the font's full name (name ID 4) into buffer, at most limit - 1
// characters and a NUL; an empty name when the font has none.
[[nodiscard]] const char* ReadFullName(const char* source, char* buffer, size_t limit);

}  // namespace quillion
