// The page's background picture through the engine, as the shell drives it:
// loading shows the picture centred under the text, on scanlines with and
// without text; a load that fails keeps what the page showed; undo, page
// reads and new pages bring back or remove it; and scanlines moved over it
// are composed again.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "images/bmp_builder.h"
#include "images/gif_builder.h"
#include "images/picture_test_support.h"
#include "render/background_picture.h"
#include "render/compose_fixture.h"

namespace quillion {
namespace {

using testing::BmpSpec;
using testing::BuildBmp;
using testing::TempDirectory;

// 0xAARRGGBB as the display picture holds it.
constexpr uint32_t kRed = 0xFFC01010;
constexpr uint32_t kBlue = 0xFF1020C0;

// The row colour of a picture whose every row differs (for moves).
uint32_t Stripe(int32_t y) { return 0xFF000000 | static_cast<uint32_t>(y * 2 % 256) << 16 | 0x40u << 8 | 0x80u; }

class BackgroundTest : public testing::ComposeTest {
 protected:
  // A 24-bit BMP of width x height whose pixel (x, y) is colour(x, y) (0xRRGGBB).
  std::string Bmp(const std::string& name, int32_t width, int32_t height,
                  std::function<uint32_t(int32_t, int32_t)> colour) {
    BmpSpec layout;
    layout.width = width;
    layout.height = height;
    layout.pixel = [colour](int32_t x, int32_t y) { return colour(x, y) & 0xFFFFFF; };
    return dir_.Write(name, BuildBmp(layout));
  }
  std::string Solid(const std::string& name, uint32_t colour) {
    return Bmp(name, 200, 100, [colour](int32_t, int32_t) { return colour; });
  }

  int16_t Load(const std::string& path, int32_t value = 0) {
    const int16_t result = SignedResult(UI_Command(IMG_LOAD_BACKGROUND, value, const_cast<char*>(path.c_str())));
    IdleUntilDone();
    return result;
  }
  int16_t Run(FunctionCode code, const std::string& path = "") {
    const int16_t result = SignedResult(UI_Command(code, 0, path.empty() ? nullptr : const_cast<char*>(path.c_str())));
    IdleUntilDone();
    return result;
  }
  std::string Entry(int32_t entry) const { return StatusText(entry); }

  // The centre of the raster, where a 200 x 100 picture lies from (220, 190) on.
  static uint32_t Centre() { return PictureAt(320, 240); }

  TempDirectory dir_{"background"};
};

TEST_F(BackgroundTest, ALoadedPictureLiesCentredUnderTheText) {
  Status(ATTR_HEIGHT) = 60;
  Key(SET_DEFAULT_MARGINS);
  Type("MID");
  Key(POS_CENTER_PAGE);
  IdleUntilDone();
  const std::vector<uint32_t> text = Picture();
  // Left half red, right half blue, so that a picture shifted or mirrored shows.
  const std::string path =
      Bmp("HALVES.BMP", 200, 100, [](int32_t x, int32_t) { return x < 100 ? 0xC01010u : 0x1020C0u; });
  ASSERT_EQ(Load(path), 0);
  EXPECT_EQ(Entry(ST_BACKGROUND_FILE), path);

  const std::vector<uint32_t> shown = Picture();
  const int32_t w = g_engine.state.rasterWidth, h = g_engine.state.rasterHeight;
  int32_t underText = 0, picture = 0;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y * w + x);
      const bool inside = x >= 220 && x < 420 && y >= 190 && y < 290;
      const uint32_t background = !inside ? 0u : x < 320 ? kRed : kBlue;
      if (text[i] == 0) {
        ASSERT_EQ(shown[i], background) << "x " << x << " y " << y;
        picture += inside;
      } else if (text[i] == 0xFFFFFFFF) {
        // The faces are opaque white: they cover the picture.
        EXPECT_EQ(shown[i], text[i]) << "x " << x << " y " << y;
        underText += inside;
      }
    }
  }
  EXPECT_GT(underText, 500) << "the text crosses the picture";
  EXPECT_GT(picture, 10000);

  // The colour probe reads the same, also on a scanline no text crosses.
  for (const auto& [x, y] : {std::pair{221, 191}, std::pair{419, 288}}) {
    struct {
      int32_t x, y;
      uint8_t rgbk[4];
    } probe{x, y, {}};
    UI_Command(SYS_PICK_COLOR, 0, &probe);
    const uint32_t at = PictureAt(x, y);
    EXPECT_EQ(probe.rgbk[0], (at >> 16) & 0xFF);
    EXPECT_EQ(probe.rgbk[1], (at >> 8) & 0xFF);
    EXPECT_EQ(probe.rgbk[2], at & 0xFF);
    EXPECT_EQ(probe.rgbk[3], 255);
  }
}

TEST_F(BackgroundTest, UndoBringsBackThePictureShownBefore) {
  const std::string a = Solid("A.BMP", 0xC01010), b = Solid("B.BMP", 0x1020C0);
  ASSERT_EQ(Load(a), 0);
  ASSERT_EQ(Load(b), 0);
  EXPECT_EQ(Centre(), kBlue);
  EXPECT_EQ(Entry(ST_BACKGROUND_FILE), b);
  Run(CLIP_UNDO);
  EXPECT_EQ(Centre(), kRed);
  EXPECT_EQ(Entry(ST_BACKGROUND_FILE), a);
  Run(CLIP_UNDO);
  EXPECT_EQ(Centre(), 0u);
  EXPECT_EQ(Entry(ST_BACKGROUND_FILE), "");
  // Undoing a removal brings the picture back too.
  ASSERT_EQ(Load(a), 0);
  Run(IMG_REMOVE_BACKGROUND);
  EXPECT_EQ(Centre(), 0u);
  EXPECT_EQ(Entry(ST_BACKGROUND_FILE), "");
  Run(CLIP_UNDO);
  EXPECT_EQ(Centre(), kRed);
  EXPECT_EQ(Entry(ST_BACKGROUND_FILE), a);
  EXPECT_TRUE(host_.errors.empty());
  // A picture that has gone since cannot come back: the one shown keeps
  // its name.
  ASSERT_EQ(Load(b), 0);
  std::filesystem::remove(a);
  Run(CLIP_UNDO);
  EXPECT_EQ(Centre(), kBlue);
  EXPECT_EQ(Entry(ST_BACKGROUND_FILE), b);
  ASSERT_EQ(host_.errors.size(), 1u);
}

TEST_F(BackgroundTest, AFailedLoadKeepsThePictureAndTheNameShownBefore) {
  const std::string a = Solid("A.BMP", 0xC01010);
  BmpSpec large;
  large.width = 200;
  large.height = 100;
  std::vector<uint8_t> cut = BuildBmp(large);
  cut.resize(cut.size() / 2);
  BmpSpec twoBit;
  twoBit.bits = 2;
  twoBit.palette.assign(4, {1, 2, 3, 0});
  const struct {
    std::string path;
    const char* message;
  } cases[] = {
      {dir_.path() + "/MISSING.BMP", "Can not read background image\n"},
      {dir_.Write("CUT.BMP", cut), "Can not read background image\n"},
      {dir_.Write("NOEXT", BuildBmp(BmpSpec{})), "Can not read background image\n"},
      {dir_.Write("TWOBIT.BMP", BuildBmp(twoBit)), "Can't scale background image\n"},
  };
  ASSERT_EQ(Load(a), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    host_.errors.clear();
    ASSERT_EQ(Load(c.path, 0), 0);
    EXPECT_EQ(host_.errors, std::vector<std::string>{c.message + c.path});
    EXPECT_EQ(Centre(), kRed);
    EXPECT_EQ(Entry(ST_BACKGROUND_FILE), a);
  }
  // A path longer than a message holds is cut at 200 characters.
  host_.errors.clear();
  const std::string longPath = dir_.path() + "/" + std::string(230, 'x') + ".BMP";
  ASSERT_EQ(Load(longPath), 0);
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(host_.errors[0], "Can not read background image\n" + longPath.substr(0, 200));
  // Without a picture before, a failed load shows none.
  Run(IMG_REMOVE_BACKGROUND);
  Load(cases[0].path);
  EXPECT_EQ(Centre(), 0u);
  EXPECT_EQ(Entry(ST_BACKGROUND_FILE), "");
}

TEST_F(BackgroundTest, TheCommandAlwaysPlacesWithCodeZero) {
  const std::string a = Solid("A.BMP", 0xC01010);
  for (int32_t value : {0, 1, 5, 255, -1, 0x7FFF}) {
    SCOPED_TRACE(value);
    Status(ST_BACKGROUND_OPTION) = 7;
    ASSERT_EQ(Load(a, value), 0);
    EXPECT_EQ(StatusValue(ST_BACKGROUND_OPTION), 0);
    EXPECT_EQ(Backgrounds().picture().placement, 0);
    EXPECT_EQ(Centre(), kRed);
  }
}

TEST_F(BackgroundTest, PagesAndNewPagesRemoveTheBackground) {
  const std::string a = Solid("A.BMP", 0xC01010), b = Solid("B.BMP", 0x1020C0);
  Type("plain");
  const std::string plain = dir_.path() + "/PLAIN.PAG";
  ASSERT_EQ(Run(PAGE_SAVE, plain), 0);
  ASSERT_EQ(Load(b), 0);
  const std::string withB = dir_.path() + "/WITHB.PAG";
  ASSERT_EQ(Run(PAGE_SAVE, withB), 0);

  // A page without a background shows none, whatever was shown before.
  ASSERT_EQ(Load(a), 0);
  ASSERT_EQ(Run(PAGE_OPEN, plain), 0);
  EXPECT_EQ(Centre(), 0u);
  EXPECT_EQ(Entry(ST_BACKGROUND_FILE), "");
  // A page with one shows its own.
  ASSERT_EQ(Load(a), 0);
  ASSERT_EQ(Run(PAGE_OPEN, withB), 0);
  EXPECT_EQ(Centre(), kBlue);
  EXPECT_EQ(Entry(ST_BACKGROUND_FILE), b);
  // A new page shows none.
  Run(EDIT_NEW_PAGE);
  EXPECT_EQ(Centre(), 0u);
  EXPECT_EQ(Entry(ST_BACKGROUND_FILE), "");

  // A page whose picture has gone still opens, says which picture is
  // missing, shows none and keeps the name to save again.
  std::filesystem::remove(b);
  ASSERT_EQ(Load(a), 0);
  host_.errors.clear();
  ASSERT_EQ(Run(PAGE_OPEN, withB), 0);
  EXPECT_EQ(host_.errors, std::vector<std::string>{"Can not read background image\n" + b});
  EXPECT_EQ(Centre(), 0u);
  EXPECT_EQ(Entry(ST_BACKGROUND_FILE), b);
  EXPECT_NE(Row(0).blocks[0], 0) << "the page's text was read";
}

// Inserting a row and centring the page move the LineBuffers of the rows
// below without composing them; over a picture whose every row differs, the
// moved scanlines must show the picture's rows of where they are now, as a
// redraw from scratch does.
TEST_F(BackgroundTest, RowsMovedOverThePictureAreComposedAgain) {
  const std::string stripes = Bmp("STRIPES.BMP", 640, 480, [](int32_t, int32_t y) { return Stripe(y); });
  const struct {
    const char* name;
    std::function<void()> move;
  } moves[] = {
      {"insert a row",
       [&] {
         MoveTo(1, 0);
         Key(EDIT_INSERT_ROW);
       }},
      {"centre the page", [&] { Key(POS_CENTER_PAGE_VERTICAL); }},
  };
  for (const auto& m : moves) {
    SCOPED_TRACE(m.name);
    Run(EDIT_NEW_PAGE);
    ASSERT_EQ(Load(stripes), 0);
    Key(SET_DEFAULT_MARGINS);
    Type("Top");
    Key(KEY_ENTER);
    Type("Below");
    IdleUntilDone();
    const int32_t y = Row(1).baseline - 20;
    const uint32_t buffer = g_engine.compose.frame.map[static_cast<size_t>(y)] & kLineNumberMask;
    ASSERT_NE(buffer, 0u);
    const int32_t before = Row(1).baseline;
    m.move();
    const int32_t moved = (Row(1).baseline != before ? Row(1).baseline : Row(2).baseline) - before;
    ASSERT_NE(moved, 0);
    EXPECT_EQ(g_engine.compose.frame.map[static_cast<size_t>(y + moved)] & kLineNumberMask, buffer);
    IdleUntilDone();
    const std::vector<uint32_t> idled = Picture();
    UI_Command(SYS_REDRAW, 0, nullptr);
    IdleUntilDone();
    EXPECT_EQ(Picture(), idled) << testing::DiffLines(Picture(), idled, 640);
    // Left of the text, every scanline shows its own stripe.
    for (int32_t line = 0; line < 480; ++line) ASSERT_EQ(PictureAt(2, line), Stripe(line)) << line;
  }
}

// The margins around a picture smaller than the page: a GIF's take its
// screen's background colour, the other formats' let the video through.
TEST_F(BackgroundTest, MarginsAreTheGifBackgroundOrTransparent) {
  testing::GifSpec gif;
  gif.width = 40;
  gif.height = 20;
  gif.globalTable = {{10, 200, 30}, {250, 250, 250}};
  gif.background = 0;
  gif.images = {testing::GifPatternImage(0, 0, 40, 20, 2)};
  const struct {
    std::string path;
    uint32_t margin;
  } cases[] = {
      {dir_.Write("SMALL.GIF", testing::BuildGif(gif)), 0xFF0AC81E},
      {Bmp("SMALL.BMP", 40, 20, [](int32_t, int32_t) { return 0xC01010u; }), 0u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ASSERT_EQ(Load(c.path), 0);
    EXPECT_EQ(PictureAt(5, 5), c.margin);
    EXPECT_EQ(PictureAt(630, 470), c.margin);
    EXPECT_EQ(Centre() >> 24, 0xFFu) << "the picture itself is opaque";
  }
}

}  // namespace
}  // namespace quillion
