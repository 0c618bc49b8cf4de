/*
 * Decodes one picture file into memory, reports the outcome as text and can save the pixels as a
 * PNG. The reader is handed a target whose Frame allocates the buffer at the size the reader
 * passes in. RunDecode then takes size and transparency from the target's outcome and the pixels
 * from Rgba, which undoes the premultiplication.
 */
#include "cli/decode_runner.h"

#include <memory>
#include <new>
#include <ostream>
#include <vector>

#include "cli/png_writer.h"
#include "images/picture_reader.h"

namespace quillion {
namespace {

// A 32-bit frame of the picture's own size, rows top-down.
class OwnSizeTarget final : public PictureTarget {
 public:
  PictureFrame Frame(int32_t pictureWidth, int32_t pictureHeight) override {
    frame_ = {pictureWidth, pictureHeight, 32, 0};
    // Widened before multiplying: 30000 x 30000 x 4 is 3,600,000,000, which int32_t cannot hold.
    const size_t bytes = static_cast<size_t>(pictureWidth) * static_cast<size_t>(pictureHeight) * 4;
    // A failed allocation leaves null instead of throwing, and placed() then reports that there is
    // no picture.
    pixels_.reset(new (std::nothrow) uint8_t[bytes]);
    return frame_;
  }
  uint8_t* Pixels() override { return pixels_.get(); }
  [[nodiscard]] bool placed() const { return pixels_ != nullptr; }

  // Straight red, green, blue, alpha bytes of the premultiplied frame.
  [[nodiscard]] std::vector<uint8_t> Rgba() const {
    const size_t count = static_cast<size_t>(frame_.width) * static_cast<size_t>(frame_.height);
    std::vector<uint8_t> rgba(count * 4);
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* p = pixels_.get() + i * 4;  // blue, green, red, alpha
      rgba[i * 4 + 0] = StraightColour(p[2], p[3]);
      rgba[i * 4 + 1] = StraightColour(p[1], p[3]);
      rgba[i * 4 + 2] = StraightColour(p[0], p[3]);
      rgba[i * 4 + 3] = p[3];
    }
    return rgba;
  }

 private:
  PictureFrame frame_;
  std::unique_ptr<uint8_t[]> pixels_;
};

}  // namespace

int RunDecode(const DecodeOptions& options, std::ostream& out, std::ostream& err) {
  OwnSizeTarget target;
  const PictureResult result = ReadPicture(options.picturePath.c_str(), target, 0);
  out << "result " << result << '\n';
  // The buffer is tested, not the result: a read that fails after its frame was allocated still
  // gets its size printed and its PNG written, but exits with 1.
  if (!target.placed()) return 1;
  const PictureOutcome& o = target.outcome;
  out << "size " << o.pictureWidth << ' ' << o.pictureHeight << '\n';
  out << "transparency " << (o.transparent ? "yes" : "no") << '\n';
  if (!options.outPath.empty()) {
    std::string reason;
    if (!WriteRgbaPng(options.outPath, o.pictureWidth, o.pictureHeight, target.Rgba().data(), reason)) {
      err << "quillion-cli: " << reason << '\n';
      return 1;
    }
  }
  return result == PICTURE_OK ? 0 : 1;
}

}  // namespace quillion
