/*
 * Turns a picture file into a texture file and has the engine load it. LoadTexturePicture decodes
 * into a TextureFrame, packs the pixels into a block, writes that under the name from
 * TexturePathFor, and only then changes the slot and sends the command. Failures up to that point
 * are shown through the host and leave the slot alone.
 */
#include "host/texture_loading.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "core/file_io.h"
#include "engine/entry.h"
#include "host/host.h"
#include "images/picture_reader.h"
#include "platform/assert.h"
#include "render/picture_block.h"
#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

constexpr const char* kUnreadableTexture = "Can not read texture image\n";
constexpr const char* kTextureExtension = ".TXR";

// A 32-bit frame of the picture's own size, at most kTexturePictureSide each
// way, rows bottom-up as a DecodedPicture holds them.
class TextureFrame final : public PictureTarget {
 public:
  PictureFrame Frame(int32_t pictureWidth, int32_t pictureHeight) override {
    // A 3000 x 500 picture gets a 1024 x 500 frame, and a size of zero or less becomes 1, so the
    // buffer is never empty.
    const int32_t width = std::clamp(pictureWidth, 1, kTexturePictureSide);
    const int32_t height = std::clamp(pictureHeight, 1, kTexturePictureSide);
    frame_ = {width, height, 32, height};
    // When memory runs out the pointer is null instead of an exception being thrown, and Picture()
    // then answers an empty picture.
    pixels_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(width) * static_cast<size_t>(height) * 4]);
    return frame_;
  }
  uint8_t* Pixels() override { return pixels_.get(); }

  [[nodiscard]] DecodedPicture Picture() const {
    if (pixels_ == nullptr) return {};
    // The result points into this frame's buffer, so the frame must outlive it.
    return DecodedPicture{frame_.width, frame_.height, pixels_.get(), ptrdiff_t{frame_.width} * 4};
  }

 private:
  PictureFrame frame_;
  std::unique_ptr<uint8_t[]> pixels_;
};

// The message boxes the engine's own callbacks would show.
void ShowMessage(Host& host, int32_t code, int32_t value, std::string text) {
  (void)host.HandleCallback(code, value, text.data());
}
void ShowFileError(Host& host, int32_t error, const std::string& text) {
  ShowMessage(host, CB_FILE_ERROR, error, text);
}

// Writes the block as the texture file; 0 or the error number.
int32_t WriteTextureFile(const std::string& path, const uint8_t* block, size_t bytes) {
  EngineFile file;
  if (int32_t error = FileCreateReplacement(file, path.c_str())) return error;
  if (int32_t error = FileWrite(file, block, bytes)) {
    // The write's own error is kept as the answer; abandoning the replacement leaves the older
    // file in place.
    FileAbandonReplacement(file);
    return error;
  }
  return FileCommitReplacement(file);
}

}  // namespace

std::string TexturePathFor(const std::string& typefaceDirectory, const std::string& picturePath) {
  // Pictures with the same base name share one texture file, so a later load replaces the earlier
  // one's file.
  const std::string base(PathBaseName(picturePath));
  if (typefaceDirectory.empty()) return base + kTextureExtension;
  // Both "/faces" and "/faces/" lead to the same path, with a single slash before the base name.
  const bool separated = typefaceDirectory.back() == '/';
  return typefaceDirectory + (separated ? "" : "/") + base + kTextureExtension;
}

bool LoadTexturePicture(Host& host, int32_t n, const std::string& picturePath) {
  if (n < 1 || n > TextureSlotCount()) {
    ShowMessage(host, CB_ERROR, -1, "There is no texture slot " + std::to_string(n));
    return false;
  }
  TextureFrame frame;
  const PictureResult read = ReadPicture(picturePath.c_str(), frame, 0);
  const DecodedPicture picture = frame.Picture();
  if (read != PICTURE_OK || picture.width < 1 || picture.height < 1) {
    ShowFileError(host, 0, kUnreadableTexture + picturePath);
    return false;
  }

  const std::string path = TexturePathFor(host.StatusTextAt(ST_FIRST_DIRECTORY), picturePath);
  // Checked before anything is written, so no file is made whose path the slot cannot hold. An
  // empty base name would give a file called just ".TXR".
  if (PathBaseName(picturePath).empty() || path.size() > LongestTypefacePath()) {
    ShowFileError(host, 0, kUnreadableTexture + picturePath);
    return false;
  }
  const size_t bound = PictureBlockBound(picture.width, picture.height);
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[bound]);
  // The bound sizes the buffer, while bytes is the length really used and written. A failed
  // allocation gives 0 and takes the same exit as a failed packing.
  const size_t bytes = block == nullptr ? 0 : WritePictureBlock(picture, {block.get(), bound});
  if (bytes == 0) {
    ShowFileError(host, 0, kUnreadableTexture + picturePath);
    return false;
  }
  if (int32_t error = WriteTextureFile(path, block.get(), bytes)) {
    ShowFileError(host, error, path);
    return false;
  }
  // The path goes in after the file is complete and before the command that loads it.
  const bool pathSet = SetTextureSlotPath(n, path);
  QUILLION_ASSERT(pathSet);  // the slot and the path's length were checked above
  (void)pathSet;
  (void)UI_Command(SET_LOAD_TEXTURE, n, nullptr);
  // True means the command was sent; its own answer is not looked at here.
  return true;
}

}  // namespace quillion
