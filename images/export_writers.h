// The picture writers of PAGE_EXPORT: the 24-bit bitmap, the still Targa,
// the roll and crawl Targa, and PNG, each reading the page from an
// ExportSource and writing through an ExportFile.
//
// The Targa exports keep the key as the frame holds it, colour premultiplied
// by it, and say so in a 2.0 extension area (attributes type 4) that the
// footer points at, so that readers which honour it take the pixels as they
// are. A roll or crawl Targa opens with a 24-byte identification field that
// names the product and the page type and gives the real height, which the
// header's 16-bit field cannot hold beyond 65535, and a crawl's length.
// PNG carries straight colour with the key as alpha.
#pragma once

#include <cstdint>
#include <string>

#include "images/export_page.h"
#include "images/tga_format.h"

namespace quillion {

inline constexpr const char* kOnlyRollAndCrawl = "Only Roll and Crawl Pages canbe saved in this file format.";

// The formats PAGE_EXPORT writes, chosen by the extension of the path's file
// name (after its last '/'), in any case: "TGA", "VM", "PNG"; no extension
// appends ".BMP" to the path; any other is a bitmap.
enum class ExportFormat : int32_t { Bitmap, Targa, VmClip, Png };
[[nodiscard]] ExportFormat FormatOfPath(std::string& path);

// The identification field of a roll or crawl Targa.
struct TgaRollId {
  char product[8];  // "Quillion", no terminator
  LeU16 reserved;
  char kind[6];  // "Roll" or "Crawl", zero-padded
  LeU32 totalHeight;
  LeU32 crawlLength;  // 0 for a roll
};
static_assert(sizeof(TgaRollId) == 24);

struct TgaRollHeader {
  TgaHeader header;
  TgaRollId id;
};
static_assert(sizeof(TgaRollHeader) == 42);

// The header and identification field of a roll (crawlLength 0) or crawl.
[[nodiscard]] TgaRollHeader MakeRollTargaHeader(bool crawl, int32_t width, int32_t totalHeight, int32_t crawlLength);

// Each writes the whole file; 0, or -1 after a reported error.
[[nodiscard]] int32_t WriteBitmapExport(const ExportSource& source, const char* path);
[[nodiscard]] int32_t WriteStillTarga(const ExportSource& source, const char* path);
// Refuses a still page with the error box, creating no file.
[[nodiscard]] int32_t WriteRollTarga(const ExportSource& source, const char* path);
// A still page's raster; a roll or crawl laid out as its Targa is.
[[nodiscard]] int32_t WritePngExport(const ExportSource& source, const char* path);

}  // namespace quillion
