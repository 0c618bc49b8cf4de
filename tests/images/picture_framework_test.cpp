// The reader framework: placing pictures in frames, the sinks' pixel forms,
// the byte reader and ReadPicture's names and paths.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bmp_builder.h"
#include "core/state.h"
#include "core/status.h"
#include "images/picture_bytes.h"
#include "images/picture_sink.h"
#include "images/picture_source.h"
#include "images/picture_test_support.h"

namespace quillion::testing {
namespace {

// Each picture pixel is one byte, shown as its grey; rows come top-down or,
// like a bottom-up file, from the bottom row up.
class GreySource : public PictureSource {
 public:
  GreySource(PictureBytes& bytes, int32_t width, int32_t height, bool bottomUp = false)
      : PictureSource(bytes, width, height, nullptr), bottomUp_(bottomUp) {}
  int32_t NextRow() override {
    const int32_t e = PictureSource::NextRow();
    // A negative answer is not a row and is passed on unflipped: flipping -1 would give height_, a
    // row the picture does not have. Of 4 rows, 0 becomes 3.
    return e < 0 || !bottomUp_ ? e : height_ - 1 - e;
  }
  bool StoredBottomUp() const override { return bottomUp_; }
  bool DecodePixel(SourcePixel& pixel) override {
    const uint8_t v = bytes_.Byte();
    pixel = MakeSourcePixel(v, v, v);
    // Byte gives 0 once the input has ended, so only this result tells a real black pixel from the
    // end of the file.
    return bytes_.ok();
  }

 private:
  bool bottomUp_;
};

// Two bytes a pixel: a grey and its alpha.
class AlphaSource : public PictureSource {
 public:
  using PictureSource::PictureSource;
  bool DecodePixel(SourcePixel& pixel) override {
    // The two reads are statements of their own because C++ does not fix the order in which
    // arguments are evaluated, and the grey comes first in the file.
    const uint8_t v = bytes_.Byte();
    const uint8_t alpha = bytes_.Byte();
    // The fourth argument runs the other way from alpha, with 0 for opaque: a file alpha of 127 is
    // passed as 128 and comes out as 127 in the frame.
    pixel = MakeSourcePixel(v, v, v, 255 - alpha);
    return bytes_.ok();
  }
};

// Steps of 7 and 13 make neighbouring pixels differ, so a shift by one row or column shows; the
// cast wraps values outside 0 to 255.
uint8_t GreyAt(int32_t x, int32_t y) { return static_cast<uint8_t>(x * 7 + y * 13 + 1); }

// The bytes of a GreySource picture, file order (bottom row first when bottomUp).
std::vector<uint8_t> GreyBytes(int32_t width, int32_t height, bool bottomUp) {
  std::vector<uint8_t> bytes;
  for (int32_t k = 0; k < height; ++k) {
    // Each value belongs to its logical row, whatever its place in the file, so the tests can
    // expect GreyAt(x, y) for either order. With 4 rows, the first one written bottom-up is row 3.
    const int32_t y = bottomUp ? height - 1 - k : k;
    for (int32_t x = 0; x < width; ++x) bytes.push_back(GreyAt(x, y));
  }
  return bytes;
}

struct PlacementCase {
  const char* name;
  int32_t frameWidth, frameHeight, bits;
  bool frameBottomUp;
  int32_t width, height;
  bool sourceBottomUp;
  // Where the picture's top-left pixel lands (negative: cropped on that side).
  int32_t originX, originY;
};

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, EveryFramePixelIsThePictureOrTheFill) {
  const PlacementCase& c = GetParam();
  const std::vector<uint8_t> file = GreyBytes(c.width, c.height, c.sourceBottomUp);
  PictureBytes bytes(file);
  GreySource source(bytes, c.width, c.height, c.sourceBottomUp);
  ASSERT_TRUE(source.Allocate());
  BufferTarget target(c.frameWidth, c.frameHeight, c.bits, c.frameBottomUp);
  // Only the low byte of the last argument reaches the outcome: 0x1234 comes back as placement
  // 0x34.
  ASSERT_EQ(PlacePicture(target, source, kTransparentBlack, 0x1234), PICTURE_OK);

  const uint32_t fill = c.bits == 32 ? kStoredFill : 0xFF000000;
  int32_t pictureRows = 0;
  for (int32_t y = 0; y < c.frameHeight; ++y) {
    bool rowHasPicture = false;
    for (int32_t x = 0; x < c.frameWidth; ++x) {
      const int32_t px = x - c.originX, py = y - c.originY;
      const bool inside = px >= 0 && px < c.width && py >= 0 && py < c.height;
      rowHasPicture |= inside;
      const uint8_t g = GreyAt(px, py);
      ASSERT_EQ(target.At(x, y), inside ? Opaque(g, g, g) : fill) << "at " << x << "," << y;
    }
    pictureRows += rowHasPicture;
  }
  EXPECT_EQ(pictureRows, std::min(c.height, c.frameHeight));
  const PictureOutcome& out = target.outcome;
  // pictureWidth and pictureHeight report the frame's size, not the file's: 640 by 480 for the 100
  // by 51 picture.
  EXPECT_EQ(out.pictureWidth, c.frameWidth);
  EXPECT_EQ(out.pictureHeight, c.frameHeight);
  EXPECT_EQ(out.placement, 0x34);
  EXPECT_EQ(out.placed.originX, c.originX);
  EXPECT_EQ(out.placed.originY, c.originY);
  // The origin may be negative, but the placed rectangle stays inside the frame: CropOdd has
  // origin -1, left 0 and a width of 10 out of 13.
  EXPECT_EQ(out.placed.left, std::max(0, c.originX));
  EXPECT_EQ(out.placed.top, std::max(0, c.originY));
  EXPECT_EQ(out.placed.width, std::min(c.width, c.frameWidth));
  EXPECT_EQ(out.placed.height, pictureRows);
  // A margin in one direction is enough: CropOneWay is wider than its frame but fills only 3 of
  // its 12 rows. The 24-bit frames have no alpha and are not reported as transparent.
  EXPECT_EQ(out.transparent, c.bits == 32 && (c.width < c.frameWidth || c.height < c.frameHeight));
}

// 640 x 480 and 100 x 51: 429 spare rows, 214 above and 215 below, all 51
// rows placed; 540 spare columns, 270 each side. A crop of 3 cuts 1 at the
// top or left and 2 at the bottom or right; odd margins put their extra row
// and column at the bottom and right, for bottom-up files too.
INSTANTIATE_TEST_SUITE_P(Margins, PlacementTest,
                         ::testing::Values(PlacementCase{"VideoFrame32", 640, 480, 32, true, 100, 51, false, 270, 214},
                                           PlacementCase{"VideoFrame24", 640, 480, 24, false, 100, 51, false, 270, 214},
                                           PlacementCase{"BottomUpFile", 640, 480, 32, true, 100, 51, true, 270, 214},
                                           PlacementCase{"OddMargins", 11, 9, 32, false, 4, 4, true, 3, 2},
                                           PlacementCase{"OddMargins24", 11, 9, 24, true, 4, 4, false, 3, 2},
                                           PlacementCase{"CropOdd", 10, 7, 32, true, 13, 10, true, -1, -1},
                                           PlacementCase{"CropEven", 10, 7, 24, false, 14, 11, false, -2, -2},
                                           PlacementCase{"CropOneWay", 5, 12, 32, false, 9, 3, false, -2, 4},
                                           PlacementCase{"Exact", 6, 4, 32, true, 6, 4, true, 0, 0}),
                         [](const auto& info) { return info.param.name; });

TEST(PlacePicture, FileEndingInsideThePixelsKeepsTheRowsBeforeIt) {
  // Three whole rows and half of the fourth of a 4 x 6 picture.
  std::vector<uint8_t> file = GreyBytes(4, 6, false);
  // 14 of the 24 bytes are left. The two pixels that could be decoded from row 3 must not appear:
  // a row is placed whole or not at all.
  file.resize(4 * 3 + 2);
  BufferTarget target(4, 6, 32, true);
  PictureBytes bytes(file);
  GreySource source(bytes, 4, 6);
  ASSERT_TRUE(source.Allocate());
  EXPECT_EQ(PlacePicture(target, source, kTransparentBlack, 0), PICTURE_UNREADABLE);
  for (int32_t y = 0; y < 6; ++y) {
    for (int32_t x = 0; x < 4; ++x) {
      const uint8_t g = GreyAt(x, y);
      EXPECT_EQ(target.At(x, y), y < 3 ? Opaque(g, g, g) : kStoredFill) << x << "," << y;
    }
  }
}

TEST(PlacePicture, RefusesOtherDepthsBeforeWriting) {
  for (const int32_t bits : {0, 8, 16, 31, 48}) {
    const std::vector<uint8_t> file = GreyBytes(2, 2, false);
    PictureBytes bytes(file);
    GreySource source(bytes, 2, 2);
    ASSERT_TRUE(source.Allocate());
    BufferTarget target(2, 2, 32);
    // A target that claims another depth over the same buffer.
    struct OtherDepth : BufferTarget {
      using BufferTarget::BufferTarget;
      int32_t bits = 0;
      PictureFrame Frame(int32_t w, int32_t h) override { return {w, h, bits, 0}; }
    } other(2, 2, 32);
    other.bits = bits;
    EXPECT_EQ(PlacePicture(other, source, kTransparentBlack, 0), PICTURE_BAD_DEPTH) << bits;
    // 0xAB is the byte BufferTarget fills its buffer with, so the refusal must come before even
    // the fill is written; position 0 shows that no picture byte was read either.
    EXPECT_EQ(other.pixels, std::vector<uint8_t>(other.pixels.size(), 0xAB));
    EXPECT_EQ(bytes.Position(), 0u);
  }
}

TEST(PlacePicture, StraightAlphaIsPremultipliedOnceAndAgainTheSame) {
  // grey, alpha pairs: 200 at alpha 127, 40 at 255, 90 at 0, 255 at 128.
  const std::vector<uint8_t> file = {200, 127, 40, 255, 90, 0, 255, 128};
  BufferTarget target(2, 2, 32, true);
  std::vector<uint8_t> first;
  // The second read finds the first one's result in the frame. If the colours already there were
  // multiplied again, 99 would drop to 99 * 127 / 255 = 49.
  for (int read = 0; read < 2; ++read) {
    PictureBytes bytes(file);
    AlphaSource source(bytes, 2, 2, nullptr);
    ASSERT_TRUE(source.Allocate());
    ASSERT_EQ(PlacePicture(target, source, kTransparentBlack, 0), PICTURE_OK);
    EXPECT_TRUE(target.outcome.transparent);
    EXPECT_EQ(target.At(0, 0), 0x7F636363u);  // 200 * 127 / 255 = 99
    EXPECT_EQ(target.At(1, 0), Opaque(40, 40, 40));
    EXPECT_EQ(target.At(0, 1), 0x00000000u);
    EXPECT_EQ(target.At(1, 1), 0x80808080u);  // 255 * 128 / 255 = 128
    if (read == 0) first = target.pixels;
  }
  EXPECT_EQ(target.pixels, first);
}

TEST(PlacePicture, PremultipliedColourIsLeftAlone) {
  const std::vector<uint8_t> file = {100, 127, 40, 255, 0, 0, 128, 128};
  BufferTarget target(2, 2, 32, false);
  PictureBytes bytes(file);
  AlphaSource source(bytes, 2, 2, nullptr);
  ASSERT_TRUE(source.Allocate());
  // Source and arguments are like those of the straight alpha test, so the pixels themselves
  // decide: here no grey is above its alpha, while there 200 stands at alpha 127. Colour already
  // multiplied by alpha cannot exceed it, so 100 at 127 stays 100 instead of becoming 49.
  ASSERT_EQ(PlacePicture(target, source, kTransparentBlack, 0), PICTURE_OK);
  EXPECT_EQ(target.At(0, 0), 0x7F646464u);
  EXPECT_EQ(target.At(1, 1), 0x80808080u);
}

TEST(PlacePicture, OpaquePictureFillingTheFrameHasNoTransparency) {
  const std::vector<uint8_t> file = {1, 255, 2, 255};
  BufferTarget target(2, 1, 32, false);
  // Set beforehand so that the check below proves PlacePicture clears the flag and does not only
  // set it.
  target.outcome.transparent = true;
  PictureBytes bytes(file);
  AlphaSource source(bytes, 2, 1, nullptr);
  ASSERT_TRUE(source.Allocate());
  ASSERT_EQ(PlacePicture(target, source, kTransparentBlack, 0), PICTURE_OK);
  EXPECT_FALSE(target.outcome.transparent);
  EXPECT_EQ(target.outcome.keyColour, 0xFF000000u);
}

TEST(PictureSource, AsksForNoMoreRowsThanThePictureHas) {
  const std::vector<uint8_t> file = GreyBytes(3, 2, false);
  PictureBytes bytes(file);
  GreySource source(bytes, 3, 2);
  ASSERT_TRUE(source.Allocate());
  EXPECT_EQ(source.NextPixel(), MakeSourcePixel(1, 1, 1));
  ASSERT_NE(source.TakeRow(), nullptr);  // the second row
  // TakeRow moved on although only one pixel of the first row was used, and NextPixel continues
  // from the start of the row taken: GreyAt(0, 1) is 14.
  EXPECT_EQ(source.NextPixel(), MakeSourcePixel(14, 14, 14));
  EXPECT_EQ(source.TakeRow(), nullptr);
  // Asking for a third row sets the error on the byte reader, and it differs from the one for
  // input that ends early.
  EXPECT_EQ(bytes.error(), PICTURE_TOO_MANY_ROWS);
}

// The same bytes read from a file through the 4096-byte buffer and from memory.
class PictureBytesTest : public ::testing::TestWithParam<bool> {};

TEST_P(PictureBytesTest, ReadsSeeksAndEndsAlike) {
  std::vector<uint8_t> data(10000);
  // i / 256 breaks the pattern's period of 256: without it bytes 0 and 4096 would be equal, and a
  // read from the wrong buffer load could pass. With it they are 0 and 16.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 31 + i / 256);
  TempDirectory dir(GetParam() ? "bytes-file" : "bytes-memory");
  EngineFile file;
  if (GetParam()) {
    ASSERT_EQ(FileOpen(file, dir.Write("DATA.BIN", data).c_str(), FILE_READ), 0);
  }
  PictureBytes bytes = GetParam() ? PictureBytes(file) : PictureBytes(std::span<const uint8_t>(data));

  EXPECT_EQ(bytes.Byte(), data[0]);
  std::vector<uint8_t> chunk(5000);
  ASSERT_TRUE(bytes.Read(chunk.data(), chunk.size()));  // across the buffer's end
  EXPECT_TRUE(std::equal(chunk.begin(), chunk.end(), data.begin() + 1));
  ASSERT_TRUE(bytes.Skip(3000));
  EXPECT_EQ(bytes.Position(), 8001u);
  EXPECT_EQ(bytes.U16LE(), data[8001] | data[8002] << 8);
  ASSERT_TRUE(bytes.Seek(17));
  EXPECT_EQ(bytes.U32LE(), uint32_t{data[17]} | data[18] << 8 | data[19] << 16 | uint32_t{data[20]} << 24);
  ASSERT_TRUE(bytes.Seek(9990));
  // 10 bytes are left from 9990 on. ReadUpTo may give fewer than asked without an error, while
  // Read must get them all or fail.
  EXPECT_EQ(bytes.ReadUpTo(chunk.data(), 100), 10u);
  EXPECT_TRUE(bytes.ok());
  EXPECT_FALSE(bytes.Read(chunk.data(), 1));
  EXPECT_EQ(bytes.error(), PICTURE_ENDED_EARLY);
  EXPECT_EQ(bytes.Byte(), 0);
  // A seek back makes reads valid again.
  ASSERT_TRUE(bytes.Seek(2));
  EXPECT_EQ(bytes.Byte(), data[2]);
  EXPECT_TRUE(bytes.ok());
}

INSTANTIATE_TEST_SUITE_P(FileAndMemory, PictureBytesTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

TEST(FormatOfPath, TakesTheExtensionOfTheNameInAnyCase) {
  const struct {
    const char* path;
    PictureFormat format;
  } cases[] = {
      {"LOGO.BMP", PictureFormat::Bmp},        {"logo.bmp", PictureFormat::Bmp},
      {"a/b.c/logo.Pcx", PictureFormat::Pcx},  {"C:\\ART.V2\\SKY.GIF", PictureFormat::Gif},
      {"x.tga", PictureFormat::Tga},           {"scan.TIF", PictureFormat::Tif},
      {"scan.tiff", PictureFormat::Tif},       {"p.png", PictureFormat::Png},
      {"p.JPG", PictureFormat::Jpeg},          {"p.jpeg", PictureFormat::Jpeg},
      {"title.final.bmp", PictureFormat::Bmp}, {"dir.bmp/logo", PictureFormat::None},
      {"logo.bmp.txt", PictureFormat::None},   {"logo", PictureFormat::None},
      {"logo.", PictureFormat::None},          {"logo.bm", PictureFormat::None},
      {"logo.bmpx", PictureFormat::None},      {"", PictureFormat::None},
  };
  // The extension is what follows the last dot in the last part of the path, with slash and
  // backslash both ending a directory. It must match whole, so dir.bmp/logo and logo.bmpx select
  // no format.
  for (const auto& c : cases) EXPECT_EQ(FormatOfPath(c.path), c.format) << c.path;
}

// ReadPicture with a status table whose picture directories can be set.
class ReadPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The startup record outlives this fixture but gets pointers into it, so it is copied here and
    // TearDown puts it back before those members are destroyed.
    saved_ = StartupRecord();
    for (int32_t i = 0; i < kStatusEntryCount; ++i) {
      table_[i].kind = STATUS_TEXT;
      table_[i].size = kStatusTextSize - 1;
      table_[i].text = texts_[i];
    }
    StartupRecord().statusTable = table_;
    StartupRecord().startDirectory = start_.c_str();
  }
  void TearDown() override { StartupRecord() = saved_; }
  // strcpy checks no length, so text must be shorter than kStatusTextSize.
  void SetDirectory(int32_t entry, const std::string& text) { std::strcpy(texts_[entry], text.c_str()); }

  TempDirectory dir_{"read-picture"};
  // Members are initialised in the order declared, so dir_ has to stand before start_.
  // startDirectory points into start_, which must not change while a test runs.
  std::string start_ = dir_.path();
  StartupParams saved_;
  StatusEntry table_[kStatusEntryCount];
  char texts_[kStatusEntryCount][kStatusTextSize] = {};
};

TEST_F(ReadPictureTest, NamesThatSelectNoReader) {
  BufferTarget target(4, 4);
  EXPECT_EQ(ReadPicture("", target, 0), PICTURE_OK);
  EXPECT_EQ(ReadPicture(nullptr, target, 0), PICTURE_OK);
  // The file exists and only its directory has a dot, so the result comes from the missing
  // extension and not from a missing file.
  dir_.Write("pics.v2/LOGO", {1, 2, 3});
  EXPECT_EQ(ReadPicture((dir_.path() + "/pics.v2/LOGO").c_str(), target, 0), PICTURE_UNREADABLE);
  // No such file was written, yet the result is not PICTURE_NOT_FOUND: an extension without a
  // reader is refused whether or not the file exists.
  EXPECT_EQ(ReadPicture("LOGO.XYZ", target, 0), PICTURE_UNREADABLE);
  EXPECT_EQ(target.pixels, std::vector<uint8_t>(target.pixels.size(), 0xAB));
}

TEST_F(ReadPictureTest, MissingFileIsNotFoundAndAFallbackIsTried) {
  BufferTarget target(4, 4);
  std::string opened = "stale";
  EXPECT_EQ(ReadPicture("NOWHERE.BMP", target, 0, &opened), PICTURE_NOT_FOUND);
  EXPECT_EQ(opened, "");

  // Found in the BMP directory under its whole name, in a directory with a
  // dot; the caller's text is left as it was and no status entry changes.
  const std::string file = dir_.Write("bmp.dir/A_LONG_LOGO_NAME.bmp", BuildBmp(BmpSpec{}));
  SetDirectory(ST_FIRST_DIRECTORY + 4, dir_.path() + "/bmp.dir");
  SetDirectory(ST_BACKGROUND_FILE, "BACK.BMP");
  // A writable array, so that a change made to the caller's text would show. Its old directory is
  // dropped and the bare name is found in the directory set above.
  char path[] = "C:\\OLD\\A_LONG_LOGO_NAME.bmp";
  EXPECT_EQ(ReadPicture(path, target, 0, &opened), PICTURE_OK);
  EXPECT_EQ(opened, file);
  EXPECT_STREQ(path, "C:\\OLD\\A_LONG_LOGO_NAME.bmp");
  EXPECT_STREQ(texts_[ST_BACKGROUND_FILE], "BACK.BMP");
  // The other formats' directories are their own.
  EXPECT_EQ(ReadPicture("A_LONG_LOGO_NAME.pcx", target, 0), PICTURE_NOT_FOUND);
}

}  // namespace
}  // namespace quillion::testing
