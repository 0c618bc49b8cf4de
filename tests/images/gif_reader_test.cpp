// The GIF reader against files built byte by byte, with the expected
// screen composed here from what was written.
#include <gtest/gtest.h>

#include <algorithm>

#include "gif_builder.h"
#include "images/gif_reader.h"
#include "images/picture_bytes.h"
#include "images/picture_test_support.h"

namespace quillion::testing {
namespace {

// Green is 255 minus the index, so the entries of a table all differ, up to the 256 a GIF can
// have. Red and blue wrap modulo 256. The salt moves red alone: entry 3 is (22, 252, 49) with salt
// 1 and (111, 252, 49) with salt 90, so a pixel looked up in the wrong table shows.
std::vector<GifRgb> Table(size_t entries, int salt) {
  std::vector<GifRgb> t;
  for (size_t i = 0; i < entries; ++i) {
    const auto v = static_cast<int>(i);
    t.push_back({static_cast<uint8_t>(v * 7 + salt), static_cast<uint8_t>(255 - v), static_cast<uint8_t>(v * 3 + 40)});
  }
  return t;
}

GifImageSpec Image(int32_t left, int32_t top, int32_t width, int32_t height, int32_t colours) {
  return GifPatternImage(left, top, width, height, colours);
}

// The background is entry 3, or entry 0 when the table has no entry 3. With no table at all the 0
// names nothing, and ExpectedFrame tests for that before it indexes.
GifSpec Screen(int32_t width, int32_t height, size_t globalEntries = 256) {
  GifSpec s;
  s.width = width;
  s.height = height;
  s.globalTable = Table(globalEntries, 1);
  s.background = static_cast<uint8_t>(globalEntries > 3 ? 3 : 0);
  return s;
}

GifSpec OneImage(GifSpec s, GifImageSpec image) {
  s.images.push_back(std::move(image));
  return s;
}

uint32_t Stored(const GifRgb& c) { return Opaque(c[0], c[1], c[2]); }

// The frame a reader must leave: the screen centred (extra margin at the
// bottom and right), the margins in the background colour, the screen
// transparent until images are drawn over it in order. As BufferTarget::At
// gives pixels; a 24-bit frame has no alpha.
std::vector<uint32_t> ExpectedFrame(const GifSpec& s, int32_t frameWidth, int32_t frameHeight, int32_t bits) {
  const uint32_t margin = s.globalTable.empty() ? 0 : Stored(s.globalTable[s.background]);
  std::vector<uint32_t> frame(static_cast<size_t>(frameWidth) * frameHeight, margin);
  // The division truncates towards zero, which decides where an odd difference goes. A frame 3
  // wider gives 3 / 2 = 1, so one margin column at the left and two at the right; a frame 3
  // narrower gives -3 / 2 = -1, so one column is lost at the left and two at the right.
  const int32_t left = (frameWidth - s.width) / 2;
  const int32_t top = (frameHeight - s.height) / 2;
  auto inFrame = [&](int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < frameWidth && y < frameHeight; };
  for (int32_t y = 0; y < s.height; ++y) {
    for (int32_t x = 0; x < s.width; ++x) {
      // This clears the screen's area, which the fill above gave the margin colour. The bounds
      // test is needed because left and top can be negative in a cropping frame.
      if (inFrame(left + x, top + y)) frame[static_cast<size_t>(top + y) * frameWidth + left + x] = 0;
    }
  }
  for (const GifImageSpec& image : s.images) {
    // A local table replaces the global one as a whole; an index beyond its end does not fall back
    // to the global table.
    const std::vector<GifRgb>& table = image.localTable.empty() ? s.globalTable : image.localTable;
    for (int32_t y = 0; y < image.height; ++y) {
      for (int32_t x = 0; x < image.width; ++x) {
        const int32_t sx = image.left + x, sy = image.top + y;
        const uint8_t index = image.indices[static_cast<size_t>(y) * image.width + x];
        // Images are clipped to the screen as well as to the frame, so in a larger frame they do
        // not spill into the margin. In ImagePartlyOffScreen the image spans columns 3 to 8 of a
        // screen 6 wide, and columns 6 to 8 are dropped.
        if (index == image.transparentIndex || sx >= s.width || sy >= s.height || !inFrame(left + sx, top + sy)) {
          continue;
        }
        // An index past the end of the table is opaque black. Without any table that holds for all
        // indices, while the margin stays 0.
        frame[static_cast<size_t>(top + sy) * frameWidth + left + sx] =
            index < table.size() ? Stored(table[index]) : Opaque(0, 0, 0);
      }
    }
  }
  // With the alpha forced to 255, a screen pixel that no image covered is expected as opaque
  // black.
  if (bits == 24) {
    for (uint32_t& p : frame) p |= 0xFF000000;
  }
  return frame;
}

struct GifCase {
  const char* name;
  GifSpec layout;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GifCase. Failures then print the case's name instead of its raw bytes.
void PrintTo(const GifCase& c, std::ostream* os) { *os << c.name; }

class GifVariantTest : public ::testing::TestWithParam<GifCase> {};

// Each file is read into a frame of the screen's size, a larger one with odd
// margins and a smaller one that crops it, in both pixel layouts.
TEST_P(GifVariantTest, ComposesEveryPixel) {
  const GifSpec& s = GetParam().layout;
  const std::vector<uint8_t> file = BuildGif(s);
  const std::pair<int32_t, int32_t> frames[] = {
      {s.width, s.height}, {s.width + 3, s.height + 2}, {std::max(1, s.width - 3), std::max(1, s.height - 1)}};
  for (const auto& [width, height] : frames) {
    for (const int32_t bits : {32, 24}) {
      BufferTarget target(width, height, bits, bits == 32);
      PictureBytes bytes(file);
      ASSERT_EQ(ReadGif(bytes, target, 0), PICTURE_OK);
      const std::vector<uint32_t> expected = ExpectedFrame(s, width, height, bits);
      for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
          ASSERT_EQ(target.At(x, y), expected[static_cast<size_t>(y) * width + x])
              << x << "," << y << " of " << width << "x" << height << "x" << bits;
        }
      }
      // The flag is expected from the frame's own pixels, margins included and cropped ones left
      // out. NoColourTable shows the difference: at the screen's size all its pixels are opaque
      // black, but in the larger 32-bit frame the margins are 0 and make it see-through.
      const bool seeThrough = std::any_of(expected.begin(), expected.end(), [](uint32_t p) { return p >> 24 != 255; });
      EXPECT_EQ(target.outcome.transparent, seeThrough) << width << "x" << height << "x" << bits;
      EXPECT_EQ(target.outcome.pictureWidth, width);
    }
  }
}

// The indices stay in top-to-bottom order; ExpectedFrame reads them that way and ignores this
// flag. The row order in the file is the builder's concern.
GifImageSpec Interlaced(GifImageSpec image) {
  image.interlaced = true;
  return image;
}
GifImageSpec WithLocal(GifImageSpec image, size_t entries) {
  image.localTable = Table(entries, 90);
  return image;
}
GifImageSpec SeeThrough(GifImageSpec image, int32_t index) {
  image.transparentIndex = index;
  return image;
}
// Noise over every index: long codes, a full table and clear codes.
GifImageSpec Noise(int32_t width, int32_t height) {
  GifImageSpec image;
  image.width = width;
  image.height = height;
  image.minCodeSize = 8;
  // The fixed seed gives the same file on each run, which the cut at a byte count in
  // TruncatedImageKeepsItsFirstRows relies on. The unsigned product wraps modulo 2^32, and the top
  // byte is used because the low bits of such a generator repeat after short periods.
  uint32_t state = 12345;
  for (int32_t i = 0; i < width * height; ++i) {
    state = state * 1103515245 + 12345;
    image.indices.push_back(static_cast<uint8_t>(i % 3 == 0 ? 7 : state >> 24));
  }
  return image;
}

GifSpec Prefixed(GifSpec s) {
  s.prefix = true;
  return s;
}
GifSpec WithOtherExtensions(GifSpec s) {
  s.otherExtensions = true;
  return s;
}
// A full-screen image, an interlaced one with a table of its own over it,
// and a third at the bottom right.
GifSpec ThreeImages() {
  // The second image covers columns 2 to 6 of rows 1 to 4, the third columns 6 to 8 of rows 5 to
  // 7. The third has no table of its own, so it must be coloured from the global table again after
  // the second used a local one.
  GifSpec s = Screen(10, 8);
  s.images = {Image(0, 0, 10, 8, 256), Interlaced(WithLocal(Image(2, 1, 5, 4, 16), 16)), Image(6, 5, 3, 3, 4)};
  return s;
}
// Images with different transparency indices over each other, and an
// opaque last one without a graphic control extension, in colours of its own.
GifSpec OverlaidSeeThrough() {
  // A transparency index must not carry over: index 2 leaves a hole in the first image but is a
  // colour in the second, and the last image draws both 2 and 7.
  GifSpec s = Screen(8, 6);
  s.images = {SeeThrough(Image(0, 0, 8, 6, 8), 2), SeeThrough(Image(1, 1, 6, 4, 8), 7),
              WithLocal(Image(4, 0, 4, 3, 8), 8)};
  return s;
}

// The case names become test names, so they must be unique and without spaces or punctuation.
// InterlacedFewRows has three rows, stored as 0, 2, 1: the pass that starts at row 4 is empty and
// must be stepped over.
INSTANTIATE_TEST_SUITE_P(
    Variants, GifVariantTest,
    ::testing::Values(GifCase{"GlobalTable", OneImage(Screen(8, 5), Image(0, 0, 8, 5, 256))},
                      GifCase{"CodeSizeTwo", OneImage(Screen(9, 4, 4), Image(0, 0, 9, 4, 4))},
                      GifCase{"IndexBeyondTable", OneImage(Screen(6, 3, 8), Image(0, 0, 6, 3, 16))},
                      GifCase{"LocalTableReplacesGlobal", OneImage(Screen(7, 6), WithLocal(Image(0, 0, 7, 6, 4), 4))},
                      GifCase{"NoColourTable", OneImage(Screen(5, 4, 0), Image(0, 0, 5, 4, 8))},
                      GifCase{"Interlaced", OneImage(Screen(5, 19), Interlaced(Image(0, 0, 5, 19, 64)))},
                      GifCase{"InterlacedFewRows", OneImage(Screen(4, 3), Interlaced(Image(0, 0, 4, 3, 16)))},
                      GifCase{"OnePixel", OneImage(Screen(1, 1), Image(0, 0, 1, 1, 2))},
                      GifCase{"LongCodes", OneImage(Screen(70, 64), Noise(70, 64))},
                      GifCase{"Prefix", Prefixed(OneImage(Screen(6, 4), Image(0, 0, 6, 4, 32)))},
                      GifCase{"OtherExtensionsSkipped",
                              WithOtherExtensions(OneImage(Screen(6, 4), Image(0, 0, 6, 4, 32)))},
                      GifCase{"TransparencyIndex", OneImage(Screen(7, 5), SeeThrough(Image(0, 0, 7, 5, 8), 3))},
                      GifCase{"ImageSmallerThanScreen", OneImage(Screen(9, 7), Image(2, 3, 4, 2, 16))},
                      GifCase{"ImagePartlyOffScreen", OneImage(Screen(6, 5), Image(3, 2, 6, 7, 16))},
                      GifCase{"ImagesComposedInOrder", ThreeImages()},
                      GifCase{"EachImageItsOwnTransparency", OverlaidSeeThrough()}),
    [](const auto& info) { return info.param.name; });

// Image data in the file as written here, behind a screen of 4 x 2.
std::vector<uint8_t> WithData(std::vector<uint8_t> data, int32_t minCodeSize = 2) {
  // The descriptor still promises 4 x 2, so the data has to yield eight pixels;
  // EndCodeBeforeLastPixel encodes five.
  GifImageSpec image = Image(0, 0, 4, 2, 4);
  image.data = std::move(data);
  image.minCodeSize = minCodeSize;
  return BuildGif(OneImage(Screen(4, 2, 4), image));
}

// The size must not exceed the file's, or resize would append zeros instead of cutting.
std::vector<uint8_t> Cut(std::vector<uint8_t> file, size_t size) {
  file.resize(size);
  return file;
}

std::vector<uint8_t> Patched(std::vector<uint8_t> file, size_t at, uint8_t value) {
  file[at] = value;
  return file;
}

TEST(GifReader, DamagedFilesEndInTheirResults) {
  const std::vector<uint8_t> good = BuildGif(OneImage(Screen(4, 2, 4), Image(0, 0, 4, 2, 4)));
  // This is the offset of the image separator, 25, and holds while no extension precedes the
  // image. The height follows the separator, left, top and width, at 25 + 7 and 25 + 8. In
  // CutInExtension the extension comes first, so the same offset falls on its start.
  constexpr size_t kImageAt = 13 + 12;  // screen descriptor and a 4-entry table
  const std::vector<uint8_t> codes = LzwEncode({0, 1, 2, 3, 3, 2, 1, 0}, GifEncoding(2));
  // Sizes are little-endian: bytes 0x01, 0x40 make a height of 0x4001, or 16385. In
  // CodeAboveNextFree, 4 clears the table and 1 is a pixel; the next free code is then 6, so 7
  // cannot exist yet. The last two bytes of a file are the end of the image data and the trailer:
  // losing the trailer alone is accepted, losing both is not.
  const DamagedFile cases[] = {
      {"Empty", {}, PICTURE_UNREADABLE},
      {"ShortScreenDescriptor", Cut(good, 9), PICTURE_UNREADABLE},
      {"NoSignature", Patched(good, 0, 'J'), PICTURE_UNREADABLE},
      {"PrefixWithoutSignature", std::vector<uint8_t>(200, 0), PICTURE_UNREADABLE},
      {"ZeroScreenWidth", Patched(Patched(good, 6, 0), 7, 0), PICTURE_UNREADABLE},
      {"ScreenTooTall", Patched(Patched(good, 8, 0x01), 9, 0x40), PICTURE_UNREADABLE},
      {"ShortColourTable", Cut(good, 20), PICTURE_UNREADABLE},
      {"ZeroImageHeight", Patched(Patched(good, kImageAt + 7, 0), kImageAt + 8, 0), PICTURE_UNREADABLE},
      {"ShortImageDescriptor", Cut(good, kImageAt + 5), PICTURE_UNREADABLE},
      {"CodeSizeOne", WithData(GifImageData(1, codes), 1), PICTURE_UNREADABLE},
      {"CodeSizeNine", WithData(GifImageData(9, codes), 9), PICTURE_UNREADABLE},
      {"CodeAboveNextFree", WithData(GifImageData(2, HandCodes(LzwBitOrder::kLeastSignificantFirst, 3, {4, 1, 7, 5}))),
       PICTURE_UNREADABLE},
      {"EndCodeBeforeLastPixel", WithData(GifImageData(2, LzwEncode({0, 1, 2, 3, 3}, GifEncoding(2)))),
       PICTURE_UNREADABLE},
      {"CutInImageData", Cut(good, good.size() - 4), PICTURE_UNREADABLE},
      {"CutBeforeDataEnds", Cut(good, good.size() - 2), PICTURE_UNREADABLE},
      {"CutInExtension", Cut(BuildGif(OneImage(Screen(4, 2, 4), SeeThrough(Image(0, 0, 4, 2, 4), 1))), kImageAt + 5),
       PICTURE_UNREADABLE},
      {"NoImage", BuildGif(Screen(4, 2, 4)), PICTURE_UNREADABLE},
      {"NoTrailer", Cut(good, good.size() - 1), PICTURE_OK},
      {"StrayBytesBetweenBlocks", [&] {
         std::vector<uint8_t> f = good;
         // Inserting before the last byte puts the strays after the image and ahead of the
         // trailer.
         f.insert(f.end() - 1, {0x00, 0x99, 0x2B});
         return f;
       }(), PICTURE_OK},
  };
  for (const DamagedFile& c : cases) {
    for (const int32_t bits : {32, 24}) {
      BufferTarget target(4, 2, bits);
      PictureBytes bytes(c.file);
      EXPECT_EQ(ReadGif(bytes, target, 0), c.result) << c.name << " " << bits;
    }
  }
}

// Rows decoded before the file ends stay; the rest of the screen stays as
// it was placed.
TEST(GifReader, TruncatedImageKeepsItsFirstRows) {
  for (const bool interlaced : {false, true}) {
    GifSpec s = Screen(16, 16);
    s.images = {Noise(16, 16)};
    s.images[0].interlaced = interlaced;
    const std::vector<uint8_t> whole = BuildGif(s);
    // The screen, its table, the image descriptor, the code size byte and
    // 170 bytes of codes: about half the rows.
    const std::vector<uint8_t> file = Cut(whole, 13 + 768 + 10 + 1 + 170);
    BufferTarget target(16, 16);
    PictureBytes bytes(file);
    ASSERT_EQ(ReadGif(bytes, target, 0), PICTURE_UNREADABLE);
    const std::vector<uint32_t> full = ExpectedFrame(s, 16, 16, 32);
    std::vector<int32_t> kept;
    for (int32_t y = 0; y < 16; ++y) {
      int32_t same = 0;
      for (int32_t x = 0; x < 16; ++x) {
        const uint32_t p = target.At(x, y);
        // Expected pixels here are opaque, since the table has all 256 entries, so a match cannot
        // be an untouched 0. A row cut midway passes pixel by pixel but is not counted as kept.
        if (p == full[static_cast<size_t>(y) * 16 + x]) ++same;
        else EXPECT_EQ(p, 0u) << x << "," << y;  // still the transparent screen
      }
      if (same == 16) kept.push_back(y);
    }
    // The rows of the file's order, up to where it was cut.
    const std::vector<int32_t> order = interlaced
                                           ? std::vector<int32_t>{0, 8, 4, 12, 2, 6, 10, 14, 1, 3, 5, 7, 9, 11, 13, 15}
                                           : std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // Two rows are the least that tell the orders apart: 0 and 8 interlaced, 0 and 1 otherwise.
    // With all 16 kept the comparison below would hold for any order.
    ASSERT_GE(kept.size(), 2u) << interlaced;
    ASSERT_LT(kept.size(), 16u) << interlaced;
    std::vector<int32_t> prefix(order.begin(), order.begin() + std::min(kept.size(), order.size()));
    // The kept rows were gathered from top to bottom, so the prefix is sorted to match. Nine
    // interlaced rows give 0, 1, 2, 4, 6, 8, 10, 12, 14.
    std::sort(prefix.begin(), prefix.end());
    EXPECT_EQ(kept, prefix) << interlaced;
    EXPECT_TRUE(target.outcome.transparent);
  }
}

TEST(GifReader, ReadsThroughReadPictureInAnyCase) {
  const TempDirectory dir("gif");
  const GifSpec s = OneImage(Screen(3, 2), Image(0, 0, 3, 2, 8));
  // The dot in the directory's name and the mixed-case ending check that the type is taken from
  // the end of the path, whatever its case.
  const std::string path = dir.Write("logo.v2/Sky.Gif", BuildGif(s));
  BufferTarget target(3, 2);
  std::string opened;
  ASSERT_EQ(ReadPicture(path.c_str(), target, 0, &opened), PICTURE_OK);
  EXPECT_EQ(opened, path);
  // Element 5 is the last pixel: row 1 times width 3, plus column 2.
  EXPECT_EQ(target.At(2, 1), ExpectedFrame(s, 3, 2, 32)[5]);
}

}  // namespace
}  // namespace quillion::testing
