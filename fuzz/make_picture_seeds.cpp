// Writes the fuzz targets' seed corpora (BMP, GIF, PCX and built TIFF): one small file of
// every variant the readers decode, built byte by byte by the same builders
// the reader tests use; and the TIFF seeds no fixture holds (the others are
// copies of the TIFF fixtures); and the texture decoder's PictureBlocks as
// the block builder makes them (an opaque picture, one whose rows switch
// between opaque and transparent pixels), one whose length field is a word
// too long and one cut off after its first row with a length field that
// says so. Running it again gives the same bytes.
//
//   build/debug/fuzz/make_picture_seeds fuzz/corpus
#include <cstdio>
#include <fstream>
#include <string>

#include "bmp_builder.h"
#include "gif_builder.h"
#include "images_codecs/lzw_test_encoder.h"
#include "pcx_builder.h"
#include "render/picture_block.h"
#include "render/row_code.h"
#include "tiff_builder.h"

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

// RGB 6 x 4 in two strips, LZW with the horizontal predictor, fill order 2.
TiffIfd TiffLzwPredictorFillOrder2() {
  TiffIfd ifd;
  ifd.fields[256] = {kTiffShort, {6}};
  ifd.fields[257] = {kTiffShort, {4}};
  ifd.fields[258] = {kTiffShort, {8, 8, 8}};
  ifd.fields[259] = {kTiffShort, {5}};
  ifd.fields[262] = {kTiffShort, {2}};
  ifd.fields[266] = {kTiffShort, {2}};
  ifd.fields[277] = {kTiffShort, {3}};
  ifd.fields[278] = {kTiffShort, {2}};
  ifd.fields[317] = {kTiffShort, {2}};
  for (int strip = 0; strip < 2; ++strip) {
    std::vector<uint8_t> rows;
    for (int i = 0; i < 2 * 18; ++i) rows.push_back(static_cast<uint8_t>(i * 7 + strip * 40));
    ifd.strips.push_back(ReversedBits(LzwEncode(HorizontalDifferences(rows, 18), TiffEncoding())));
  }
  return ifd;
}

// Grey 5 x 3 PackBits whose literal packet runs from the second row into the third.
TiffIfd TiffPackBitsAcrossRows() {
  TiffIfd ifd = GreyIfd(5, 3, {0xFC, 9, 0x06, 1, 2, 3, 4, 5, 6, 7, 0xFC, 200});
  ifd.fields[259] = {kTiffShort, {32773}};
  return ifd;
}

// A 4-bit palette 3 x 2 whose two SHORT strip offsets lie in the entry's field.
TiffIfd TiffPaletteOffsetsInField() {
  TiffIfd ifd = GreyIfd(3, 2, {}, 4);
  ifd.strips = {{0x01, 0x20}, {0xF3, 0x40}};
  ifd.offsetType = kTiffShort;
  ifd.fields[262] = {kTiffShort, {3}};
  ifd.fields[278] = {kTiffShort, {1}};
  TiffField map{kTiffShort, {}};
  for (uint32_t i = 0; i < 48; ++i) map.values.push_back(i * 1300);
  ifd.fields[320] = map;
  return ifd;
}

struct GifSeed {
  const char* name;
  int32_t width, height;  // of the screen
  size_t globalEntries;   // 0: no global colour table
  bool interlaced, localTable, prefix, otherExtensions;
  int32_t transparentIndex;
  int32_t images;  // the later ones smaller, at positions of their own
};
constexpr GifSeed kGifSeeds[] = {
    {"global-8bit", 8, 6, 256, false, false, false, false, -1, 1},
    {"codesize-2", 8, 6, 4, false, false, false, false, -1, 1},
    {"local-table", 8, 6, 256, false, true, false, false, -1, 1},
    {"interlaced", 8, 19, 256, true, false, false, false, -1, 1},
    {"transparency-extensions", 8, 6, 256, false, false, false, true, 2, 1},
    {"prefix", 8, 6, 256, false, false, true, false, -1, 1},
    {"several-images", 8, 6, 256, true, false, false, false, 1, 3},
    {"no-table-large", 70, 66, 0, false, false, false, false, -1, 1},
};

std::vector<uint8_t> Gif(const GifSeed& seed) {
  GifSpec s;
  s.width = seed.width;
  s.height = seed.height;
  for (size_t i = 0; i < seed.globalEntries; ++i)
    s.globalTable.push_back({uint8_t(i * 9), uint8_t(255 - i), uint8_t(i * 3)});
  s.background = 3;
  s.prefix = seed.prefix;
  s.otherExtensions = seed.otherExtensions;
  const int32_t colours = seed.globalEntries == 4 ? 4 : 16;
  for (int32_t n = 0; n < seed.images; ++n) {
    GifImageSpec image = n == 0 ? GifPatternImage(0, 0, seed.width, seed.height, colours)
                                : GifPatternImage(2 * n, n, seed.width / 2 + n, seed.height / 2, colours);
    image.interlaced = seed.interlaced && n != 1;
    image.transparentIndex = n == seed.images - 1 ? seed.transparentIndex : -1;
    if (seed.localTable) {
      for (int32_t i = 0; i < colours; ++i) image.localTable.push_back({uint8_t(255 - i), uint8_t(i * 7), 90});
    }
    s.images.push_back(std::move(image));
  }
  return BuildGif(s);
}

// A width x height picture whose pixels are numbered, as a PictureBlock;
// rows listed in transparent have alpha 128 (premultiplied colour).
std::vector<uint8_t> TextureBlock(int32_t width, int32_t height, std::vector<int32_t> transparent) {
  std::vector<uint8_t> bgra(static_cast<size_t>(width) * height * 4);
  for (int32_t y = 0; y < height; ++y) {
    bool half = false;
    for (int32_t t : transparent) half = half || t == y;
    const uint32_t alpha = half ? 128 : 255;
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* p = bgra.data() + (static_cast<size_t>(height - 1 - y) * width + x) * 4;
      p[0] = static_cast<uint8_t>(30u * x * alpha / 255);
      p[1] = static_cast<uint8_t>(50u * y * alpha / 255);
      p[2] = static_cast<uint8_t>((90u + 7u * x * y) * alpha / 255);
      p[3] = static_cast<uint8_t>(alpha);
    }
  }
  std::vector<uint8_t> block(quillion::PictureBlockBound(width, height));
  block.resize(quillion::WritePictureBlock({width, height, bgra.data(), ptrdiff_t{width} * 4}, block));
  return block;
}
void SetBlockLength(std::vector<uint8_t>& block, size_t bytes) {
  reinterpret_cast<quillion::PictureBlockHead*>(block.data())->lengthWords.set(static_cast<int32_t>(bytes / 2));
}
void SaveTextureSeeds(const std::string& dir) {
  const std::vector<uint8_t> opaque = TextureBlock(5, 3, {});
  Save(dir + "opaque_5x3.txr", opaque);
  Save(dir + "alpha_rows_4x4.txr", TextureBlock(4, 4, {1, 2}));
  std::vector<uint8_t> liar = opaque;
  SetBlockLength(liar, liar.size() + 2);
  Save(dir + "length_too_long.txr", liar);
  std::vector<uint8_t> cut(opaque.begin(), opaque.begin() + sizeof(quillion::PictureBlockHead) + 3 * 5 + 4);
  cut.insert(cut.end(), {quillion::kBlockEnd, quillion::kBlockEnd});
  if (cut.size() % 2 != 0) cut.push_back(0);
  SetBlockLength(cut, cut.size());
  Save(dir + "rows_cut_short.txr", cut);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_picture_seeds CORPUS_DIRECTORY\n");
    return 2;
  }
  const std::string corpus = argv[1];
  for (const BmpSeed& seed : kBmpSeeds) Save(corpus + "/fuzz_picture_bmp/" + seed.name + ".bmp", Bmp(seed));
  for (const GifSeed& seed : kGifSeeds) Save(corpus + "/fuzz_picture_gif/" + seed.name + ".gif", Gif(seed));
  for (const PcxSeed& seed : kPcxSeeds) Save(corpus + "/fuzz_picture_pcx/" + seed.name + ".pcx", Pcx(seed));
  const std::string tiff = corpus + "/fuzz_picture_tiff/";
  Save(tiff + "lzw_predictor_fill2_be.tif", TiffWriter(true).Build({TiffLzwPredictorFillOrder2()}));
  Save(tiff + "packbits_across_rows.tif", StripsAtEnd(false, TiffPackBitsAcrossRows()));
  Save(tiff + "palette_offsets_in_field_be.tif", TiffWriter(true).Build({TiffPaletteOffsetsInField()}));
  SaveTextureSeeds(corpus + "/fuzz_texture/");
  return 0;
}
