// Reading 1024 x 768 pictures against the cost of copying the frame.
//
// Each benchmark reads one picture held in memory through its reader into
// a 1024 x 768 target of 32 bits, bottom-up, as the engine's own targets
// are: BMP at 8, 24 and 32 bits (32 bits with straight alpha, so the sink
// premultiplies), and PCX at 8 bits with its palette and 24 bits in three
// planes. FrameCopy, in the same binary: one memcpy of the 3 MiB frame, the
// least any read into the frame costs.
//
//   build/bench/bench/picture_bench
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_engine.h"
#include "bmp_builder.h"
#include "images/picture_bytes.h"
#include "images/picture_reader.h"
#include "pcx_builder.h"

namespace {

using namespace quillion;

constexpr int32_t kWidth = 1024, kHeight = 768;

class VideoFrame final : public PictureTarget {
 public:
  PictureFrame Frame(int32_t, int32_t) override { return {kWidth, kHeight, 32, kHeight}; }
  uint8_t* Pixels() override { return pixels_.data(); }

 private:
  std::vector<uint8_t> pixels_ = std::vector<uint8_t>(static_cast<size_t>(kWidth) * kHeight * 4);
};

// A picture of soft gradients with some detail, as photographs and titles have.
uint32_t Colour(int32_t x, int32_t y) {
  return static_cast<uint32_t>((x / 4 + y) & 0xFF) << 24 | static_cast<uint32_t>(x & 0xFF) << 16 |
         static_cast<uint32_t>(y & 0xFF) << 8 | static_cast<uint32_t>((x ^ y) & 0xFF);
}

std::vector<uint8_t> Bmp(int32_t bits) {
  testing::BmpSpec s;
  s.width = kWidth;
  s.height = kHeight;
  s.bits = bits;
  if (bits == 8) {
    for (int i = 0; i < 256; ++i) s.palette.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0});
    s.pixel = [](int32_t x, int32_t y) { return static_cast<uint32_t>((x / 8 + y / 8) & 0xFF); };
  } else {
    s.pixel = Colour;
  }
  return testing::BuildBmp(s);
}

std::vector<uint8_t> Pcx(int32_t planes) {
  testing::PcxSpec s;
  s.width = kWidth;
  s.height = kHeight;
  s.planes = planes;
  if (planes == 1) {
    s.trailer = true;
    for (int i = 0; i < 256; ++i) s.palette.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
    s.pixel = [](int32_t x, int32_t y) { return static_cast<uint32_t>((x / 8 + y / 8) & 0xFF); };
  } else {
    s.pixel = [](int32_t x, int32_t y) { return Colour(x, y) & 0xFFFFFF; };
  }
  return testing::BuildPcx(s);
}

void Read(benchmark::State& state, const std::vector<uint8_t>& file, PictureFormat format) {
  VideoFrame frame;
  for (auto _ : state) {
    PictureBytes bytes(file);
    if (ReadPictureFrom(bytes, format, frame, 0) != PICTURE_OK) {
      state.SkipWithError("the picture was not read");
      return;
    }
    benchmark::DoNotOptimize(frame.Pixels());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 4);
}

void ReadBmp(benchmark::State& state) { Read(state, Bmp(static_cast<int32_t>(state.range(0))), PictureFormat::Bmp); }
BENCHMARK(ReadBmp)->ArgName("bits")->Arg(8)->Arg(24)->Arg(32);

void ReadPcx(benchmark::State& state) { Read(state, Pcx(static_cast<int32_t>(state.range(0))), PictureFormat::Pcx); }
BENCHMARK(ReadPcx)->ArgName("planes")->Arg(1)->Arg(3);

BENCHMARK(bench::FrameCopy)->Name("FrameCopy");

}  // namespace

BENCHMARK_MAIN();
