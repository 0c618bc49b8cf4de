/*
 * Keeps a reduced copy of the display picture and refreshes just the rows that changed lines
 * affect. SetSizes must succeed first, since it prepares the resampler and the buffer; Update then
 * uses RowsFedBy to choose the rows and drives the resampler over them.
 */
#include "host/scaled_picture.h"

#include <cstring>

namespace quillion {

ScaledPicture::ScaledPicture() : resampler_(std::make_unique<Resampler>()) {}

bool ScaledPicture::SetSizes(int32_t pictureWidth, int32_t pictureHeight, int32_t displayWidth, int32_t displayHeight) {
  pixels_.clear();
  // Cleared before Prepare, so a refusal leaves no pixels and no rows for Update or RowsFedBy to
  // use.
  displayWidth_ = displayHeight_ = 0;
  if (!resampler_->Prepare(pictureWidth, pictureHeight, displayHeight, displayWidth, 4)) return false;
  pictureWidth_ = pictureWidth;
  pictureHeight_ = pictureHeight;
  displayWidth_ = displayWidth;
  displayHeight_ = displayHeight;
  pixels_.assign(static_cast<size_t>(displayWidth) * static_cast<size_t>(displayHeight), 0xFF000000u);
  return true;
}

bool ScaledPicture::RowsFedBy(int32_t firstLine, int32_t lastLine, int32_t& firstRow, int32_t& lastRow) const {
  firstRow = -1;
  lastRow = -1;
  for (int32_t t = 0; t < displayHeight_; ++t) {
    const ResampleEntry& e = resampler_->RowEntry(t);
    const int32_t from = e.first;
    const int32_t to = e.first + e.wholeCount + (e.lastWeight != 0 ? 1 : 0);
    if (to < firstLine || from > lastLine) continue;
    if (firstRow < 0) firstRow = t;
    lastRow = t;
  }
  return firstRow >= 0;
}

void ScaledPicture::Update(const DisplayPicture& picture, int32_t firstLine, int32_t lastLine) {
  const uint32_t* top = picture.Pixels();
  if (top == nullptr || pixels_.empty() || picture.Width() != pictureWidth_ || picture.Height() != pictureHeight_) {
    return;
  }
  int32_t firstRow = 0, lastRow = 0;
  if (!RowsFedBy(firstLine, lastLine, firstRow, lastRow)) return;
  const ptrdiff_t step = picture.RowPixels();
  resampler_->Begin(firstRow, lastRow, 0, displayWidth_ - 1);
  // The resampler sets the pace: it asks for a source line, or offers a finished row to be copied
  // out, until it is done.
  for (;;) {
    switch (resampler_->Step()) {
      case Resampler::kDone: return;
      case Resampler::kWantRow:
        resampler_->Feed(reinterpret_cast<const uint8_t*>(top + step * resampler_->WantedRow()));
        break;
      case Resampler::kRowReady:
        std::memcpy(&pixels_[static_cast<size_t>(resampler_->ReadyRow()) * static_cast<size_t>(displayWidth_)],
                    resampler_->Take(), static_cast<size_t>(displayWidth_) * 4);
        break;
    }
  }
}

}  // namespace quillion
