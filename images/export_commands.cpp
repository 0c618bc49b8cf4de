// PAGE_EXPORT chooses the writer by the file name's extension and runs it
// inside the export guard; PAGE_EXPORT_WRITE writes the thumbnail that the
// project manager shows beside the page's name.
//
// The thumbnail is a 24-bit bitmap of 63 x 47 pixels, always 9078 bytes:
// the page reduced by the resampler to 64 x 48, of which rows 0..46 and
// columns 0..62 are kept, bottom row first as the bitmap format wants (the
// display picture's storage order), each row padded with zeros to 192 bytes.
#include "images/export_commands.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "compose/compose_state.h"
#include "core/callback.h"
#include "images/export_file.h"
#include "images/export_page.h"
#include "images/export_writers.h"
#include "images/thumbnail.h"
#include "render/display_bitmap.h"
#include "render/render_state.h"
#include "render/resampler.h"

namespace quillion {
namespace {

// The resampler's output, of which the thumbnail keeps its first rows and
// columns.
constexpr int32_t kReducedWidth = 64;
constexpr int32_t kReducedHeight = 48;
constexpr int32_t kBgrBytes = 3;

// The host's "Exporting Graphic" notice while a long export runs.
class ProgressNotice {
 public:
  explicit ProgressNotice(bool shown) : shown_(shown) {
    if (shown_) CallBack(CB_EXPORT_PROGRESS, 1, nullptr);
  }
  ~ProgressNotice() {
    if (shown_) CallBack(CB_EXPORT_PROGRESS, 0, nullptr);
  }
  ProgressNotice(const ProgressNotice&) = delete;
  ProgressNotice& operator=(const ProgressNotice&) = delete;

 private:
  bool shown_;
};

int32_t ExportInFormat(ExportFormat format, const char* path) {
  ExportSource source(format != ExportFormat::Bitmap);
  const ProgressNotice notice(format == ExportFormat::VmClip || source.layout() != ExportLayout::Still);
  switch (format) {
    case ExportFormat::Bitmap: return WriteBitmapExport(source, path);
    case ExportFormat::Targa:
      return source.layout() == ExportLayout::Still ? WriteStillTarga(source, path) : WriteRollTarga(source, path);
    case ExportFormat::VmClip: return ExportVmClip(source, path);
    case ExportFormat::Png: return WritePngExport(source, path);
  }
  return -1;
}

// Feeds the resampler the display picture's storage rows (a row outside the
// picture counts as row 0) and writes each finished row as it comes.
void WriteReducedRows(Resampler& resampler, ExportFile& out) {
  const DisplayBitmap& display = Composition().display;
  const int32_t width = display.width(), height = display.height();
  std::vector<uint8_t> source(static_cast<size_t>(width) * kBgrBytes);
  std::vector<uint8_t> row(BitmapStride(kThumbnailWidth), 0);
  for (;;) {
    const Resampler::StepResult step = resampler.Step();
    if (step == Resampler::kDone) return;
    if (step == Resampler::kWantRow) {
      int32_t r = resampler.WantedRow();
      if (r < 0 || r >= height) r = 0;
      PackBgr(display.PixelRows() + static_cast<size_t>(r) * static_cast<size_t>(width), width, source.data());
      resampler.Feed(source.data());
    } else {
      std::copy_n(resampler.Take(), kThumbnailWidth * kBgrBytes, row.begin());
      out.Write(row.data(), row.size());
    }
  }
}

}  // namespace

int32_t ExportPage(const char* path) {
  // Without a path there is nothing to write, and nothing to report.
  if (path == nullptr) return 0;
  std::string target = path;
  const ExportFormat format = FormatOfPath(target);
  const ExportGuard guard;
  return ExportInFormat(format, target.c_str());
}

int32_t WriteThumbnail(const char* path) {
  if (path == nullptr) return 0;
  const ExportGuard guard;
  const DisplayBitmap& display = Composition().display;
  Resampler& resampler = RenderBuffers().pictures;
  ExportFile out;
  if (!out.Create(path)) return 0;
  const BitmapHeaders headers = MakeBitmapHeaders(kThumbnailWidth, kThumbnailHeight);
  out.Write(&headers, sizeof headers);
  if (resampler.Prepare(display.width(), display.height(), kReducedHeight, kReducedWidth, kBgrBytes)) {
    resampler.Begin(0, kThumbnailHeight - 1, 0, kThumbnailWidth - 1);
    WriteReducedRows(resampler, out);
  } else {
    out.Fail(EINVAL);
  }
  (void)out.Finish();
  return 0;
}

}  // namespace quillion
