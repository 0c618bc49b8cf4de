// PAGE_EXPORT and PAGE_EXPORT_WRITE through a started engine: every format
// read back and compared with the composed page, the extension rule, the
// export guard, roll and crawl pictures in pieces, failed writes and the
// thumbnail.
//
// The files are read back by small parsers of their own here (the bitmap and
// Targa layouts are a few fixed fields), by libpng for PNG, and by the
// engine's TGA reader to show that it takes the exported colour as
// premultiplied. netpbm and Pillow read one page's exports and a roll's and
// a crawl's Targas as well, in the committed fixtures of tests/data/export,
// which show the files are still those they read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/exec_runner.h"
#include "core/callback.h"
#include "images/bmp_builder.h"
#include "images/export_page.h"
#include "images/export_writers.h"
#include "images/picture_reader.h"
#include "images/picture_test_support.h"
#include "images/vm_clip.h"
#include "page/text_buffer.h"
#include "platform/ini_file.h"
#include "render/background_picture.h"
#include "render/compose_fixture.h"
#include "support/png_file.h"
#include "support/test_host.h"

namespace quillion {
namespace {

using testing::BufferTarget;
using testing::TempDirectory;

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
uint32_t Le16(const std::vector<uint8_t>& b, size_t at) { return b.at(at) | uint32_t{b.at(at + 1)} << 8; }
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }

// A decoded export: pixels top row first as 0xKKRRGGBB.
struct Decoded {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int32_t x, int32_t y) const { return pixels.at(static_cast<size_t>(y) * width + x); }
};

// A 24-bit bitmap; the key byte comes out as 0.
Decoded ParseBmp(const std::vector<uint8_t>& b) {
  Decoded d;
  EXPECT_EQ(b.at(0), 'B');
  EXPECT_EQ(b.at(1), 'M');
  d.width = static_cast<int32_t>(Le32(b, 18));
  d.height = static_cast<int32_t>(Le32(b, 22));
  EXPECT_EQ(Le16(b, 28), 24u);
  const size_t stride = (static_cast<size_t>(d.width) * 3 + 3) / 4 * 4;
  EXPECT_EQ(Le32(b, 2), b.size());
  EXPECT_EQ(Le32(b, 10), 54u);
  EXPECT_EQ(Le32(b, 34), stride * d.height + 40);
  EXPECT_EQ(b.size(), 54 + stride * d.height);
  for (int32_t y = 0; y < d.height; ++y) {
    const size_t row = 54 + stride * static_cast<size_t>(d.height - 1 - y);
    for (int32_t x = 0; x < d.width; ++x) {
      const size_t p = row + static_cast<size_t>(x) * 3;
      d.pixels.push_back(uint32_t{b.at(p + 2)} << 16 | uint32_t{b.at(p + 1)} << 8 | b.at(p));
    }
  }
  return d;
}

// A 32-bit Targa with the extension area and footer of Quillion's exports;
// the height is taken from the identification field when there is one.
Decoded ParseTga(const std::vector<uint8_t>& b) {
  Decoded d;
  const size_t id = b.at(0);
  EXPECT_EQ(b.at(2), 2);
  EXPECT_EQ(b.at(16), 32);
  d.width = static_cast<int32_t>(Le16(b, 12));
  d.height = static_cast<int32_t>(id == 24 ? Le32(b, 18 + 16) : Le16(b, 14));
  const bool topDown = (b.at(17) & 0x20) != 0;
  EXPECT_EQ(b.at(17) & 0x0F, 8);
  const size_t pixels = 18 + id;
  const size_t extension = pixels + static_cast<size_t>(d.width) * d.height * 4;
  EXPECT_EQ(b.size(), extension + 495 + 26);
  EXPECT_EQ(Le32(b, b.size() - 26), extension);
  EXPECT_EQ(Le16(b, extension), 495u);
  EXPECT_EQ(b.at(extension + 494), 4);  // premultiplied alpha
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[b.size() - 18])), "TRUEVISION-XFILE.");
  for (int32_t y = 0; y < d.height; ++y) {
    const size_t row = pixels + static_cast<size_t>(topDown ? y : d.height - 1 - y) * d.width * 4;
    for (int32_t x = 0; x < d.width; ++x) d.pixels.push_back(Le32(b, row + static_cast<size_t>(x) * 4));
  }
  return d;
}

// PNG through libpng, straight colour made premultiplied again by the
// exporter's rule; the straight bytes are checked against the picture's own
// in the test.
Decoded ParsePng(const std::string& path, std::vector<uint8_t>& rgba) {
  testing::RgbaImage image;
  EXPECT_TRUE(testing::ReadPng(path, image));
  rgba = image.rgba;
  Decoded d;
  d.width = static_cast<int32_t>(image.width);
  d.height = static_cast<int32_t>(image.height);
  return d;
}

// Straight colour of a premultiplied byte, rounded to nearest.
uint8_t Straight(uint32_t colour, uint32_t key) {
  return key == 0 ? 0 : static_cast<uint8_t>(std::min<uint32_t>((colour * 255 + key / 2) / key, 255));
}

std::vector<uint32_t> WithoutKey(std::vector<uint32_t> pixels) {
  for (uint32_t& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

class ExportTest : public testing::ComposeTest {
 protected:
  void SetUp() override {
    ComposeTest::SetUp();
    Key(SET_DEFAULT_MARGINS);
  }
  void TearDown() override {
    SetWriteFailureAfter(-1, 0);
    ComposeTest::TearDown();
  }
  int16_t Export(const std::string& path, FunctionCode code = PAGE_EXPORT) {
    std::string copy = path;
    return SignedResult(UI_Command(code, 0, copy.data()));
  }
  std::string Path(const std::string& name) const { return dir_.path() + "/" + name; }
  // Rows of text, each a few characters.
  void TypeRows(int32_t rows) {
    for (int32_t r = 0; r < rows; ++r) {
      Type("Row " + std::to_string(r) + " Qg");
      if (r + 1 < rows) Key(KEY_ENTER);
    }
  }
  std::vector<uint32_t> Composed() {
    IdleUntilDone();
    return Picture();
  }
  int32_t W() const { return g_engine.state.rasterWidth; }
  int32_t H() const { return g_engine.state.rasterHeight; }

  TempDirectory dir_{"export"};
};

TEST_F(ExportTest, EveryFormatHoldsTheComposedPage) {
  Status(ATTR_HEIGHT) = 60;
  Type("Quillion gy");
  Key(POS_CENTER_PAGE);
  const std::vector<uint32_t> page = Composed();
  ASSERT_TRUE(std::any_of(page.begin(), page.end(), [](uint32_t p) { return (p >> 24) != 0 && (p >> 24) != 255; }))
      << "the page needs partly keyed pixels to tell straight from premultiplied colour";

  ASSERT_EQ(Export(Path("PAGE.BMP")), 0);
  const Decoded bmp = ParseBmp(FileBytes(Path("PAGE.BMP")));
  EXPECT_EQ(bmp.width, W());
  EXPECT_EQ(bmp.height, H());
  EXPECT_EQ(bmp.pixels, WithoutKey(page));

  ASSERT_EQ(Export(Path("PAGE.TGA")), 0);
  const std::vector<uint8_t> tgaBytes = FileBytes(Path("PAGE.TGA"));
  EXPECT_EQ(tgaBytes.at(0), 0);  // no identification field on a still page
  const Decoded tga = ParseTga(tgaBytes);
  EXPECT_EQ(tga.height, H());
  EXPECT_EQ(tga.pixels, page);
  // The engine's own reader takes the colour as it stands.
  BufferTarget target(W(), H());
  ASSERT_EQ(ReadPicture(Path("PAGE.TGA").c_str(), target, 0), PICTURE_OK);
  for (int32_t y = 0; y < H(); y += 7) {
    for (int32_t x = 0; x < W(); ++x) ASSERT_EQ(target.At(x, y), page[y * W() + x]) << x << "," << y;
  }

  ASSERT_EQ(Export(Path("PAGE.PNG")), 0);
  std::vector<uint8_t> rgba;
  const Decoded png = ParsePng(Path("PAGE.PNG"), rgba);
  ASSERT_EQ(png.width, W());
  ASSERT_EQ(png.height, H());
  for (size_t i = 0; i < page.size(); ++i) {
    const uint32_t p = page[i], key = p >> 24;
    const uint8_t want[4] = {Straight(p >> 16 & 0xFF, key), Straight(p >> 8 & 0xFF, key), Straight(p & 0xFF, key),
                             static_cast<uint8_t>(key)};
    ASSERT_EQ(std::memcmp(&rgba[i * 4], want, 4), 0) << "pixel " << i;
  }
}

// Whether c is the premultiplied form of a straight colour byte under the
// key: premultiplied colour never exceeds its key, and below the key Straight()
// is one to one, so this pins the byte the frame holds.
bool PremultipliedOf(uint32_t c, uint32_t key, uint32_t straight) { return c <= key && Straight(c, key) == straight; }

std::string ExportData(const std::string& name) { return std::string(QUILLION_TEST_DATA) + "/export/" + name; }

// One line of tests/data/export/manifest.txt: a committed decoding of an
// export and the size its reader gave.
struct Decoding {
  std::string decoded, exported, reader, channels;
  int32_t width = 0, height = 0;
  size_t Depth() const { return channels == "alpha" ? 1 : channels == "rgb" ? 3 : 4; }
};

// The manifest: the still page's "width height" line, then its decodings.
std::vector<Decoding> ReadManifest(std::string& pageSize) {
  std::ifstream manifest(ExportData("manifest.txt"));
  while (std::getline(manifest, pageSize) && pageSize.starts_with("#")) {
  }
  std::vector<Decoding> decodings;
  Decoding d;
  while (manifest >> d.decoded >> d.exported >> d.reader >> d.channels >> d.width >> d.height) decodings.push_back(d);
  return decodings;
}

// The page of tests/data/export/page.qcs, exported now, is byte for byte the
// committed exports; scripts/make-export-fixtures decoded those with netpbm
// and Pillow, and each decoding is the page the snapshot shows: the bitmap's
// and the Targa's colour premultiplied as the frame holds it, the Targa's
// alpha and the PNG's the key, the PNG's colour straight.
TEST(ExportFixtures, TheCommittedExportsAreTodaysAndNetpbmAndPillowReadThePage) {
  testing::ScratchDirectory dir;
  const std::vector<uint8_t> source = FileBytes(ExportData("page.qcs"));
  std::string script(source.begin(), source.end());
  ASSERT_FALSE(script.empty());
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"@FACE@", QUILLION_TEST_TYPEFACE},
                                 std::pair<std::string, std::string>{"@OUT@", dir.path().string()}}) {
    for (size_t at = script.find(from); at != std::string::npos; at = script.find(from, at + to.size())) {
      script.replace(at, from.size(), to);
    }
  }
  std::istringstream in(script);
  std::ostringstream printed, errors;
  ExecOptions options;
  options.settingsPath = (dir.path() / "no-such-settings.ini").string();
  ASSERT_EQ(RunExec(in, printed, errors, options), 0) << errors.str();
  for (const char* name : {"P.BMP", "P.TGA", "P.PNG", "ROLL.TGA", "CRAWL.TGA"}) {
    EXPECT_EQ(FileBytes((dir.path() / name).string()), FileBytes(ExportData(name)))
        << name << " is not the committed export; run scripts/make-export-fixtures and look at the change";
  }

  testing::RgbaImage page;
  ASSERT_TRUE(testing::ReadPng((dir.path() / "page.png").string(), page));
  std::string pageSize;
  const std::vector<Decoding> manifest = ReadManifest(pageSize);
  ASSERT_EQ(pageSize, std::to_string(page.width) + " " + std::to_string(page.height));
  int32_t partlyKeyed = 0;
  for (size_t i = 3; i < page.rgba.size(); i += 4) {
    partlyKeyed += page.rgba[i] != 0 && page.rgba[i] != 255 && page.rgba[i - 3] != 0;
  }
  ASSERT_GT(partlyKeyed, 0) << "the page needs partly keyed pixels to tell straight from premultiplied colour";

  int32_t decodings = 0;
  for (const Decoding& d : manifest) {
    if (!d.exported.starts_with("P.")) continue;
    SCOPED_TRACE(d.decoded);
    ++decodings;
    const size_t depth = d.Depth();
    ASSERT_EQ(depth == 4, d.channels == "rgba");
    ASSERT_EQ(d.width, static_cast<int32_t>(page.width));
    ASSERT_EQ(d.height, static_cast<int32_t>(page.height));
    const std::vector<uint8_t> bytes = FileBytes(ExportData(d.decoded));
    ASSERT_EQ(bytes.size(), page.rgba.size() / 4 * depth);
    const bool straight = d.exported == "P.PNG";
    for (size_t i = 0; i < page.rgba.size() / 4; ++i) {
      const uint8_t* want = &page.rgba[i * 4];
      const uint8_t* got = &bytes[i * depth];
      const uint32_t key = want[3];
      if (depth == 1) {
        ASSERT_EQ(got[0], key) << "pixel " << i;
        continue;
      }
      for (int c = 0; c < 3; ++c) {
        ASSERT_TRUE(straight ? got[c] == want[c] : PremultipliedOf(got[c], key, want[c]))
            << "pixel " << i << " channel " << c << ": " << int{got[c]} << " for straight " << int{want[c]}
            << " under key " << key;
      }
      if (depth == 4) {
        ASSERT_EQ(got[3], key) << "pixel " << i;
      }
    }
  }
  EXPECT_EQ(decodings, 7);
}

// The roll's and the crawl's Targas of page.qcs (the test above shows they
// are today's) as netpbm and Pillow decoded them, stepping over the 24-byte
// identification field: whole, at the height that field gives, top row
// first, the colour premultiplied as stored and the alpha the key, pixel for
// pixel what this file's own Targa parser reads.
TEST(ExportFixtures, NetpbmAndPillowReadTheRollAndCrawlTargasWhole) {
  std::string pageSize;
  const std::vector<Decoding> manifest = ReadManifest(pageSize);
  std::istringstream size(pageSize);
  int32_t screenWidth = 0, screenHeight = 0;
  ASSERT_TRUE(size >> screenWidth >> screenHeight) << pageSize;
  int32_t decodings = 0;
  for (const char* name : {"ROLL.TGA", "CRAWL.TGA"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> bytes = FileBytes(ExportData(name));
    ASSERT_GT(bytes.size(), 42u);
    ASSERT_EQ(bytes[0], 24);     // the identification field
    ASSERT_EQ(bytes[17], 0x28);  // top-left origin, eight key bits
    const int32_t total = static_cast<int32_t>(Le32(bytes, 34));
    const Decoded file = ParseTga(bytes);
    ASSERT_EQ(file.width, screenWidth);
    ASSERT_EQ(file.height, total);
    // Kept small, yet longer than a screen: a roll that scrolls, a crawl of
    // more than one strip.
    ASSERT_GT(total, screenHeight);
    ASSERT_LE(total, 3 * screenHeight);
    ASSERT_TRUE(std::any_of(file.pixels.begin(), file.pixels.end(), [](uint32_t p) {
      return (p >> 24) != 0 && (p >> 24) != 255;
    })) << "the text needs partly keyed pixels to tell straight from premultiplied colour";
    ASSERT_TRUE(std::any_of(file.pixels.begin() + static_cast<ptrdiff_t>(screenWidth) * screenHeight, file.pixels.end(),
                            [](uint32_t p) { return p != 0; }))
        << "the text must reach past the first screen";

    for (const Decoding& d : manifest) {
      if (d.exported != name) continue;
      SCOPED_TRACE(d.decoded);
      ++decodings;
      EXPECT_EQ(d.width, file.width);
      EXPECT_EQ(d.height, total) << "the reader did not take the identification field's height";
      const size_t depth = d.Depth();
      const std::vector<uint8_t> got = FileBytes(ExportData(d.decoded));
      ASSERT_EQ(got.size(), file.pixels.size() * depth);
      for (size_t i = 0; i < file.pixels.size(); ++i) {
        const uint32_t p = file.pixels[i];
        const uint8_t rgba[4] = {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
                                 static_cast<uint8_t>(p >> 24)};
        const uint8_t* want = depth == 1 ? &rgba[3] : rgba;
        ASSERT_EQ(std::memcmp(&got[i * depth], want, depth), 0)
            << "pixel " << i % file.width << "," << i / file.width << " of " << file.width << " x " << file.height;
      }
    }
  }
  EXPECT_EQ(decodings, 6);
}

TEST_F(ExportTest, TheFileNamesExtensionChoosesTheFormat) {
  Type("Name");
  std::filesystem::create_directories(Path("night.tga"));
  struct Case {
    const char* given;
    const char* written;
    bool targa;
  };
  const Case cases[] = {
      {"NEWS", "NEWS.BMP", false},                      // no extension: a bitmap, ".BMP" appended
      {"news.tga", "news.tga", true},                   // any case
      {"Mixed.Tga", "Mixed.Tga", true},                 //
      {"night.tga/NEWS", "night.tga/NEWS.BMP", false},  // a directory's dot does not count
      {"NEWS.TXT", "NEWS.TXT", false},                  // any other extension: a bitmap
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Export(Path(c.given)), 0) << c.given;
    const std::vector<uint8_t> bytes = FileBytes(Path(c.written));
    ASSERT_GT(bytes.size(), 2u) << c.written;
    const bool bitmap = bytes[0] == 'B' && bytes[1] == 'M';
    EXPECT_EQ(bitmap, !c.targa) << c.given;
    if (c.targa) {
      EXPECT_EQ(ParseTga(bytes).width, W()) << c.given;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(Path("NEWS"))) << "the name as given";
}

TEST_F(ExportTest, TheGuardComposesWhatIsPendingAndLeavesTheMarkersOut) {
  Status(ATTR_HEIGHT) = 60;
  Key(SET_SHOW_TABS);
  Key(SET_SHOW_MARGINS);
  const int32_t stops[2] = {100, 300};
  UI_Command(SET_PUT_TABS, 2, const_cast<int32_t*>(stops));
  const std::vector<uint32_t> empty = Composed();
  Key(SET_HIDE_TABS);
  Key(SET_HIDE_MARGINS);
  Type("Plain text");
  const std::vector<uint32_t> plain = Composed();
  ASSERT_NE(empty, Picture());
  Key(SET_SHOW_TABS);
  Key(SET_SHOW_MARGINS);
  const std::vector<uint32_t> marked = Composed();
  ASSERT_NE(marked, plain) << "the markers show on screen";

  // Typed but not yet composed: the export composes it first.
  Type(" more");
  Key(SET_HIDE_TABS);
  Key(SET_HIDE_MARGINS);
  const std::vector<uint32_t> more = Composed();
  Key(SET_SHOW_TABS);
  Key(SET_SHOW_MARGINS);
  IdleUntilDone();
  Key(KEY_BACKSPACE);
  Type("e");  // the same text again, not composed
  ASSERT_EQ(Export(Path("GUARD.TGA")), 0);
  EXPECT_EQ(ParseTga(FileBytes(Path("GUARD.TGA"))).pixels, more);

  EXPECT_EQ(Status(ST_TABS_SHOWN), 1);
  EXPECT_EQ(Status(ST_MARGINS_SHOWN), 1);
  EXPECT_NE(Composed(), more) << "the markers are back on screen";
}

TEST_F(ExportTest, AnUnnamedBackgroundIsLeftOutAndShownAgain) {
  Type("Over");
  const std::vector<uint32_t> text = Composed();
  testing::BmpSpec layout;
  layout.width = 200;
  layout.height = 100;
  layout.pixel = [](int32_t, int32_t) { return 0x3060C0u; };
  const std::string picture = dir_.Write("BACK.BMP", testing::BuildBmp(layout));
  std::string copy = picture;
  ASSERT_EQ(SignedResult(UI_Command(IMG_LOAD_BACKGROUND, 0, copy.data())), 0);
  const std::vector<uint32_t> withBackground = Composed();
  ASSERT_NE(withBackground, text);

  // A named picture is part of the page.
  ASSERT_EQ(Export(Path("NAMED.TGA")), 0);
  EXPECT_EQ(ParseTga(FileBytes(Path("NAMED.TGA"))).pixels, withBackground);

  SetStatusText(ST_BACKGROUND_FILE, "");
  ASSERT_EQ(Export(Path("UNNAMED.TGA")), 0);
  EXPECT_EQ(ParseTga(FileBytes(Path("UNNAMED.TGA"))).pixels, text);
  EXPECT_TRUE(Backgrounds().picture().shown);
  EXPECT_EQ(Composed(), withBackground);
}

TEST_F(ExportTest, ARollIsWrittenWholeFromItsFirstRow) {
  Key(PAGE_MAKE_ROLL);
  TypeRows(24);
  // The editor's first screen, then back to the bottom for the export.
  for (int32_t r = 0; r < 24; ++r) Key(KEY_UP);
  const std::vector<uint32_t> top = Composed();
  ASSERT_EQ(g_engine.state.rollOffset, 0);
  const int32_t firstBaseline = Row(0).baseline;
  for (int32_t r = 0; r < 24; ++r) Key(KEY_DOWN);
  IdleUntilDone();
  const int32_t scrolled = g_engine.state.rollOffset;
  ASSERT_GT(scrolled, H()) << "the roll must reach past two screens";
  const std::vector<uint32_t> bottom = Picture();
  int32_t lowest = 0;
  for (int32_t r = 0; r < kRowCount; ++r) {
    if (Row(r).blocks[0] != 0) lowest = std::max(lowest, Row(r).baseline + Row(r).descent);
  }

  ASSERT_EQ(Export(Path("ROLL.TGA")), 0);
  const std::vector<uint8_t> bytes = FileBytes(Path("ROLL.TGA"));
  const int32_t total = lowest + scrolled;
  EXPECT_EQ(bytes.at(0), 24);
  EXPECT_EQ(bytes.at(17), 0x28);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[18]), 8), "Quillion");
  EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[28]), "Roll");
  EXPECT_EQ(Le32(bytes, 34), static_cast<uint32_t>(total));
  EXPECT_EQ(Le16(bytes, 14), static_cast<uint32_t>(total));
  EXPECT_EQ(Le32(bytes, 38), 0u);
  const Decoded roll = ParseTga(bytes);

  // What the editor showed scrolled to the bottom is the file from there on.
  for (int32_t y = 0; y < H() && y + scrolled < total; ++y) {
    for (int32_t x = 0; x < W(); ++x) ASSERT_EQ(roll.At(x, y + scrolled), bottom[y * W() + x]) << x << "," << y;
  }
  // The editor's first screen is the file's, and the text is back at the
  // roll's start.
  EXPECT_TRUE(std::equal(top.begin(), top.end(), roll.pixels.begin()));
  EXPECT_EQ(g_engine.state.rollOffset, 0);
  EXPECT_EQ(Row(0).baseline, firstBaseline);
}

TEST_F(ExportTest, ACrawlIsWrittenAsStripsAndKeepsItsPlace) {
  Key(PAGE_MAKE_CRAWL);
  Type("A crawl runs along the bottom of the picture, screen after screen of it, until the end");
  IdleUntilDone();
  const int32_t left = Row(0).left;
  ASSERT_LT(left, g_engine.state.leftMargin) << "the editor has moved the line";
  const std::vector<uint32_t> shown = Picture();
  const int32_t leftMargin = g_engine.state.leftMargin;

  ASSERT_EQ(Export(Path("CRAWL.TGA")), 0);
  EXPECT_EQ(Row(0).left, left);
  const std::vector<uint8_t> bytes = FileBytes(Path("CRAWL.TGA"));
  EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[28]), "Crawl");
  const uint32_t length = Le32(bytes, 38);
  const uint32_t total = Le32(bytes, 34);
  EXPECT_EQ(total % H(), 0u);
  const uint32_t strips = total / H();
  EXPECT_EQ(strips, (length + W() - 1) / W());
  EXPECT_GE(strips, 3u);
  const Decoded crawl = ParseTga(bytes);

  // Strip k shows the line from k screens in: column c of it is the text
  // that the editor, with the line at its own Left, shows at column e.
  int64_t compared = 0;
  for (uint32_t k = 0; k < strips; ++k) {
    for (int32_t c = 0; c < W(); ++c) {
      const int32_t e = c - (leftMargin - static_cast<int32_t>(k) * W()) + left;
      if (e < 0 || e >= W()) continue;
      for (int32_t y = 0; y < H(); ++y) {
        ASSERT_EQ(crawl.At(c, static_cast<int32_t>(k) * H() + y), shown[y * W() + e]) << k << ": " << c << "," << y;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, int64_t{W()} * H() / 4);
  // Every strip but the last, which may hold only the right margin's width,
  // carries text, however far it lies from the line's start.
  for (uint32_t k = 0; k + 1 < strips; ++k) {
    const auto first = crawl.pixels.begin() + static_cast<ptrdiff_t>(k) * W() * H();
    EXPECT_TRUE(std::any_of(first, first + W() * H(), [](uint32_t p) { return p >> 24 != 0; })) << "strip " << k;
  }
  EXPECT_EQ(Composed(), shown) << "the editor shows the line where it was";
}

// The host's "Exporting Graphic" notice (callback 20), seen beside the
// fixture's own handler.
std::vector<int32_t> g_notices;
CallbackTarget g_forward;
int32_t RecordNotice(void* context, int32_t code, int32_t value, void* data) {
  if (code == CB_EXPORT_PROGRESS) g_notices.push_back(value);
  return g_forward.handler(context, code, value, data);
}

TEST_F(ExportTest, LongExportsShowTheProgressNotice) {
  Type("Notice");
  g_forward = InstalledCallback();
  InstallCallback(RecordNotice, g_forward.context);
  const std::vector<int32_t> shownAndEnded = {1, 0};
  struct Case {
    const char* name;
    bool roll;
    bool notice;
  };
  for (const Case c : {Case{"STILL.TGA", false, false}, Case{"STILL.BMP", false, false}, Case{"CLIP.VM", false, true},
                       Case{"ROLL.TGA", true, true}, Case{"ROLL.PNG", true, true}, Case{"ROLL.BMP", true, false}}) {
    if (c.roll) Key(PAGE_MAKE_ROLL);
    g_notices.clear();
    EXPECT_EQ(Export(Path(c.name)), 0) << c.name;
    EXPECT_EQ(g_notices, c.notice ? shownAndEnded : std::vector<int32_t>{}) << c.name;
  }
  InstallCallback(g_forward.handler, g_forward.context);
}

TEST_F(ExportTest, ARollTallerThanTheHeaderFieldKeepsItsHeightInTheIdField) {
  const TgaRollHeader tall = MakeRollTargaHeader(false, 640, 70000, 0);
  EXPECT_EQ(tall.header.height.get(), 65535);
  EXPECT_EQ(tall.id.totalHeight.get(), 70000u);
  const TgaRollHeader fits = MakeRollTargaHeader(true, 720, 65535, 12345);
  EXPECT_EQ(fits.header.height.get(), 65535);
  EXPECT_EQ(fits.header.width.get(), 720);
  EXPECT_EQ(fits.id.crawlLength.get(), 12345u);
}

TEST_F(ExportTest, TheRollTargaWriterRefusesAStillPage) {
  Type("Still");
  const std::string path = Path("STILL.TGA");
  {
    const ExportGuard guard;
    const ExportSource source(true);
    EXPECT_EQ(WriteRollTarga(source, path.c_str()), -1);
  }
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(host_.errors[0], "Only Roll and Crawl Pages canbe saved in this file format.");
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ExportTest, AFailedWriteReportsAndKeepsThePreviousFile) {
  Type("First");
  struct Case {
    const char* name;
    FunctionCode code;
  };
  for (const Case c : {Case{"OLD.BMP", PAGE_EXPORT}, Case{"OLD.TGA", PAGE_EXPORT}, Case{"OLD.PNG", PAGE_EXPORT},
                       Case{"OLD.THM", PAGE_EXPORT_WRITE}}) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Export(Path(c.name), c.code), 0);
    const std::vector<uint8_t> before = FileBytes(Path(c.name));
    Type("!");
    host_.errors.clear();
    SetWriteFailureAfter(100, ENOSPC);
    const int16_t result = Export(Path(c.name), c.code);
    SetWriteFailureAfter(-1, 0);
    EXPECT_EQ(result, c.code == PAGE_EXPORT ? -1 : 0);
    ASSERT_EQ(host_.errors.size(), 1u);
    EXPECT_NE(host_.errors[0].find(Path(c.name)), std::string::npos) << host_.errors[0];
    EXPECT_EQ(FileBytes(Path(c.name)), before);
  }
  // Nothing but the exports is left in the directory.
  int32_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.path())) ++files;
  EXPECT_EQ(files, 4);
}

TEST_F(ExportTest, TheThumbnailIsTheBoxFilteredPage) {
  Status(ATTR_HEIGHT) = 120;
  Type("THM");
  Key(POS_CENTER_PAGE);
  const int32_t stops[3] = {100, 320, 500};
  UI_Command(SET_PUT_TABS, 3, const_cast<int32_t*>(stops));
  const std::vector<uint32_t> page = Composed();
  Key(SET_SHOW_TABS);
  ASSERT_NE(Composed(), page);
  ASSERT_EQ(Export(Path("NEWS.THM"), PAGE_EXPORT_WRITE), 0);
  const std::vector<uint8_t> b = FileBytes(Path("NEWS.THM"));
  ASSERT_EQ(b.size(), 9078u);
  EXPECT_EQ(Le32(b, 2), 9078u);
  EXPECT_EQ(Le32(b, 18), 63u);
  EXPECT_EQ(Le32(b, 22), 47u);
  EXPECT_EQ(Le32(b, 34), 9064u);

  // Each thumbnail pixel averages a box of the page (10 x 10 pixels of a
  // 640 x 480 raster). The resampler splits its 256 weight units over the
  // ten samples of a box unevenly (whole units, the rest on the last one)
  // and truncates its sums, so a box that a sharp letter edge crosses may be
  // off by up to a dozen levels; on average the two agree within one level.
  ASSERT_EQ(W() % 64, 0);
  ASSERT_EQ(H() % 48, 0);
  const int32_t bw = W() / 64, bh = H() / 48;
  int32_t worst = 0;
  int64_t total = 0;
  for (int32_t ty = 0; ty < 47; ++ty) {  // storage order: bottom row first
    const size_t row = 54 + static_cast<size_t>(ty) * 192;
    for (int32_t tx = 0; tx < 63; ++tx) {
      for (int32_t c = 0; c < 3; ++c) {
        int32_t sum = 0;
        for (int32_t y = 0; y < bh; ++y) {
          const int32_t fromTop = H() - 1 - (ty * bh + y);
          for (int32_t x = 0; x < bw; ++x) sum += page[fromTop * W() + tx * bw + x] >> (8 * c) & 0xFF;
        }
        const int32_t d = std::abs(sum / (bw * bh) - b[row + tx * 3 + c]);
        worst = std::max(worst, d);
        total += d;
      }
    }
    for (size_t pad = row + 189; pad < row + 192; ++pad) EXPECT_EQ(b[pad], 0) << "row " << ty;
  }
  EXPECT_LE(worst, 12);
  EXPECT_LE(total, 63 * 47 * 3) << "mean difference above one level";
  EXPECT_EQ(Status(ST_TABS_SHOWN), 1);
}

// ---------------------------------------------------------------------------
// VM clips: the coded rows or column pairs of the page, framed by the header,
// and the clip's entry in VM.INI beside the program settings.

class VmClipExportTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    const char* previous = std::getenv("QUILLION_SETTINGS");
    if (previous != nullptr) previousSettings_ = previous;
    hadSettings_ = previous != nullptr;
    ::setenv("QUILLION_SETTINGS", Path("QUILLION.INI").c_str(), 1);
  }
  void TearDown() override {
    if (hadSettings_) {
      ::setenv("QUILLION_SETTINGS", previousSettings_.c_str(), 1);
    } else {
      ::unsetenv("QUILLION_SETTINGS");
    }
    ExportTest::TearDown();
  }
  // The clip's header for its data as found in the file, and the data.
  static std::vector<uint8_t> Body(const std::vector<uint8_t>& clip, VmClipKind kind, int32_t width, int32_t height) {
    EXPECT_GT(clip.size(), 56u);
    const auto header = VmClipHeader(kind, width, height, clip.size() - 54);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), clip.begin()));
    return {clip.begin() + 54, clip.end()};
  }
  std::string Entry(const std::string& key) {
    IniFile ini;
    EXPECT_TRUE(ini.Load(Path("VM.INI")));
    return ini.GetText("PRN_CLIP_UPDATE", key, "?");
  }
  static void EndClip(std::vector<uint8_t>& coded) { coded.insert(coded.end(), kVmClipEndMark, kVmClipEndMark + 2); }

 private:
  std::string previousSettings_;
  bool hadSettings_ = false;
};

TEST_F(VmClipExportTest, AStillClipCodesThePageRowByRowAndIsEntered) {
  Status(ATTR_HEIGHT) = 60;
  Type("Clip gy");
  Key(POS_CENTER_PAGE);
  const std::vector<uint32_t> page = Composed();
  ASSERT_EQ(Export(Path("NEWS.VM")), 0);
  std::vector<uint8_t> expected;
  for (int32_t y = 0; y < H(); ++y) {
    AppendVmClipRow(reinterpret_cast<const uint8_t*>(&page[static_cast<size_t>(y) * W()]), W(), expected);
  }
  EndClip(expected);
  EXPECT_EQ(Body(FileBytes(Path("NEWS.VM")), VmClipKind::Still, W(), H()), expected);
  EXPECT_EQ(Entry("IMAGE0000"), Path("NEWS.VM") + ",0,7200,0,0");
  EXPECT_EQ(Entry("COUNT"), "1");
  // The next clip takes the next entry.
  ASSERT_EQ(Export(Path("MORE.VM")), 0);
  EXPECT_EQ(Entry("IMAGE0001"), Path("MORE.VM") + ",0,7200,0,0");
  EXPECT_EQ(Entry("COUNT"), "2");
  EXPECT_TRUE(host_.errors.empty());
}

// A roll's clip holds the rows of its whole height, as its Targa does; a
// crawl's the column pairs of its line, strip by strip of its Targa.
TEST_F(VmClipExportTest, RollAndCrawlClipsHoldWhatTheirTargasShow) {
  Key(PAGE_MAKE_ROLL);
  TypeRows(16);
  IdleUntilDone();
  ASSERT_EQ(Export(Path("ROLL.TGA")), 0);
  ASSERT_EQ(Export(Path("ROLL.VM")), 0);
  const Decoded roll = ParseTga(FileBytes(Path("ROLL.TGA")));
  ASSERT_GT(roll.height, H());
  std::vector<uint8_t> expected;
  for (int32_t y = 0; y < roll.height; ++y) {
    AppendVmClipRow(reinterpret_cast<const uint8_t*>(&roll.pixels[static_cast<size_t>(y) * W()]), W(), expected);
  }
  EndClip(expected);
  EXPECT_EQ(Body(FileBytes(Path("ROLL.VM")), VmClipKind::Roll, W(), roll.height), expected);
  const int32_t k = H() > 500 ? 6 : 5;
  EXPECT_EQ(Entry("IMAGE0000"), Path("ROLL.VM") + ",1," + std::to_string((roll.height + H()) * k) + ",0,0");

  Key(EDIT_NEW_PAGE);
  Key(PAGE_MAKE_CRAWL);
  Type("A crawl runs along the bottom of the picture, screen after screen");
  IdleUntilDone();
  ASSERT_EQ(Export(Path("CRAWL.TGA")), 0);
  ASSERT_EQ(Export(Path("CRAWL.VM")), 0);
  const Decoded crawl = ParseTga(FileBytes(Path("CRAWL.TGA")));
  const std::vector<uint8_t> clip = FileBytes(Path("CRAWL.VM"));
  const int32_t length = static_cast<int32_t>(Le32(clip, 18));  // the line's end, L
  const int32_t strips = crawl.height / H();
  ASSERT_GT(length, W());
  ASSERT_LE(length, strips * W());
  expected.clear();
  for (int32_t done = 0, strip = 0; done < length; done += W(), ++strip) {
    const auto* top = reinterpret_cast<const uint8_t*>(&crawl.pixels[static_cast<size_t>(strip) * H() * W()]);
    const int32_t columns = std::min(W(), length - done);
    for (int32_t x = 0; x < columns; x += 2) {
      AppendVmClipColumnPair(top + static_cast<ptrdiff_t>(x) * 4, ptrdiff_t{W()} * 4, H(), x + 1 < W(), expected);
    }
  }
  EndClip(expected);
  EXPECT_EQ(Body(clip, VmClipKind::Crawl, length, H()), expected);
  EXPECT_EQ(Entry("IMAGE0001"), Path("CRAWL.VM") + ",3," + std::to_string((length + W()) * k) + ",0,0");
  EXPECT_TRUE(host_.errors.empty());
}

TEST_F(VmClipExportTest, AClipThatCannotBeWrittenChangesNeitherItsFileNorVmIni) {
  Type("First");
  ASSERT_EQ(Export(Path("OLD.VM")), 0);
  const std::vector<uint8_t> clip = FileBytes(Path("OLD.VM"));
  const std::vector<uint8_t> ini = FileBytes(Path("VM.INI"));
  Type(" and more");
  SetWriteFailureAfter(100, ENOSPC);
  const int16_t result = Export(Path("OLD.VM"));
  SetWriteFailureAfter(-1, 0);
  EXPECT_EQ(result, -1);
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_NE(host_.errors[0].find(Path("OLD.VM")), std::string::npos) << host_.errors[0];
  EXPECT_EQ(FileBytes(Path("OLD.VM")), clip);
  EXPECT_EQ(FileBytes(Path("VM.INI")), ini);
}

}  // namespace
}  // namespace quillion
