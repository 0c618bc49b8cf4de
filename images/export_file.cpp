/*
 * Collects an export's bytes in a replacement file and builds the headers and pixel bytes of
 * 24-bit bitmaps. After Create, Write and Fail keep only the first error, so callers may check it
 * late; Finish then commits or abandons.
 */
#include "images/export_file.h"

#include <cstring>

namespace quillion {
namespace {

constexpr uint32_t kBitmapInfoSize = 40;
constexpr uint16_t kBitmapBits = 24;

}  // namespace

ExportFile::~ExportFile() {
  if (open_) FileAbandonReplacement(file_);
}

bool ExportFile::Create(const char* path) {
  if (int32_t error = FileCreateReplacement(file_, path)) {
    ReportFileError(error, file_);
    return false;
  }
  open_ = true;
  return true;
}

void ExportFile::Write(const void* data, size_t count) {
  if (error_ != 0) return;
  error_ = FileWrite(file_, data, count);
  // A running total, not a file offset: bytes rewritten after a seek count again.
  if (error_ == 0) written_ += count;
}

void ExportFile::Fail(int32_t error) {
  if (error_ == 0) error_ = error;
}

int32_t ExportFile::Finish() {
  // Create has already reported its failure, so this path stays silent.
  if (!open_) return -1;
  // Cleared before either outcome, so the destructor won't abandon the file again.
  open_ = false;
  if (error_ != 0) {
    FileAbandonReplacement(file_);
    ReportFileError(error_, file_);
    return -1;
  }
  if (int32_t error = FileCommitReplacement(file_)) {
    ReportFileError(error, file_);
    return -1;
  }
  return 0;
}

BitmapHeaders MakeBitmapHeaders(int32_t width, int32_t height) {
  // For 63 x 47 pixels, 192 * 47 = 9024; the 54 header bytes make fileSize 9078.
  const auto pixelBytes = static_cast<uint32_t>(BitmapStride(width) * static_cast<size_t>(height));
  BitmapHeaders h{};
  std::memcpy(h.file.signature, "BM", 2);
  h.file.fileSize.set(pixelBytes + sizeof(BitmapHeaders));
  h.file.pixelOffset.set(sizeof(BitmapHeaders));
  h.info.size.set(kBitmapInfoSize);
  h.info.width.set(width);
  h.info.height.set(height);
  h.info.planes.set(1);
  h.info.bitCount.set(kBitmapBits);
  h.info.sizeImage.set(pixelBytes + kBitmapInfoSize);
  return h;
}

void PackBgr(const uint32_t* pixels, int32_t width, uint8_t* bgr) {
  for (int32_t x = 0; x < width; ++x, bgr += 3) {
    // The top byte, the key, is dropped.
    const uint32_t p = pixels[x];
    bgr[0] = static_cast<uint8_t>(p);
    bgr[1] = static_cast<uint8_t>(p >> 8);
    bgr[2] = static_cast<uint8_t>(p >> 16);
  }
}

}  // namespace quillion
