/*
 * Turns a display picture into RGBA bytes and writes them as a PNG file. WritePicturePng joins the
 * two steps, and PictureRgba and WriteRgbaPng can also be called on their own, so a caller may
 * reuse one byte buffer for many frames.
 */
#include "cli/png_writer.h"

#include <cstring>

#include "core/file_io.h"
#include "images/png_writer.h"

namespace quillion {

void PictureRgba(const DisplayPicture& picture, ColourForm form, std::vector<uint8_t>& bytes) {
  const int32_t width = picture.Width(), height = picture.Height();
  // Old contents are replaced by zeros, which is also what a picture without pixels yields.
  bytes.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  if (picture.Pixels() == nullptr) return;
  uint8_t* out = bytes.data();
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x, out += 4) {
      const uint32_t p = PictureAt(picture, x, y);
      // The key is the top byte: 0x80402010 gives key 0x80, red 0x40, green 0x20 and blue 0x10.
      const auto key = static_cast<uint8_t>(p >> 24);
      out[0] = static_cast<uint8_t>(p >> 16);  // red
      out[1] = static_cast<uint8_t>(p >> 8);   // green
      out[2] = static_cast<uint8_t>(p);        // blue
      out[3] = key;
      if (form == ColourForm::Straight) {
        for (int c = 0; c < 3; ++c) out[c] = StraightColour(out[c], key);
      }
    }
  }
}

// The caller must supply width * height * 4 bytes; the length cannot be checked here.
bool WriteRgbaPng(const std::string& path, int32_t width, int32_t height, const uint8_t* rgba, std::string& reason) {
  if (rgba == nullptr || width <= 0 || height <= 0) {
    reason = "no picture to write";
    return false;
  }
  // Through a replacement file, so that a failed write leaves nothing behind.
  EngineFile file;
  int32_t error = FileCreateReplacement(file, path.c_str());
  if (error == 0) {
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    const uint8_t* next = rgba;
    // The callback keeps its place in next, so it counts on one call per row, from the top down.
    error = WritePng(file, width, height, [&](uint8_t* row) {
      std::memcpy(row, next, rowBytes);
      next += rowBytes;
    });
    if (error == 0) {
      error = FileCommitReplacement(file);
    } else {
      FileAbandonReplacement(file);
    }
  }
  if (error == 0) return true;
  reason = "cannot write " + path + ": " + std::strerror(error);
  return false;
}

bool WritePicturePng(const std::string& path, const DisplayPicture& picture, std::string& reason) {
  if (picture.Pixels() == nullptr || picture.Width() <= 0 || picture.Height() <= 0) {
    reason = "no picture to write";
    return false;
  }
  std::vector<uint8_t> bytes;
  PictureRgba(picture, ColourForm::Straight, bytes);
  return WriteRgbaPng(path, picture.Width(), picture.Height(), bytes.data(), reason);
}

}  // namespace quillion
