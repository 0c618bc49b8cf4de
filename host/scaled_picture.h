// The display picture reduced to the editing view's size.
//
// The view shows the page at its own size or smaller. Below its own size it
// shows this second picture, computed from the display picture by the
// picture resampler: when lines of the display picture change, only the
// scaled rows that those lines feed are computed again.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/display_picture.h"
#include "render/resampler.h"

namespace quillion {

class ScaledPicture {
 public:
  ScaledPicture();
  // Prepares for a picture of pictureWidth x pictureHeight shown at
  // displayWidth x displayHeight. False (and nothing shown) when a size is
  // out of the resampler's range.
  [[nodiscard]] bool SetSizes(int32_t pictureWidth, int32_t pictureHeight, int32_t displayWidth, int32_t displayHeight);
  // Computes again the scaled rows fed by the picture's lines first..last
  // (top row 0). Nothing while the picture has no pixels or another size.
  void Update(const DisplayPicture& picture, int32_t firstLine, int32_t lastLine);
  // The scaled rows fed by lines first..last, both inclusive; false when
  // there are none.
  [[nodiscard]] bool RowsFedBy(int32_t firstLine, int32_t lastLine, int32_t& firstRow, int32_t& lastRow) const;

  // Rows of 0xAARRGGBB pixels, top row first, Width() apart.
  const uint32_t* Pixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }
  int32_t Width() const { return displayWidth_; }
  int32_t Height() const { return displayHeight_; }

 private:
  std::unique_ptr<Resampler> resampler_;
  std::vector<uint32_t> pixels_;
  int32_t pictureWidth_ = 0, pictureHeight_ = 0;
  int32_t displayWidth_ = 0, displayHeight_ = 0;
};

}  // namespace quillion
