// The composition call of the on-air engine: crawl strips laid out with
// their arithmetic and answers, cell images rendered without composing, and
// a roll page composed from its first row however far the editor scrolled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compose/compose.h"
#include "compose/compose_state.h"
#include "compose/compose_step.h"
#include "onair/air_fixture.h"
#include "onair/sequencer.h"
#include "page/cursor.h"
#include "page/text_buffer.h"
#include "render/frame_buffer.h"
#include "typeface/render_cache.h"

namespace quillion::testing {
namespace {

class ComposeStepTest : public AirTest {
 protected:
  // The crawl page in the editor, composed for air.
  void ComposeCrawl(const std::string& line) {
    EditPage({"CRAWL", kPageTypeCrawl, 10, 10, {line}});
    ComposeForAir();
  }

  static std::vector<uint32_t> DisplayPixels() {
    const DisplayPictureView view = ReadDisplayPicture();
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < view.height; ++y) {
      const uint32_t* row = view.topRow + static_cast<ptrdiff_t>(y) * view.rowPixels;
      pixels.insert(pixels.end(), row, row + view.width);
    }
    return pixels;
  }
};

TEST_F(ComposeStepTest, ACrawlShorterThanThePictureIsOneStripAndDoneAtOnce) {
  ComposeCrawl("AB");
  const CrawlLayout& crawl = Composition().crawl;
  EXPECT_TRUE(crawl.done);
  EXPECT_EQ(crawl.prepared, 1);
  EXPECT_EQ(crawl.drawn, kCrawlStripsDone);
  EXPECT_EQ(ComposeStep(ComposeMode::Crawl), ComposeResult::Done);
  EXPECT_FALSE(Blank(DisplayPixels()));
}

TEST_F(ComposeStepTest, ALongCrawlFillsTheLineStoreWithStripsEachAPictureWidthFurtherIn) {
  ComposeCrawl(std::string(400, 'W'));
  const CrawlLayout& crawl = Composition().crawl;
  const RowRecord& row = Row(0);
  const int32_t pitch = row.ascent + row.descent + 1;
  EXPECT_EQ(crawl.pitch, pitch);
  EXPECT_EQ(crawl.firstTop, row.baseline - row.ascent);
  EXPECT_FALSE(crawl.done);
  // Every strip whose last line stays within the 1024 lines, and no more.
  const int32_t fitting = 1 + (kScanlineCount - kAirHeight) / pitch;
  EXPECT_EQ(crawl.drawn, fitting);
  EXPECT_EQ(crawl.prepared, fitting);
  EXPECT_EQ(ComposeStep(ComposeMode::Crawl), ComposeResult::LineStoreFull);
  for (int32_t k = 1; k < fitting; ++k) EXPECT_EQ(CrawlStripTop(k), (k - 1) * pitch + kAirHeight) << k;

  // Strip k holds the line from k picture widths in: the pixels that the
  // line in place drew past the picture's right edge, in its 1024-pixel
  // scanlines.
  FrameBuffer& fb = Composition().frame;
  int32_t inked = 0;
  for (int32_t k = 1; (k + 1) * kAirWidth <= kLinePixels; ++k) {
    for (int32_t l = 0; l < pitch; ++l) {
      const int32_t inPlace = crawl.firstTop + l, inStrip = CrawlStripTop(k) + l;
      for (int32_t x = 0; x < kAirWidth; ++x) {
        const PickedPixel a = PixelAt(fb, k * kAirWidth + x, inPlace);
        const PickedPixel b = PixelAt(fb, x, inStrip);
        ASSERT_TRUE(a.red == b.red && a.green == b.green && a.blue == b.blue && a.key == b.key)
            << "strip " << k << " line " << l << " x " << x;
        inked += b.key != 0;
      }
    }
  }
  EXPECT_GT(inked, 0);
}

TEST_F(ComposeStepTest, CellImagesModeRendersTheImagesAndLeavesTheScanlinesToWholePageMode) {
  EditPage({"ROWS", 0, 30, 30, {"AB", "CD"}});
  ResetComposition();
  RedrawEverything();
  EXPECT_EQ(ComposeUntilSettled(ComposeMode::CellImagesOnly), ComposeResult::Done);
  int32_t cells = 0;
  for (int32_t r = 0; r < 2; ++r) {
    for (int32_t col = 0; col < 2; ++col) {
      const CharCell* cell = CellAt(r, col);
      ASSERT_NE(cell, nullptr);
      EXPECT_NE(CachedBlock(Typefaces().cache, cell->cacheKey, 0), nullptr) << r << "," << col;
      ++cells;
    }
  }
  EXPECT_EQ(cells, 4);
  // Nothing is composed yet: no scanline of the raster has a LineBuffer.
  FrameBuffer& fb = Composition().frame;
  for (int32_t y = 0; y < kAirHeight; ++y) EXPECT_EQ(fb.map[static_cast<size_t>(y)] & kLineNumberMask, 0u) << y;
  EXPECT_FALSE(FirstScreenComposed());
  EXPECT_EQ(ComposeUntilSettled(ComposeMode::WholePage), ComposeResult::Done);
  EXPECT_TRUE(FirstScreenComposed());
}

TEST_F(ComposeStepTest, ARollScrolledInTheEditorGoesOnAirFromItsFirstRow) {
  const AirPage roll{"TALL", kPageTypeRoll, 10, 10, {"AB", "CD", "EF", "GH", "IJ", "KL"}};
  WritePage(roll);
  // The page as preparing reads it: from its file, from its first row.
  std::string name = roll.name;
  std::strcpy(host_.tables().cueName.data(), name.c_str());
  ASSERT_EQ(SignedResult(UI_Command(AIR_TAKE_NAMED, 1, nullptr)), 0);
  const std::vector<uint32_t> firstScreen = DisplayPixels();
  ASSERT_FALSE(Blank(firstScreen));

  // Typed again, the editor has scrolled the roll to its last row.
  EditPage(roll);
  ASSERT_GT(Shared().rollOffset, 0);
  (void)UI_Command(AIR_ENTER, 0, nullptr);
  EXPECT_EQ(Shared().rollOffset, 0);
  EXPECT_EQ(DisplayPixels(), firstScreen);
  (void)UI_Command(AIR_LEAVE, 0, nullptr);
}

}  // namespace
}  // namespace quillion::testing
