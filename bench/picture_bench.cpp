// Reading 1024 x 768 pictures beside established decoders of the same files.
//
// Each Read* benchmark reads one picture file held in memory (made once at
// start-up, picture_bench_files.h) through ReadPictureFrom into a 1024 x 768
// target of 32 bits, bottom-up, as the engine's own targets are; the
// benchmarks after it decode the very same bytes with an established decoder
// into its own buffer of 32-bit RGBA pixels:
//
//   BMP 8, 24, 32 bits         stb_image
//   GIF plain, interlaced      giflib (DGifSlurp, then its colour map into
//                              RGBA, as a caller must) and stb_image
//   TGA plain, run-length      stb_image
//   TIFF RGB uncompressed,     libtiff (TIFFReadRGBAImageOriented, from
//   RGB LZW + predictor,       memory through TIFFClientOpen)
//   palette PackBits
//   PNG RGB, RGBA              libpng (png_image_finish_read) and stb_image
//   JPEG baseline 4:2:0        TurboJPEG (tjDecompress2) and stb_image
//   PCX 8 bits, 24 bits        no library decoder on the system: beside
//                              FrameCopy only
//
// FrameCopy: one memcpy of the 3 MiB frame, the least any read into the frame
// costs. The ratio Read*/reference is the figure to watch; run Release with
// repetitions (README.md, "Fuzzing and benchmarks"):
//
//   build/bench/bench/picture_bench --benchmark_repetitions=9
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <png.h>
#include <stb/stb_image.h>
#include <tiffio.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_engine.h"
#include "bench/picture_bench_files.h"
#include "images/picture_bytes.h"
#include "images/picture_reader.h"

namespace {

using namespace quillion;
using bench::kPictureHeight;
using bench::kPictureWidth;

constexpr size_t kPixels = static_cast<size_t>(kPictureWidth) * kPictureHeight;

class VideoFrame final : public PictureTarget {
 public:
  PictureFrame Frame(int32_t, int32_t) override { return {kPictureWidth, kPictureHeight, 32, kPictureHeight}; }
  uint8_t* Pixels() override { return pixels_.data(); }

 private:
  std::vector<uint8_t> pixels_ = std::vector<uint8_t>(kPixels * 4);
};

// The files, one per format and variant, made at start-up and kept for the
// run.
enum class File {
  Bmp8,
  Bmp24,
  Bmp32,
  Gif,
  GifInterlaced,
  Tga,
  TgaRunLength,
  TiffRgb,
  TiffLzw,
  TiffPackBits,
  PngRgb,
  PngRgba,
  Jpeg,
  Pcx8,
  Pcx24
};

struct FileKind {
  const char* name;
  PictureFormat format;
  std::vector<uint8_t> (*make)();
};
const FileKind kFiles[] = {
    {"bmp8", PictureFormat::Bmp, [] { return bench::BmpFile(8); }},
    {"bmp24", PictureFormat::Bmp, [] { return bench::BmpFile(24); }},
    {"bmp32", PictureFormat::Bmp, [] { return bench::BmpFile(32); }},
    {"gif", PictureFormat::Gif, [] { return bench::GifFile(false); }},
    {"gif_interlaced", PictureFormat::Gif, [] { return bench::GifFile(true); }},
    {"tga", PictureFormat::Tga, [] { return bench::TgaFile(false); }},
    {"tga_rle", PictureFormat::Tga, [] { return bench::TgaFile(true); }},
    {"tiff_rgb", PictureFormat::Tif, [] { return bench::TiffFile(bench::kTiffRgb); }},
    {"tiff_lzw", PictureFormat::Tif, [] { return bench::TiffFile(bench::kTiffRgbLzw); }},
    {"tiff_packbits", PictureFormat::Tif, [] { return bench::TiffFile(bench::kTiffPalettePackBits); }},
    {"png_rgb", PictureFormat::Png, [] { return bench::PngFile(false); }},
    {"png_rgba", PictureFormat::Png, [] { return bench::PngFile(true); }},
    {"jpeg", PictureFormat::Jpeg, [] { return bench::JpegFile(); }},
    {"pcx8", PictureFormat::Pcx, [] { return bench::PcxFile(1); }},
    {"pcx24", PictureFormat::Pcx, [] { return bench::PcxFile(3); }},
};
constexpr size_t kFileCount = std::size(kFiles);
static_assert(kFileCount == static_cast<size_t>(File::Pcx24) + 1, "a kind for every file");

const char* FileName(File file) { return kFiles[static_cast<size_t>(file)].name; }
PictureFormat FormatOf(File file) { return kFiles[static_cast<size_t>(file)].format; }

const std::vector<uint8_t>& Bytes(File file) {
  static std::vector<std::vector<uint8_t>> files(kFileCount);
  std::vector<uint8_t>& bytes = files[static_cast<size_t>(file)];
  if (bytes.empty()) bytes = kFiles[static_cast<size_t>(file)].make();
  return bytes;
}

// Times decode(bytes, pixels) over the file; a decode that fails ends the
// benchmark with an error rather than a figure.
template <typename Decode>
void Time(benchmark::State& state, File which, const char* decoder, Decode decode) {
  const std::vector<uint8_t>& file = Bytes(which);
  std::vector<uint8_t> pixels(kPixels * 4);
  for (auto _ : state) {
    if (!decode(file, pixels.data())) {
      state.SkipWithError((std::string(decoder) + " did not read the picture").c_str());
      return;
    }
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPixels * 4));
  state.counters["file_kB"] = static_cast<double>(file.size()) / 1000.0;
}

void Read(benchmark::State& state, File which) {
  VideoFrame frame;
  Time(state, which, "ReadPicture", [&](const std::vector<uint8_t>& file, uint8_t*) {
    PictureBytes bytes(file);
    const bool read = ReadPictureFrom(bytes, FormatOf(which), frame, 0) == PICTURE_OK;
    benchmark::DoNotOptimize(frame.Pixels());
    return read;
  });
}

// giflib reading from memory.
struct GifMemory {
  const std::vector<uint8_t>* bytes;
  size_t at = 0;
};
int GifRead(GifFileType* gif, GifByteType* out, int size) {
  auto* m = static_cast<GifMemory*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(size), m->bytes->size() - m->at);
  std::memcpy(out, m->bytes->data() + m->at, n);
  m->at += n;
  return static_cast<int>(n);
}

// DGifSlurp decodes the indices; the colour map turns them into RGBA pixels.
bool GifLibDecode(const std::vector<uint8_t>& file, uint8_t* out) {
  GifMemory memory{&file};
  int error = 0;
  GifFileType* gif = DGifOpen(&memory, GifRead, &error);
  if (gif == nullptr) return false;
  bool read = DGifSlurp(gif) == GIF_OK && gif->ImageCount >= 1;
  const ColorMapObject* map = read ? gif->SColorMap : nullptr;
  read = read && map != nullptr && gif->SWidth == kPictureWidth && gif->SHeight == kPictureHeight &&
         gif->SavedImages[0].ImageDesc.Width == kPictureWidth && gif->SavedImages[0].ImageDesc.Height == kPictureHeight;
  if (read) {
    const GifByteType* indices = gif->SavedImages[0].RasterBits;
    for (size_t i = 0; i < kPixels; ++i) {
      const GifColorType c = map->Colors[indices[i] < map->ColorCount ? indices[i] : 0];
      out[4 * i] = c.Red;
      out[4 * i + 1] = c.Green;
      out[4 * i + 2] = c.Blue;
      out[4 * i + 3] = 255;
    }
  }
  DGifCloseFile(gif, &error);
  return read;
}
void GifLib(benchmark::State& state, File which) { Time(state, which, "giflib", GifLibDecode); }

// libtiff reading from memory.
struct TiffMemory {
  const std::vector<uint8_t>* bytes;
  toff_t at = 0;
};
tmsize_t TiffRead(thandle_t h, void* out, tmsize_t size) {
  auto* m = static_cast<TiffMemory*>(h);
  const size_t n =
      std::min<size_t>(static_cast<size_t>(size), m->bytes->size() - std::min<size_t>(m->at, m->bytes->size()));
  std::memcpy(out, m->bytes->data() + m->at, n);
  m->at += n;
  return static_cast<tmsize_t>(n);
}
tmsize_t TiffWrite(thandle_t, void*, tmsize_t) { return 0; }
toff_t TiffSeek(thandle_t h, toff_t offset, int whence) {
  auto* m = static_cast<TiffMemory*>(h);
  m->at = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->at + offset : m->bytes->size() + offset;
  return m->at;
}
int TiffClose(thandle_t) { return 0; }
toff_t TiffSize(thandle_t h) { return static_cast<TiffMemory*>(h)->bytes->size(); }

bool LibTiffDecode(const std::vector<uint8_t>& file, uint8_t* out) {
  TiffMemory memory{&file};
  TIFF* tiff =
      TIFFClientOpen("bench", "rm", &memory, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize, nullptr, nullptr);
  if (tiff == nullptr) return false;
  const bool read = TIFFReadRGBAImageOriented(tiff, kPictureWidth, kPictureHeight, reinterpret_cast<uint32_t*>(out),
                                              ORIENTATION_TOPLEFT, 0) == 1;
  TIFFClose(tiff);
  return read;
}
void LibTiff(benchmark::State& state, File which) { Time(state, which, "libtiff", LibTiffDecode); }

bool LibPngDecode(const std::vector<uint8_t>& file, uint8_t* out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0) return false;
  image.format = PNG_FORMAT_RGBA;
  const bool read = image.width == static_cast<png_uint_32>(kPictureWidth) &&
                    image.height == static_cast<png_uint_32>(kPictureHeight) &&
                    png_image_finish_read(&image, nullptr, out, 0, nullptr) != 0;
  png_image_free(&image);
  return read;
}
void LibPng(benchmark::State& state, File which) { Time(state, which, "libpng", LibPngDecode); }

bool TurboJpegDecode(const std::vector<uint8_t>& file, uint8_t* out) {
  tjhandle handle = tjInitDecompress();
  if (handle == nullptr) return false;
  const bool read = tjDecompress2(handle, file.data(), static_cast<unsigned long>(file.size()), out, kPictureWidth, 0,
                                  kPictureHeight, TJPF_RGBA, 0) == 0;
  tjDestroy(handle);
  return read;
}
void TurboJpeg(benchmark::State& state, File which) { Time(state, which, "TurboJPEG", TurboJpegDecode); }

// Before the figures: on the opaque files, ReadPicture's frame (bottom-up,
// blue, green, red, alpha) and each reference's RGBA pixels must agree, so
// that both sides are timed doing the same work. stb_image's JPEG may differ
// by a few levels: its inverse transform and upsampling round differently.
bool Agrees(File which, const char* decoder, bool (*decode)(const std::vector<uint8_t>&, uint8_t*), int tolerance) {
  VideoFrame frame;
  PictureBytes bytes(Bytes(which));
  std::vector<uint8_t> reference(kPixels * 4);
  if (ReadPictureFrom(bytes, FormatOf(which), frame, 0) != PICTURE_OK || !decode(Bytes(which), reference.data())) {
    return false;
  }
  int largest = 0;
  for (size_t i = 0; i < kPixels; ++i) {
    const size_t x = i % kPictureWidth, y = i / kPictureWidth;
    const uint8_t* ours = frame.Pixels() + ((kPictureHeight - 1 - y) * kPictureWidth + x) * 4;
    const uint8_t* theirs = reference.data() + i * 4;
    const int channels[4][2] = {{ours[2], theirs[0]}, {ours[1], theirs[1]}, {ours[0], theirs[2]}, {ours[3], theirs[3]}};
    for (const auto& c : channels) largest = std::max(largest, std::abs(c[0] - c[1]));
  }
  if (largest > tolerance) {
    std::fprintf(stderr, "picture_bench: Read/%s and %s differ by up to %d levels\n", FileName(which), decoder,
                 largest);
  }
  return largest <= tolerance;
}

bool StbImageDecode(const std::vector<uint8_t>& file, uint8_t* out) {
  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &channels, 4);
  if (pixels == nullptr) return false;
  const bool whole = width == kPictureWidth && height == kPictureHeight;
  if (whole) std::memcpy(out, pixels, kPixels * 4);  // stb_image returns its own buffer
  stbi_image_free(pixels);
  return whole;
}

bool AllAgree() {
  using enum File;
  bool agree = true;
  for (File file : {Bmp8, Bmp24, Gif, GifInterlaced, Tga, TgaRunLength, PngRgb}) {
    agree = Agrees(file, "stb_image", StbImageDecode, 0) && agree;
  }
  agree = Agrees(Jpeg, "stb_image", StbImageDecode, 4) && agree;
  for (File file : {Gif, GifInterlaced}) agree = Agrees(file, "giflib", GifLibDecode, 0) && agree;
  for (File file : {TiffRgb, TiffLzw, TiffPackBits}) agree = Agrees(file, "libtiff", LibTiffDecode, 0) && agree;
  agree = Agrees(PngRgb, "libpng", LibPngDecode, 0) && agree;
  agree = Agrees(Jpeg, "TurboJPEG", TurboJpegDecode, 0) && agree;
  return agree;
}

void StbImage(benchmark::State& state, File which) { Time(state, which, "stb_image", StbImageDecode); }

// Registers the benchmark over the files, each as name/file.
void Over(const char* name, void (*benchmark)(benchmark::State&, File), std::initializer_list<File> files) {
  for (File file : files) {
    const std::string full = std::string(name) + "/" + FileName(file);
    benchmark::RegisterBenchmark(full.c_str(), benchmark, file)->Unit(benchmark::kMillisecond);
  }
}

void RegisterAll() {
  using enum File;
  Over("Read", Read,
       {Bmp8, Bmp24, Bmp32, Gif, GifInterlaced, Tga, TgaRunLength, TiffRgb, TiffLzw, TiffPackBits, PngRgb, PngRgba,
        Jpeg, Pcx8, Pcx24});
  Over("StbImage", StbImage, {Bmp8, Bmp24, Bmp32, Gif, GifInterlaced, Tga, TgaRunLength, PngRgb, PngRgba, Jpeg});
  Over("GifLib", GifLib, {Gif, GifInterlaced});
  Over("LibTiff", LibTiff, {TiffRgb, TiffLzw, TiffPackBits});
  Over("LibPng", LibPng, {PngRgb, PngRgba});
  Over("TurboJpeg", TurboJpeg, {Jpeg});
  benchmark::RegisterBenchmark("FrameCopy", bench::FrameCopy)->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  for (size_t file = 0; file < kFileCount; ++file) (void)Bytes(static_cast<File>(file));
  if (!AllAgree()) std::fprintf(stderr, "picture_bench: the decoders disagree; the figures compare unequal work\n");
  RegisterAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
