// Reading 1024 x 768 pictures against the cost of copying the frame.
//
// Each benchmark reads one picture held in memory through its reader into
// a 1024 x 768 target of 32 bits, bottom-up, as the engine's own targets
// are: BMP at 8, 24 and 32 bits (32 bits with straight alpha, so the sink
// premultiplies), and PCX at 8 bits with its palette and 24 bits in three
// planes; GIF at 8 bits, interlaced and not; TIFF RGB uncompressed and LZW with the horizontal predictor, and
// 8-bit colour-mapped PackBits, in strips of 8 rows, each beside libtiff
// reading the same bytes from memory into its RGBA raster (LibTiff/...,
// when the build found libtiff: scripts/bootstrap --bench). FrameCopy, in the
// same binary: one memcpy of the 3 MiB frame, the least any read into the
// frame costs.
//
//   build/bench/bench/picture_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench/bench_engine.h"
#include "bmp_builder.h"
#include "gif_builder.h"
#include "images/picture_bytes.h"
#include "images/picture_reader.h"
#include "images_codecs/lzw_test_encoder.h"
#include "pcx_builder.h"
#include "tiff_builder.h"

#ifdef QUILLION_BENCH_LIBTIFF
#include <tiffio.h>
#endif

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

enum TiffKind : int64_t { kTiffRgb, kTiffRgbLzw, kTiffPalettePackBits };

// The picture's rows in strips of 8, coded as the kind says.
std::vector<uint8_t> Tiff(int64_t kind) {
  constexpr uint32_t kRowsPerStrip = 8;
  const bool palette = kind == kTiffPalettePackBits;
  const uint32_t samples = palette ? 1 : 3;
  testing::TiffIfd ifd;
  ifd.fields[256] = {testing::kTiffShort, {kWidth}};
  ifd.fields[257] = {testing::kTiffShort, {kHeight}};
  ifd.fields[258] = {testing::kTiffShort, std::vector<uint32_t>(samples, 8)};
  ifd.fields[259] = {testing::kTiffShort, {kind == kTiffRgb ? 1u : kind == kTiffRgbLzw ? 5u : 32773u}};
  ifd.fields[262] = {testing::kTiffShort, {palette ? 3u : 2u}};
  ifd.fields[277] = {testing::kTiffShort, {samples}};
  ifd.fields[278] = {testing::kTiffShort, {kRowsPerStrip}};
  if (kind == kTiffRgbLzw) ifd.fields[317] = {testing::kTiffShort, {2}};
  if (palette) {
    testing::TiffField map{testing::kTiffShort, {}};
    for (uint32_t c = 0; c < 3; ++c) {
      for (uint32_t i = 0; i < 256; ++i) map.values.push_back(((i * (c + 1)) & 0xFF) * 257);
    }
    ifd.fields[320] = map;
  }
  const size_t rowBytes = static_cast<size_t>(kWidth) * samples;
  for (int32_t top = 0; top < kHeight; top += static_cast<int32_t>(kRowsPerStrip)) {
    std::vector<uint8_t> strip;
    for (int32_t y = top; y < top + static_cast<int32_t>(kRowsPerStrip); ++y) {
      std::vector<uint8_t> row;
      for (int32_t x = 0; x < kWidth; ++x) {
        const uint32_t c = Colour(x, y);
        if (palette) {
          row.push_back(static_cast<uint8_t>((x / 8 + y / 8) & 0xFF));
        } else {
          row.insert(row.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        }
      }
      if (kind == kTiffRgbLzw) row = testing::HorizontalDifferences(row, rowBytes);
      if (kind == kTiffPalettePackBits) {  // runs of 8 equal indices
        std::vector<uint8_t> packed;
        for (size_t i = 0; i < row.size(); i += 8) packed.insert(packed.end(), {uint8_t(-7), row[i]});
        row = packed;
      }
      strip.insert(strip.end(), row.begin(), row.end());
    }
    ifd.strips.push_back(kind == kTiffRgbLzw ? testing::LzwEncode(strip, testing::TiffEncoding()) : strip);
  }
  return testing::TiffWriter(false).Build({ifd});
}

std::vector<uint8_t> Gif(bool interlaced) {
  testing::GifSpec s;
  s.width = kWidth;
  s.height = kHeight;
  for (int i = 0; i < 256; ++i) s.globalTable.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
  testing::GifImageSpec image;
  image.width = kWidth;
  image.height = kHeight;
  image.interlaced = interlaced;
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) image.indices.push_back(static_cast<uint8_t>(Colour(x, y)));
  }
  s.images.push_back(std::move(image));
  return testing::BuildGif(s);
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

void ReadTiff(benchmark::State& state) { Read(state, Tiff(state.range(0)), PictureFormat::Tif); }
BENCHMARK(ReadTiff)->ArgName("kind")->Arg(kTiffRgb)->Arg(kTiffRgbLzw)->Arg(kTiffPalettePackBits);

#ifdef QUILLION_BENCH_LIBTIFF
// libtiff reading a file held in memory.
struct MemoryFile {
  const std::vector<uint8_t>* bytes;
  toff_t at = 0;
};
tmsize_t MemoryRead(thandle_t h, void* out, tmsize_t size) {
  auto* f = static_cast<MemoryFile*>(h);
  const size_t n =
      std::min<size_t>(static_cast<size_t>(size), f->bytes->size() - std::min<size_t>(f->at, f->bytes->size()));
  std::memcpy(out, f->bytes->data() + f->at, n);
  f->at += n;
  return static_cast<tmsize_t>(n);
}
tmsize_t MemoryWrite(thandle_t, void*, tmsize_t) { return 0; }
toff_t MemorySeek(thandle_t h, toff_t offset, int whence) {
  auto* f = static_cast<MemoryFile*>(h);
  f->at = whence == SEEK_SET ? offset : whence == SEEK_CUR ? f->at + offset : f->bytes->size() + offset;
  return f->at;
}
int MemoryClose(thandle_t) { return 0; }
toff_t MemorySize(thandle_t h) { return static_cast<MemoryFile*>(h)->bytes->size(); }

void LibTiff(benchmark::State& state) {
  const std::vector<uint8_t> file = Tiff(state.range(0));
  std::vector<uint32_t> raster(static_cast<size_t>(kWidth) * kHeight);
  for (auto _ : state) {
    MemoryFile memory{&file};
    TIFF* tiff = TIFFClientOpen("bench", "rm", &memory, MemoryRead, MemoryWrite, MemorySeek, MemoryClose, MemorySize,
                                nullptr, nullptr);
    const bool read =
        tiff != nullptr && TIFFReadRGBAImageOriented(tiff, kWidth, kHeight, raster.data(), ORIENTATION_TOPLEFT, 0) == 1;
    if (tiff != nullptr) TIFFClose(tiff);
    if (!read) {
      state.SkipWithError("libtiff did not read the picture");
      return;
    }
    benchmark::DoNotOptimize(raster.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(LibTiff)->ArgName("kind")->Arg(kTiffRgb)->Arg(kTiffRgbLzw)->Arg(kTiffPalettePackBits);
#endif

void ReadGif(benchmark::State& state) { Read(state, Gif(state.range(0) != 0), PictureFormat::Gif); }
BENCHMARK(ReadGif)->ArgName("interlaced")->Arg(0)->Arg(1);

BENCHMARK(bench::FrameCopy)->Name("FrameCopy");

}  // namespace

BENCHMARK_MAIN();
