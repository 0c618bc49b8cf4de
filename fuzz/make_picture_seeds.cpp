// Writes the seed corpora of the BMP and PCX fuzz targets: one small file of
// every variant the readers decode, built byte by byte by the same builders
// the reader tests use. Running it again gives the same bytes.
//
//   build/debug/fuzz/make_picture_seeds fuzz/corpus
#include <cstdio>
#include <fstream>
#include <string>

#include "bmp_builder.h"
#include "pcx_builder.h"

namespace {

using namespace quillion::testing;

void Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

struct BmpSeed {
  const char* name;
  int32_t bits, width, height;  // a negative height stores the rows top-down
  uint32_t infoSize, compression;
  bool masks;
};
constexpr BmpSeed kBmpSeeds[] = {
    {"1bit", 1, 9, 3, 40, 0, false},          {"4bit", 4, 5, 3, 40, 0, false},
    {"8bit", 8, 5, 4, 40, 0, false},          {"24bit", 24, 5, 3, 40, 0, false},
    {"32bit", 32, 4, 3, 40, 0, false},        {"os2-8bit", 8, 6, 2, 12, 0, false},
    {"os2-24bit", 24, 3, 3, 12, 0, false},    {"topdown", 24, 5, -4, 40, 0, false},
    {"v4-bitfields", 32, 3, 2, 108, 3, true}, {"v5-8bit", 8, 4, 4, 124, 0, false},
    {"bitfields", 32, 3, 3, 40, 3, true},     {"wide", 8, 80, 2, 40, 0, false},
    {"tall", 4, 2, 90, 40, 0, false},
};

struct PcxSeed {
  const char* name;
  int32_t bits, planes, width, height;
  bool trailer;    // the 256-colour palette after the rows
  size_t between;  // bytes between the rows and the palette
};
constexpr PcxSeed kPcxSeeds[] = {
    {"8bit-palette", 8, 1, 5, 3, true, 0},  {"8bit-palette-at-end", 8, 1, 6, 4, true, 7},
    {"8bit-grey", 8, 1, 7, 2, false, 0},    {"24bit", 8, 3, 5, 4, false, 0},
    {"1bit", 1, 1, 19, 3, false, 0},        {"1bit-4planes", 1, 4, 11, 3, false, 0},
    {"1bit-2planes", 1, 2, 9, 2, false, 0}, {"1bit-8planes", 1, 8, 12, 3, true, 0},
    {"4bit", 4, 1, 7, 3, false, 0},         {"wide", 8, 1, 90, 2, true, 0},
};

std::vector<uint8_t> Bmp(const BmpSeed& seed) {
  BmpSpec s;
  s.bits = seed.bits;
  s.width = seed.width;
  s.height = seed.height;
  s.infoSize = seed.infoSize;
  s.compression = seed.compression;
  s.masks = seed.masks;
  if (seed.bits <= 8) {
    for (int i = 0; i < 1 << seed.bits; ++i) s.palette.push_back({uint8_t(i), uint8_t(i * 2), uint8_t(255 - i), 0});
    const uint32_t colours = 1u << seed.bits;
    s.pixel = [colours](int32_t x, int32_t y) { return static_cast<uint32_t>(x * 3 + y) % colours; };
  } else {
    s.pixel = [](int32_t x, int32_t y) {
      return static_cast<uint32_t>((x * 40) << 24 | (y * 30) << 16 | x << 8 | 200);
    };
  }
  return BuildBmp(s);
}

std::vector<uint8_t> Pcx(const PcxSeed& seed) {
  PcxSpec s;
  s.bits = seed.bits;
  s.planes = seed.planes;
  s.width = seed.width;
  s.height = seed.height;
  s.trailer = seed.trailer;
  s.between.assign(seed.between, 0xC5);
  for (int i = 0; i < 48; ++i) s.colourMap[i] = uint8_t(i * 5);
  if (seed.trailer) {
    for (int i = 0; i < 256; ++i) s.palette.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i / 3)});
  }
  if (seed.planes == 3) {
    s.pixel = [](int32_t x, int32_t y) { return static_cast<uint32_t>((x * 50) << 16 | (y * 90) << 8 | 0xC7); };
  } else {
    const uint32_t colours = 1u << (seed.bits * seed.planes);
    s.pixel = [colours](int32_t x, int32_t y) { return static_cast<uint32_t>(x < 3 ? y : x * 5 + y) % colours; };
  }
  return BuildPcx(s);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_picture_seeds CORPUS_DIRECTORY\n");
    return 2;
  }
  const std::string corpus = argv[1];
  for (const BmpSeed& seed : kBmpSeeds) Save(corpus + "/fuzz_picture_bmp/" + seed.name + ".bmp", Bmp(seed));
  for (const PcxSeed& seed : kPcxSeeds) Save(corpus + "/fuzz_picture_pcx/" + seed.name + ".pcx", Pcx(seed));
  return 0;
}
