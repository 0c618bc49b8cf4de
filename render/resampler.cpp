/*
 * Resizes pixel rows with weights worked out once per axis. Prepare fills both tables, then Begin
 * sets the window and rewinds. Step and Feed alternate, sharing the wanted row, its weight and the
 * sample counter, until an output row has all its source rows and is blended across. The output
 * buffer is reused, so take each ready row before Step finishes the next.
 */
#include "render/resampler.h"

#include <algorithm>

namespace quillion {

void BuildResampleTable(int32_t n, int32_t m, ResampleEntry* entries) {
  if (n <= 0 || m <= 0) return;
  if (m == n) {
    for (int32_t i = 0; i < m; ++i) entries[i] = ResampleEntry{i, 256, 0, 0, 0};
    return;
  }
  int64_t position = 0;  // 16.16 source position of the entry's start
  if (m > n) {
    // From 2 samples to 4 the step is 32768: output 1 takes samples 0 and 1 at 128 each, and
    // output 3 reaches for sample 2, which Sample() pulls back to 1.
    const int64_t step = int64_t{n} * 65536 / m;
    for (int32_t i = 0; i < m; ++i, position += step) {
      const int32_t fraction = static_cast<int32_t>((position & 0xFFFF) >> 8);
      entries[i] = ResampleEntry{static_cast<int32_t>(position >> 16), 256 - fraction, 0, 0, fraction};
    }
    return;
  }
  const int64_t step = int64_t{n / m} * 65536 + int64_t{n % m} * 65536 / m;
  const int64_t whole = int64_t{m} * 65536 / n;  // one source sample's share, 1/65536
  // Beyond a 256-fold reduction a whole sample weighs less than 1/256; it
  // then counts as 1 so that the entry still spans its samples.
  const int32_t w = std::max<int32_t>(static_cast<int32_t>(whole / 256), 1);
  for (int32_t i = 0; i < m; ++i, position += step) {
    const int32_t first = static_cast<int32_t>(position >> 16);
    // The first sample counts only for its part right of position. With n = 5 and m = 2, whole is
    // 26214 and w is 102: entry 0 weighs 102, 102 and 52, while entry 1 starts at 2.5 and gives
    // sample 2 half a share, 51.
    const int32_t firstWeight = static_cast<int32_t>(((whole - ((position & 0xFFFF) * whole >> 16)) / 256) % 256);
    const int32_t rest = 256 - firstWeight;
    ResampleEntry& e = entries[i];
    if (i < m - 1) {
      e = ResampleEntry{first, firstWeight, rest / w, w, rest % w};
      continue;
    }
    // The last entry ends exactly at the last source sample (a reduction
    // always leaves at least one after its first).
    const int32_t k = std::max(n - 1 - first, 1);
    e = ResampleEntry{first, firstWeight, k, rest / k, 0};
  }
}

bool Resampler::Prepare(int32_t sourceWidth, int32_t sourceHeight, int32_t targetHeight, int32_t targetWidth,
                        int32_t bytesPerPixel) {
  // Checked before any member changes, so a refused call leaves the earlier setup intact.
  if (sourceWidth < 1 || sourceWidth > kResampleMaxSourceWidth || sourceHeight < 1 ||
      sourceHeight > kResampleMaxSourceHeight || targetWidth < 1 || targetWidth > kResampleMaxColumns ||
      targetHeight < 1 || targetHeight > kResampleMaxRows || (bytesPerPixel != 3 && bytesPerPixel != 4)) {
    return false;
  }
  sourceWidth_ = sourceWidth;
  sourceHeight_ = sourceHeight;
  targetWidth_ = targetWidth;
  targetHeight_ = targetHeight;
  bytesPerPixel_ = bytesPerPixel;
  BuildResampleTable(sourceWidth, targetWidth, columns_.data());
  BuildResampleTable(sourceHeight, targetHeight, rows_.data());
  // The empty range makes Step() answer kDone until the caller names its own.
  Begin(0, -1, 0, -1);
  return true;
}

void Resampler::Begin(int32_t firstRow, int32_t lastRow, int32_t firstColumn, int32_t lastColumn) {
  row_ = std::max(firstRow, 0);
  lastRow_ = std::min(lastRow, targetHeight_ - 1);
  firstColumn_ = std::max(firstColumn, 0);
  lastColumn_ = std::min(lastColumn, targetWidth_ - 1);
  sample_ = 0;
  started_ = false;
  wantedRow_ = -1;
  readyRow_ = -1;
}

bool Resampler::Sample(const ResampleEntry& e, int32_t j, int32_t limit, int32_t& index, int32_t& weight) {
  if (j == 0) {
    index = e.first;
    weight = e.firstWeight;
  } else if (j <= e.wholeCount) {
    index = e.first + j;
    weight = e.wholeWeight;
  } else if (j == e.wholeCount + 1 && e.lastWeight != 0) {
    index = e.first + j;
    weight = e.lastWeight;
  } else {
    return false;
  }
  // Rounding can reach one sample past the edge: the edge sample stands in.
  index = std::clamp(index, 0, limit - 1);
  return true;
}

Resampler::StepResult Resampler::Step() {
  if (row_ > lastRow_) return kDone;
  const ResampleEntry& e = rows_[static_cast<size_t>(row_)];
  int32_t index = 0, weight = 0;
  while (Sample(e, sample_, sourceHeight_, index, weight)) {
    if (weight != 0) {
      // Only Feed() moves past this sample, so calling Step() again without feeding asks for the
      // same row.
      wantedRow_ = index;
      sampleWeight_ = weight;
      return kWantRow;
    }
    ++sample_;
  }
  FinishRow();
  readyRow_ = row_;
  ++row_;
  sample_ = 0;
  started_ = false;
  return kRowReady;
}

void Resampler::Feed(const uint8_t* sourceRow) {
  // Feed() clears the wanted row, so a second call for one request is ignored, not added twice.
  if (wantedRow_ < 0 || row_ > lastRow_) return;
  const int32_t bytes = sourceWidth_ * bytesPerPixel_;
  const auto weight = static_cast<uint32_t>(sampleWeight_);
  uint16_t* sums = sums_.data();
  if (!started_) {
    // The first row overwrites the old sums, so they need no clearing. An entry's weights total at
    // most 256, so a sum peaks at 255 * 256 = 65280 and fits 16 bits.
    for (int32_t i = 0; i < bytes; ++i) sums[i] = static_cast<uint16_t>(sourceRow[i] * weight);
    started_ = true;
  } else {
    for (int32_t i = 0; i < bytes; ++i) sums[i] = static_cast<uint16_t>(sums[i] + sourceRow[i] * weight);
  }
  ++sample_;
  wantedRow_ = -1;
}

void Resampler::FinishRow() {
  const int32_t bpp = bytesPerPixel_;
  // With no row fed, the sums still belong to an earlier output row and must not show here.
  if (!started_) std::fill_n(sums_.begin(), sourceWidth_ * bpp, uint16_t{0});
  for (int32_t c = firstColumn_; c <= lastColumn_; ++c) {
    const ResampleEntry& e = columns_[static_cast<size_t>(c)];
    uint8_t* out = &output_[static_cast<size_t>(c * bpp)];
    // One sample carries the full weight, so its high byte is already the result.
    if (e.firstWeight == 256) {
      const uint16_t* in = &sums_[static_cast<size_t>(std::min(e.first, sourceWidth_ - 1) * bpp)];
      for (int32_t ch = 0; ch < bpp; ++ch) out[ch] = static_cast<uint8_t>(in[ch] >> 8);
      continue;
    }
    uint32_t total[4] = {0, 0, 0, 0};
    int32_t index = 0, weight = 0;
    for (int32_t j = 0; Sample(e, j, sourceWidth_, index, weight); ++j) {
      const uint16_t* in = &sums_[static_cast<size_t>(index * bpp)];
      for (int32_t ch = 0; ch < bpp; ++ch)
        total[ch] += static_cast<uint32_t>(in[ch] >> 8) * static_cast<uint32_t>(weight);
    }
    // Values 200 and 100 at weights 192 and 64 total 44800, which gives 175.
    for (int32_t ch = 0; ch < bpp; ++ch) out[ch] = static_cast<uint8_t>(std::min<uint32_t>(total[ch] >> 8, 255));
  }
}

}  // namespace quillion
