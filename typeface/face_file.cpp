/*
 * Builds a blank 1-bit bitmap in memory: value-initialising zeroes the resolution fields, 256
 * pixels give rows of 32 bytes, and each 0xFF byte makes eight pixels pick palette entry 1.
 */
#include "typeface/face_file.h"

#include <cstring>

namespace quillion {

PreviewPicture BlankPreviewPicture() {
  PreviewPicture p{};
  p.info.size.set(sizeof(BitmapInfoHeader));
  p.info.width.set(256);
  p.info.height.set(16);
  p.info.planes.set(1);
  p.info.bitCount.set(1);
  p.info.compression.set(0);
  p.info.sizeImage.set(sizeof p.pixels);
  p.info.clrUsed.set(2);
  p.info.clrImportant.set(2);
  const uint8_t colours[8] = {0, 0, 0, 0, 255, 255, 255, 0};  // black, white
  std::memcpy(p.colours, colours, sizeof colours);
  std::memset(p.pixels, 0xFF, sizeof p.pixels);
  return p;
}

}  // namespace quillion
