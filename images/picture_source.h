// PictureSource: one row of a picture at a time, in the order its file
// delivers them.
//
// Each format has a family of sources, one member per pixel layout. The base
// owns the loop: ReadRow decodes a row into the row buffer by calling
// DecodePixel once per pixel; a member that must first take a whole row of
// file bytes (unpacking or run-length decoding it) does so and then runs the
// base's loop over them. NextRow says which row comes next (0 is the top);
// the base delivers rows top-down.
#pragma once

#include <cstdint>
#include <memory>

#include "images/picture_bytes.h"
#include "images/picture_reader.h"

namespace quillion {

class PictureSource {
 public:
  // palette: kPicturePaletteSize entries owned by the reader for the read, or null.
  PictureSource(PictureBytes& bytes, int32_t width, int32_t height, const SourcePixel* palette);
  virtual ~PictureSource() = default;
  PictureSource(const PictureSource&) = delete;
  PictureSource& operator=(const PictureSource&) = delete;

  // Allocates the row buffer; false when memory is short. Call once, first.
  [[nodiscard]] bool Allocate();

  // The row number of the next row the file delivers, negative when none is left.
  [[nodiscard]] virtual int32_t NextRow();
  [[nodiscard]] virtual bool StoredBottomUp() const { return false; }
  // The next pixel of the picture, reading rows as they are used up; 0 after the last.
  [[nodiscard]] virtual SourcePixel NextPixel();
  // Decodes one row into the row buffer; false at the end or on an error.
  [[nodiscard]] virtual bool ReadRow();
  // Decodes one pixel of the current row; false on an error.
  [[nodiscard]] virtual bool DecodePixel(SourcePixel& pixel) = 0;

  void SkipRow() { (void)ReadRow(); }
  // Reads a row and hands back the row buffer, or null on failure.
  [[nodiscard]] const SourcePixel* TakeRow() { return ReadRow() ? row_.get() : nullptr; }

  [[nodiscard]] int32_t width() const { return width_; }
  [[nodiscard]] int32_t height() const { return height_; }
  [[nodiscard]] PictureBytes& bytes() { return bytes_; }

 protected:
  // The palette entry of a colour index (opaque black without a palette).
  [[nodiscard]] SourcePixel Entry(uint32_t index) const {
    return palette_ != nullptr && index < kPicturePaletteSize ? palette_[index] : 0;
  }

  PictureBytes& bytes_;
  const SourcePixel* palette_;
  int32_t width_;
  int32_t height_;
  std::unique_ptr<SourcePixel[]> row_;  // width + 1 pixels: some decoders emit pairs
  int32_t left_ = 0;                    // pixels left in the current row
  int32_t position_ = 0;                // read position in the current row
  int32_t rowsAnnounced_ = 0;           // rows NextRow has named
  int32_t rowsRead_ = 0;                // rows ReadRow has decoded
};

}  // namespace quillion
