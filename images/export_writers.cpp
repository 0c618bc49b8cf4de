/*
 * Turns a page held by an ExportSource into a bitmap, Targa or PNG file, and picks a format from a
 * path. A writer creates its file, sends a header and then the rows, and returns what Finish
 * answers. The bitmap and still Targa read only the current piece, bottom row first. The roll
 * Targa and PNG run from the top through the total height, calling NextPiece between pieces;
 * nothing here steps back, so the source must stand at its first piece.
 */
#include "images/export_writers.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "core/callback.h"
#include "images/export_file.h"
#include "images/png_writer.h"

namespace quillion {
namespace {

constexpr uint8_t kTargaBits = 32;
constexpr uint8_t kTargaAlphaBits = 8;
constexpr int32_t kTargaLargestHeight = 65535;
constexpr char kProductName[] = "Quillion";
// sizeof counts the terminator, 9 - 1 = 8, so the memcpy into product copies exactly the letters.
static_assert(sizeof kProductName - 1 == sizeof TgaRollId{}.product);

// Visits the rows of the whole picture, top row first, piece by piece; stops
// early when visit answers false (a write has failed).
template <typename Visit>
void ForEachRowFromTop(const ExportSource& source, Visit visit) {
  int32_t left = source.totalHeight();
  for (;;) {
    // The last piece may be only partly used: with a height of 480 and a total of 1000, the passes
    // take 480, 480 and 40 rows. RowFromTop counts from the top of the current piece, so y
    // restarts at 0.
    const int32_t rows = std::min(source.height(), left);
    for (int32_t y = 0; y < rows; ++y) {
      if (!visit(source.RowFromTop(y))) return;
    }
    left -= rows;
    // Tested before NextPiece, so that no piece is asked for beyond the last row.
    if (left <= 0) return;
    source.NextPiece();
  }
}

// The frame's pixels as Targa bytes: blue, green, red, key.
void PackBgra(const uint32_t* pixels, int32_t width, uint8_t* bgra) {
  for (int32_t x = 0; x < width; ++x, bgra += 4) {
    const uint32_t p = pixels[x];
    // Shifting takes the low byte first whatever the machine's byte order: 0x80402010 gives 10,
    // 20, 40, 80.
    for (int32_t c = 0; c < 4; ++c) bgra[c] = static_cast<uint8_t>(p >> (8 * c));
  }
}

TgaHeader TargaHeader(int32_t width, int32_t height, uint8_t descriptor) {
  TgaHeader h{};
  h.imageType = TGA_TRUE_COLOUR;
  h.width.set(static_cast<uint16_t>(width));
  // Without the limit the cast would wrap: 70000 would be stored as 4464.
  h.height.set(static_cast<uint16_t>(std::min(height, kTargaLargestHeight)));
  h.pixelBits = kTargaBits;
  h.descriptor = descriptor;
  return h;
}

// The extension area that says the colour is premultiplied, and the footer
// that points at it.
void WriteTargaEnd(ExportFile& out) {
  TgaExtensionArea area{};
  area.size.set(kTgaExtensionSize);
  area.attributesType = kTgaPremultipliedAlpha;
  TgaFooter footer{};
  // The position is taken before the area is written, so it is the offset where the area starts;
  // the area must therefore be the next write.
  footer.extensionOffset.set(static_cast<uint32_t>(out.position()));
  std::memcpy(footer.signature, kTgaFooterSignature, sizeof footer.signature);
  out.Write(&area, sizeof area);
  out.Write(&footer, sizeof footer);
}

// The pixel rows of a Targa, as its header orders them.
void WriteTargaRows(const ExportSource& source, ExportFile& out, bool topDown) {
  std::vector<uint8_t> row(static_cast<size_t>(source.width()) * 4);
  const auto put = [&](const uint32_t* pixels) {
    PackBgra(pixels, source.width(), row.data());
    out.Write(row.data(), row.size());
    return !out.failed();
  };
  if (topDown) {
    ForEachRowFromTop(source, put);
    return;
  }
  // The step is in the body, so the loop ends at the first failed write or after row 0.
  for (int32_t y = source.height() - 1; y >= 0 && put(source.RowFromTop(y));) --y;
}

std::string UpperExtension(const std::string& name, size_t dot) {
  std::string ext = name.substr(dot + 1);
  // toupper is undefined for negative values, which a plain char above 127 can be.
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace

ExportFormat FormatOfPath(std::string& path) {
  const size_t slash = path.rfind('/');
  // Dots in directory names do not count: "out.d/page" has no extension and becomes
  // "out.d/page.BMP". The caller's string is changed, so the file must be opened with it after
  // this call.
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.find('.', nameStart);
  if (dot == std::string::npos) {
    path += ".BMP";
    return ExportFormat::Bitmap;
  }
  const std::string ext = UpperExtension(path, dot);
  if (ext == "TGA") return ExportFormat::Targa;
  if (ext == "VM") return ExportFormat::VmClip;
  if (ext == "PNG") return ExportFormat::Png;
  return ExportFormat::Bitmap;
}

TgaRollHeader MakeRollTargaHeader(bool crawl, int32_t width, int32_t totalHeight, int32_t crawlLength) {
  TgaRollHeader h{};
  // The top-down flag must agree with the row order WriteRollTarga asks of WriteTargaRows, or the
  // picture would show upside down.
  h.header = TargaHeader(width, totalHeight, TGA_TOP_DOWN | kTargaAlphaBits);
  h.header.idLength = sizeof(TgaRollId);
  std::memcpy(h.id.product, kProductName, sizeof h.id.product);
  // strncpy fills the rest of the field with zeros: two after "Roll", one after "Crawl".
  std::strncpy(h.id.kind, crawl ? "Crawl" : "Roll", sizeof h.id.kind);
  h.id.totalHeight.set(static_cast<uint32_t>(totalHeight));
  h.id.crawlLength.set(crawl ? static_cast<uint32_t>(crawlLength) : 0);
  return h;
}

int32_t WriteBitmapExport(const ExportSource& source, const char* path) {
  const int32_t width = source.width(), height = source.height();
  ExportFile out;
  if (!out.Create(path)) return -1;
  const BitmapHeaders headers = MakeBitmapHeaders(width, height);
  out.Write(&headers, sizeof headers);
  // Bitmap rows are padded to a multiple of 4 bytes, so 3 pixels take 12 bytes, not 9; the zero
  // fill gives the padding a fixed value.
  std::vector<uint8_t> row(BitmapStride(width), 0);
  for (int32_t y = height - 1; y >= 0 && !out.failed(); --y) {
    PackBgr(source.RowFromTop(y), width, row.data());
    out.Write(row.data(), row.size());
  }
  return out.Finish();
}

int32_t WriteStillTarga(const ExportSource& source, const char* path) {
  ExportFile out;
  if (!out.Create(path)) return -1;
  const TgaHeader header = TargaHeader(source.width(), source.height(), kTargaAlphaBits);
  out.Write(&header, sizeof header);
  WriteTargaRows(source, out, false);
  WriteTargaEnd(out);
  return out.Finish();
}

int32_t WriteRollTarga(const ExportSource& source, const char* path) {
  if (source.layout() == ExportLayout::Still) {
    ShowError(kOnlyRollAndCrawl);
    return -1;
  }
  ExportFile out;
  if (!out.Create(path)) return -1;
  const TgaRollHeader header = MakeRollTargaHeader(source.layout() == ExportLayout::Crawl, source.width(),
                                                   source.totalHeight(), source.crawlLength());
  out.Write(&header, sizeof header);
  WriteTargaRows(source, out, true);
  WriteTargaEnd(out);
  return out.Finish();
}

int32_t WritePngExport(const ExportSource& source, const char* path) {
  ExportFile out;
  if (!out.Create(path)) return -1;
  // The rows come from the pieces in order, one for each row libpng asks for.
  int32_t y = 0;
  const int32_t rowsPerPiece = source.height();
  const auto nextRow = [&](uint8_t* rgba) {
    // The piece changes only when a further row is asked for, so the last row is not followed by a
    // NextPiece.
    if (y == rowsPerPiece) {
      source.NextPiece();
      y = 0;
    }
    StraightRgba(source.RowFromTop(y++), source.width(), rgba);
  };
  // WritePng is given the file itself, so its error is handed to out for Finish to act on.
  if (int32_t error = WritePng(out.file(), source.width(), source.totalHeight(), nextRow)) out.Fail(error);
  return out.Finish();
}

}  // namespace quillion
