// The file an export writes, and the bitmap header the bitmap export and
// the thumbnail share.
//
// An export never spoils the file it replaces: the bytes go to a new file
// beside the target, which takes the target's place only when every byte
// was written. A failure anywhere is reported once, through the "File
// Access Error" box with the target's path, and the old file stays.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/byte_cursor.h"
#include "core/file_io.h"
#include "typeface/face_file.h"

namespace quillion {

class ExportFile {
 public:
  ExportFile() = default;
  ~ExportFile();  // abandons a file that was not finished
  ExportFile(const ExportFile&) = delete;
  ExportFile& operator=(const ExportFile&) = delete;

  // Creates the replacement file; false after a reported error.
  [[nodiscard]] bool Create(const char* path);
  // Writes bytes, unless a write has already failed.
  void Write(const void* data, size_t count);
  // Records an error of the caller's (the first one counts).
  void Fail(int32_t error);
  [[nodiscard]] bool failed() const { return error_ != 0; }
  // Bytes written so far.
  [[nodiscard]] uint64_t position() const { return written_; }
  EngineFile& file() { return file_; }
  // Puts the new file in the target's place: 0, or -1 after a reported
  // error (the old file is left as it was).
  [[nodiscard]] int32_t Finish();

 private:
  EngineFile file_;
  bool open_ = false;
  int32_t error_ = 0;
  uint64_t written_ = 0;
};

// A 24-bit Windows bitmap's 14-byte file header, then the 40-byte info
// header.
struct BitmapFileHeader {
  char signature[2];  // "BM"
  LeU32 fileSize;
  LeU32 reserved;
  LeU32 pixelOffset;
};
static_assert(sizeof(BitmapFileHeader) == 14);

struct BitmapHeaders {
  BitmapFileHeader file;
  BitmapInfoHeader info;
};
static_assert(sizeof(BitmapHeaders) == 54);

// The bytes of one row of a 24-bit bitmap: three a pixel, padded to a
// multiple of four.
[[nodiscard]] constexpr size_t BitmapStride(int32_t width) { return (static_cast<size_t>(width) * 3 + 3) & ~size_t{3}; }

// The headers of a 24-bit bitmap of width x height. Its size field holds
// the pixel bytes plus 40, the value stored thumbnails carry.
[[nodiscard]] BitmapHeaders MakeBitmapHeaders(int32_t width, int32_t height);

// width pixels of blue, green, red and key as blue, green, red bytes.
void PackBgr(const uint32_t* pixels, int32_t width, uint8_t* bgr);

}  // namespace quillion
