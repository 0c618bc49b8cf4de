// The thumbnail beside each saved page (NAME.THM): a 24-bit Windows bitmap
// of 63 x 47 pixels, its 54 header bytes, then 47 rows of 192 bytes (63
// pixels of blue, green, red and 3 bytes of padding), bottom row first.
// PAGE_EXPORT_WRITE writes it; the project manager reads it back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillion {

inline constexpr int32_t kThumbnailWidth = 63;
inline constexpr int32_t kThumbnailHeight = 47;
inline constexpr int32_t kThumbnailBitsPerPixel = 24;
// The header, then the padded rows.
inline constexpr size_t kThumbnailFileSize = 54 + 47 * 192;
// At most this much of a file is read: anything after it is not the thumbnail's.
inline constexpr size_t kThumbnailReadLimit = 60000;

// A thumbnail's pixels as 0xRRGGBB, top row first.
struct ThumbnailPixels {
  std::vector<uint32_t> rgb;  // kThumbnailWidth * kThumbnailHeight
};

// The pixels when bytes hold a thumbnail whose header says "BM", 63 x 47,
// 24 bits, and at least the whole thumbnail is there; nothing otherwise.
[[nodiscard]] std::optional<ThumbnailPixels> DecodeThumbnail(const uint8_t* bytes, size_t size);
// The thumbnail file at path (its first kThumbnailReadLimit bytes), or
// nothing when it is missing, unreadable or not a thumbnail.
[[nodiscard]] std::optional<ThumbnailPixels> ReadThumbnail(const std::string& path);

}  // namespace quillion
