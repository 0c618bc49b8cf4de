/*
 * Serves decoders from a file or from memory through the same three fields: data_, fill_ and
 * position_. Byte and ReadUpTo take from that window and call Refill when it is used up, which for
 * memory means the end. Read turns a short ReadUpTo into the ended-early flag, and only Seek
 * clears that flag.
 */
#include "images/picture_bytes.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace quillion {

// Zeroing the caller's handle leaves a single owner, so the file is not closed twice.
PictureBytes::PictureBytes(EngineFile& file) : file_(file) { file.handle = 0; }

PictureBytes::PictureBytes(std::span<const uint8_t> memory)
    : fromMemory_(true), data_(memory.data()), fill_(memory.size()) {}

PictureBytes::~PictureBytes() {
  // Nothing is written, so a failing close loses nothing.
  if (file_.handle > 0) (void)FileClose(file_.handle);
}

bool PictureBytes::Refill() {
  if (fromMemory_) return false;
  // Advancing by the old fill_ keeps Position() the same across a refill, even when no more bytes
  // come.
  bufferStart_ += fill_;
  position_ = 0;
  fill_ = FileRead(file_, buffer_.data(), buffer_.size());
  return fill_ > 0;
}

uint8_t PictureBytes::Byte() {
  if (error_ == PICTURE_ENDED_EARLY) return 0;
  if (position_ == fill_ && !Refill()) {
    error_ = PICTURE_ENDED_EARLY;
    return 0;
  }
  return data_[position_++];
}

size_t PictureBytes::ReadUpTo(void* out, size_t count) {
  if (error_ == PICTURE_ENDED_EARLY) return 0;
  auto* bytes = static_cast<uint8_t*>(out);
  size_t done = 0;
  while (done < count) {
    if (position_ == fill_ && !Refill()) break;
    const size_t n = std::min(count - done, fill_ - position_);
    std::memcpy(bytes + done, data_ + position_, n);
    position_ += n;
    done += n;
  }
  return done;
}

bool PictureBytes::Read(void* out, size_t count) {
  if (error_ == PICTURE_ENDED_EARLY) return false;
  if (ReadUpTo(out, count) == count) return true;
  error_ = PICTURE_ENDED_EARLY;
  return false;
}

bool PictureBytes::Skip(uint64_t count) {
  if (error_ == PICTURE_ENDED_EARLY) return false;
  const uint64_t inBuffer = fill_ - position_;
  if (count <= inBuffer) {
    position_ += static_cast<size_t>(count);
    return true;
  }
  // A skip past the end of a file is found by the next read.
  return Seek(Position() + count);
}

bool PictureBytes::Seek(uint64_t offset) {
  if (error_ == PICTURE_ENDED_EARLY) error_ = PICTURE_NO_ERROR;
  // The very end of the window is accepted too: with bufferStart_ 4096 and fill_ 4096, offset 8192
  // sets position_ to 4096 and the next read refills.
  if (offset >= bufferStart_ && offset - bufferStart_ <= fill_) {
    position_ = static_cast<size_t>(offset - bufferStart_);
    return true;
  }
  if (fromMemory_ || offset > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ||
      FileSeek(file_.handle, static_cast<int64_t>(offset)) != 0) {
    error_ = PICTURE_ENDED_EARLY;
    return false;
  }
  bufferStart_ = offset;
  fill_ = 0;
  position_ = 0;
  return true;
}

uint16_t PictureBytes::U16LE() {
  // The low byte needs its own statement, since the operands of | have no fixed order; bytes 34 12
  // (hex) give 0x1234.
  const uint8_t low = Byte();
  return static_cast<uint16_t>(low | (Byte() << 8));
}

uint32_t PictureBytes::U32LE() {
  const uint32_t low = U16LE();
  return low | (static_cast<uint32_t>(U16LE()) << 16);
}

}  // namespace quillion
