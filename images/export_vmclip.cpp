// The VmClip export: the page as a clip for the outside VM system.
//
// A still page or a roll goes row by row from the top, each row coded as its
// three planes; a crawl goes along its line in column pairs, the raster's
// rows of each pair coded as four planes, piece by piece of the raster's
// width. The header goes first with a provisional size (two bytes a pixel)
// and again at the end with the real one. Only a clip that was written whole
// is entered in VM.INI, beside the program settings, and its receiver told.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/file_io.h"
#include "images/export_file.h"
#include "images/export_page.h"
#include "images/vm_clip.h"
#include "images/vm_clip_notice.h"
#include "platform/platform.h"

namespace quillion {
namespace {

VmClipKind KindOf(ExportLayout layout) {
  switch (layout) {
    case ExportLayout::Roll: return VmClipKind::Roll;
    case ExportLayout::Crawl: return VmClipKind::Crawl;
    case ExportLayout::Still: break;
  }
  return VmClipKind::Still;
}

// A still page's raster, or a roll's whole height piece by piece.
void WriteRows(const ExportSource& source, int32_t total, ExportFile& out, std::vector<uint8_t>& coded) {
  for (int32_t done = 0; done < total && !out.failed();) {
    const int32_t rows = std::min(source.height(), total - done);
    for (int32_t y = 0; y < rows && !out.failed(); ++y) {
      coded.clear();
      AppendVmClipRow(reinterpret_cast<const uint8_t*>(source.RowFromTop(y)), source.width(), coded);
      out.Write(coded.data(), coded.size());
    }
    done += rows;
    if (done < total) source.NextPiece();
  }
}

// A crawl's line, length columns long, in pieces of the raster's width. A
// pair whose second column lies beyond the raster (an odd raster width) is
// closed with a transparent pixel.
void WriteColumns(const ExportSource& source, int32_t length, ExportFile& out, std::vector<uint8_t>& coded) {
  const int32_t width = source.width();
  const int32_t height = source.height();
  for (int32_t done = 0; done < length && !out.failed();) {
    const int32_t columns = std::min(width, length - done);
    const auto* top = reinterpret_cast<const uint8_t*>(source.RowFromTop(0));
    const ptrdiff_t stride = height > 1 ? reinterpret_cast<const uint8_t*>(source.RowFromTop(1)) - top : ptrdiff_t{0};
    for (int32_t x = 0; x < columns && !out.failed(); x += 2) {
      coded.clear();
      AppendVmClipColumnPair(top + ptrdiff_t{x} * 4, stride, height, x + 1 < width, coded);
      out.Write(coded.data(), coded.size());
    }
    done += columns;
    if (done < length) source.NextPiece();
  }
}

}  // namespace

int32_t ExportVmClip(const ExportSource& source, const char* path) {
  const VmClipKind kind = KindOf(source.layout());
  const int32_t width = kind == VmClipKind::Crawl ? source.crawlEnd() : source.width();
  const int32_t height = kind == VmClipKind::Roll ? source.totalHeight() : source.height();
  ExportFile out;
  if (!out.Create(path)) return -1;
  const uint64_t provisional = uint64_t(static_cast<uint32_t>(source.width())) * source.height() * 2;
  const auto first = VmClipHeader(kind, width, height, provisional);
  out.Write(first.data(), first.size());
  std::vector<uint8_t> coded;
  if (kind == VmClipKind::Crawl) {
    WriteColumns(source, width, out, coded);
  } else {
    WriteRows(source, height, out, coded);
  }
  out.Write(kVmClipEndMark, sizeof kVmClipEndMark);
  // The header again, now that the size of the coded data is known.
  const uint64_t data = out.position() - first.size();
  const auto last = VmClipHeader(kind, width, height, data);
  if (!out.failed()) {
    const int32_t sought = FileSeek(out.file().handle, 0);
    if (sought != 0) out.Fail(sought);
  }
  out.Write(last.data(), last.size());
  if (out.Finish() != 0) return -1;

  const int64_t extent = kind == VmClipKind::Roll    ? int64_t{height} + source.height()
                         : kind == VmClipKind::Crawl ? int64_t{width} + source.width()
                                                     : 0;
  const std::string ini = ClipReceiverIni();
  if (!NoteVmClip(ini, path, kind, extent, source.height())) {
    CallBack(CB_FILE_ERROR, 0, const_cast<char*>(ini.c_str()));
    return -1;
  }
  return 0;
}

}  // namespace quillion
