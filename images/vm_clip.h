// The VmClip: the clip file the outside VM video system takes a title in.
//
// A clip is a 54-byte header, the coded picture and the end mark 0x00 0x01.
// Pixels go in pairs: two neighbouring pixels (in a row for stills and rolls,
// in two neighbouring columns of one row for crawls) become four bytes, a
// luma sample per pixel and one shared Cb and Cr sample, each keeping its top
// six bits and lending its low two to the top four bits of a pixel's alpha:
//
//   [Y0 | A0 bits 7-6] [Cb | A0 bits 5-4] [Y1 | A1 bits 7-6] [Cr | A1 bits 5-4]
//
// The frame holds colour premultiplied by the key, so a partly transparent
// pixel is un-premultiplied before its luma and chroma are taken.
//
// The coded bytes are split into planes and every plane is run-length coded
// into two-byte tokens: [count][value] repeats value count times (1..255),
// [0][n] is followed by n literal bytes (n even, 2..252), [0][0] ends a row
// or a column plane. A row is its luma plane (the first byte of each pixel,
// one per pixel of the row), its Cb plane and its Cr plane, then [0][0]. A
// crawl goes column pair by column pair, each the four planes "Y of column
// x", Cb, "Y of column x + 1", Cr over every raster row, top row first, each
// followed by [0][0].
//
// A pair whose second pixel lies outside the picture (the last pixel of an
// odd-width row, or the column after a crawl's odd last column) takes a
// transparent black pixel there, so nothing beyond the picture is read.
//
// These are pure functions over bytes; the export writer owns the file, its
// placeholder header and the rewrite of the header with the final sizes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/byte_cursor.h"

namespace quillion {

enum class VmClipKind { Still, Roll, Crawl };

// The 54-byte header, little-endian.
struct VmClipHeaderRecord {
  uint8_t signature[2];  // kVmClipSignature
  LeU32 fileSize;        // data bytes + 54
  LeU32 reserved;        // 0
  LeU32 dataOffset;      // 54
  LeU32 infoSize;        // 40
  LeU32 width;           // the raster width; a crawl's whole length
  LeU32 height;          // the raster height; a roll's whole height
  LeU16 planes;          // 1
  LeU16 format;          // kVmClipFormat
  LeU32 coding;          // VmClipCoding
  LeU32 dataBytes;       // coded rows or columns and the end mark
  LeU32 layout;          // VmClipLayout
  uint8_t zero[12];
};
static_assert(sizeof(VmClipHeaderRecord) == 54);

inline constexpr uint8_t kVmClipSignature[2] = {'V', 'M'};
inline constexpr uint16_t kVmClipFormat = 0x1004;
inline constexpr uint32_t kVmClipInfoSize = 40;

enum class VmClipCoding : uint32_t { Rows = 1, Columns = 17 };
enum class VmClipLayout : uint32_t { Still = 16, Roll = 17, Crawl = 18 };

// The run-length code's tokens: a run is [count][value]; every other token
// opens with kVmClipEscape, which no run count takes.
inline constexpr uint8_t kVmClipEscape = 0;
inline constexpr size_t kVmClipLongestBlock = 252;  // longest literal block, and the run token of long runs
inline constexpr size_t kVmClipLongestCount = 255;  // longest run token
inline constexpr uint8_t kVmClipRowEnd[2] = {kVmClipEscape, 0};   // ends a row or a column plane
inline constexpr uint8_t kVmClipEndMark[2] = {kVmClipEscape, 1};  // ends the clip

// The header of a clip of the given kind and size in pixels whose coded data
// (everything after the header, the end mark included) is dataBytes long.
// The file size saturates at 2^32 - 1.
[[nodiscard]] std::array<uint8_t, sizeof(VmClipHeaderRecord)> VmClipHeader(VmClipKind kind, int32_t width,
                                                                           int32_t height, uint64_t dataBytes);

// The four bytes of one pixel pair. Pixels are blue, green, red, key bytes,
// colour premultiplied by the key, as the display picture holds them.
[[nodiscard]] std::array<uint8_t, 4> VmClipPixelPair(const uint8_t* first, const uint8_t* second);

// Run-length codes one plane onto out (no row end).
void AppendRunLengthPlane(std::span<const uint8_t> plane, std::vector<uint8_t>& out);

// One coded row of width pixels (4 bytes each) and its row end onto out.
void AppendVmClipRow(const uint8_t* bgra, int32_t width, std::vector<uint8_t>& out);

// One coded column pair onto out: top points at the pixel of column x in the
// picture's top row, rowStride is the distance in bytes from a row to the one
// below it (negative for a bottom-up picture), rows the number of rows. The
// pixel of column x + 1 is read only when secondColumnPresent.
void AppendVmClipColumnPair(const uint8_t* top, ptrdiff_t rowStride, int32_t rows, bool secondColumnPresent,
                            std::vector<uint8_t>& out);

}  // namespace quillion
