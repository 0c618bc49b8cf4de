// Reading a thumbnail back: the header is checked before any pixel is
// taken, since the file beside a page may be anything (a truncated save, a
// file of another program with the same name). The pixel rows are found
// from the header's own pixel offset only when that leaves room for all 47
// rows; the fixed layout of the format is assumed nowhere else.
#include "images/thumbnail.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "images/export_file.h"

namespace quillion {

std::optional<ThumbnailPixels> DecodeThumbnail(const uint8_t* bytes, size_t size) {
  if (bytes == nullptr || size < kThumbnailFileSize) return std::nullopt;
  BitmapHeaders headers;
  std::memcpy(&headers, bytes, sizeof headers);
  if (std::memcmp(headers.file.signature, "BM", 2) != 0 || headers.info.width.get() != kThumbnailWidth ||
      headers.info.height.get() != kThumbnailHeight || headers.info.bitCount.get() != kThumbnailBitsPerPixel) {
    return std::nullopt;
  }
  const size_t stride = BitmapStride(kThumbnailWidth);
  const size_t offset = headers.file.pixelOffset.get();
  if (offset < sizeof headers || offset > size || size - offset < stride * kThumbnailHeight) return std::nullopt;
  ThumbnailPixels pixels;
  pixels.rgb.resize(static_cast<size_t>(kThumbnailWidth) * kThumbnailHeight);
  for (int32_t y = 0; y < kThumbnailHeight; ++y) {
    // Bottom row first in the file.
    const uint8_t* row = bytes + offset + stride * static_cast<size_t>(kThumbnailHeight - 1 - y);
    for (int32_t x = 0; x < kThumbnailWidth; ++x) {
      const uint8_t* bgr = row + 3 * x;
      pixels.rgb[static_cast<size_t>(y) * kThumbnailWidth + x] =
          (uint32_t{bgr[2]} << 16) | (uint32_t{bgr[1]} << 8) | bgr[0];
    }
  }
  return pixels;
}

std::optional<ThumbnailPixels> ReadThumbnail(const std::string& path) {
  const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return std::nullopt;
  std::vector<uint8_t> bytes(kThumbnailReadLimit);
  const size_t size = std::fread(bytes.data(), 1, bytes.size(), file.get());
  return DecodeThumbnail(bytes.data(), size);
}

}  // namespace quillion
