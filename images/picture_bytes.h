// The byte reader every picture reader takes its bytes from.
//
// A picture is read in one call, from opening the file to closing it. Its
// bytes pass through one 4096-byte buffer, so that decoders can ask for a
// byte at a time without a system call each. The reader keeps an error flag
// the decoders and the placement look at once, after a run of reads:
//   0  no error;
//  -1  the file ended early (or could not be read): every later read gives 0;
//   1  a source was asked for more rows than its picture has.
// The reader owns the open file and closes it when it goes, on every path
// out of a read. Tests and fuzz targets read from memory instead of a file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/file_io.h"

namespace quillion {

inline constexpr size_t kPictureBufferSize = 4096;

enum PictureReadError : int32_t {
  PICTURE_ENDED_EARLY = -1,
  PICTURE_NO_ERROR = 0,
  PICTURE_TOO_MANY_ROWS = 1,
};

class PictureBytes {
 public:
  // Takes over an open file; it is closed when the reader goes.
  explicit PictureBytes(EngineFile& file);
  // Reads the bytes of a picture held in memory (they must outlive the reader).
  explicit PictureBytes(std::span<const uint8_t> memory);
  ~PictureBytes();
  PictureBytes(const PictureBytes&) = delete;
  PictureBytes& operator=(const PictureBytes&) = delete;

  // One byte; 0 once the error flag is set (at the end of the file it becomes -1).
  [[nodiscard]] uint8_t Byte();
  // count bytes into out; false (flag -1) when the file ends first.
  [[nodiscard]] bool Read(void* out, size_t count);
  // Up to count bytes, fewer at the end of the file, without marking an error:
  // for what a format may or may not carry after its pixels.
  [[nodiscard]] size_t ReadUpTo(void* out, size_t count);
  [[nodiscard]] bool Skip(uint64_t count);
  // Moves to an absolute offset. Reads from there are valid again, so an
  // end of file met before the seek is forgotten; a later one is not.
  [[nodiscard]] bool Seek(uint64_t offset);
  [[nodiscard]] uint64_t Position() const { return bufferStart_ + position_; }

  [[nodiscard]] uint16_t U16LE();
  [[nodiscard]] uint32_t U32LE();

  [[nodiscard]] int32_t error() const { return error_; }
  [[nodiscard]] bool ok() const { return error_ == PICTURE_NO_ERROR; }
  void MarkTooManyRows() {
    if (error_ == PICTURE_NO_ERROR) error_ = PICTURE_TOO_MANY_ROWS;
  }

 private:
  // Refills the buffer from the current position; false at the end.
  bool Refill();

  EngineFile file_;
  bool fromMemory_ = false;
  std::array<uint8_t, kPictureBufferSize> buffer_{};
  const uint8_t* data_ = buffer_.data();  // buffer_, or the whole picture in memory
  size_t fill_ = 0;                       // valid bytes at data_
  size_t position_ = 0;                   // next byte in the buffer
  uint64_t bufferStart_ = 0;              // file offset of buffer_[0]
  int32_t error_ = PICTURE_NO_ERROR;
};

}  // namespace quillion
