// The picture resampler: resizes a picture row by row in integer arithmetic.
//
// Two tables, one per axis, say for each output position which source
// samples it takes and with what weight (in 1/256, adding up to 256): a
// shrunk position averages the span of source samples it covers, its first
// and last ones partly; an enlarged position blends two neighbours; the same
// size copies. The vertical pass adds the source rows of an output row into
// a row of 16-bit accumulators, one per channel byte, each byte times its
// row's weight; the horizontal pass then blends the accumulators' high bytes
// of the source pixels of each output pixel.
//
// The caller drives a row pump: Begin() names the output rows and columns
// wanted, Step() asks for one source row at a time (the caller hands it over
// with Feed()) and says when an output row is ready to Take().
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quillion {

inline constexpr int32_t kResampleMaxColumns = 1024;
inline constexpr int32_t kResampleMaxRows = 768;
inline constexpr int32_t kResampleMaxSourceWidth = 1024;
inline constexpr int32_t kResampleMaxSourceHeight = 32767;

// One output position: its first source sample and weight, then
// wholeCount samples of wholeWeight each, then one more of lastWeight when
// that is not 0.
struct ResampleEntry {
  int32_t first = 0;
  int32_t firstWeight = 256;
  int32_t wholeCount = 0;
  int32_t wholeWeight = 0;
  int32_t lastWeight = 0;
};

// Builds the entries for n source samples onto m output samples.
void BuildResampleTable(int32_t n, int32_t m, ResampleEntry* entries);

class Resampler {
 public:
  enum StepResult : int32_t { kDone = 0, kWantRow = 1, kRowReady = 2 };

  // False (and nothing prepared) when a size is out of range: sources up to
  // 1024 pixels wide, targets up to 1024 columns and 768 rows, 3 or 4 bytes a
  // pixel.
  [[nodiscard]] bool Prepare(int32_t sourceWidth, int32_t sourceHeight, int32_t targetHeight, int32_t targetWidth,
                             int32_t bytesPerPixel);
  // The output rows and columns to produce, both inclusive, cut to the
  // target.
  void Begin(int32_t firstRow, int32_t lastRow, int32_t firstColumn, int32_t lastColumn);
  [[nodiscard]] StepResult Step();
  // The source row Step() asked for.
  int32_t WantedRow() const { return wantedRow_; }
  // The source row asked for: sourceWidth pixels.
  void Feed(const uint8_t* sourceRow);
  // The output row that is ready, and its number. The row holds the whole
  // target width; only the columns given to Begin() are filled in.
  const uint8_t* Take() const { return output_.data(); }
  int32_t ReadyRow() const { return readyRow_; }

  const ResampleEntry& RowEntry(int32_t row) const { return rows_[static_cast<size_t>(row)]; }
  const ResampleEntry& ColumnEntry(int32_t column) const { return columns_[static_cast<size_t>(column)]; }
  int32_t TargetWidth() const { return targetWidth_; }
  int32_t TargetHeight() const { return targetHeight_; }

 private:
  // The source sample and weight of sample j of an entry; false past its end.
  static bool Sample(const ResampleEntry& e, int32_t j, int32_t limit, int32_t& index, int32_t& weight);
  void FinishRow();

  std::array<ResampleEntry, kResampleMaxColumns> columns_{};
  std::array<ResampleEntry, kResampleMaxRows> rows_{};
  std::array<uint16_t, kResampleMaxSourceWidth * 4> sums_{};
  std::array<uint8_t, kResampleMaxColumns * 4> output_{};
  int32_t sourceWidth_ = 0, sourceHeight_ = 0;
  int32_t targetWidth_ = 0, targetHeight_ = 0;
  int32_t bytesPerPixel_ = 4;
  int32_t row_ = 0, lastRow_ = -1;
  int32_t firstColumn_ = 0, lastColumn_ = -1;
  int32_t sample_ = 0;  // next source sample of the current output row
  int32_t sampleWeight_ = 0;
  bool started_ = false;  // the current output row has received a source row
  int32_t wantedRow_ = -1;
  int32_t readyRow_ = -1;
};

}  // namespace quillion
