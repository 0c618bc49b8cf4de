// The engine's display picture as the hosts see it: the raster's size and no
// pixels before start-up; after it, the composed page with its rows stored
// bottom-up, and every change handed over once.
#include "host/display_picture.h"

#include <gtest/gtest.h>

#include "support/test_host.h"

namespace quillion {
namespace {

class DisplayPictureTest : public testing::EngineTest {
 protected:
  // Idle passes until the engine has nothing left to draw.
  static void IdleUntilDrawn() {
    for (int i = 0; i < 100000 && EngineHasIdleWork(); ++i) UI_Command(SYS_IDLE, 0, nullptr);
  }
};

TEST_F(DisplayPictureTest, BeforeStartUpItHasTheRastersSizeAndNoPixels) {
  DisplayPicture& picture = EngineDisplayPicture();
  EXPECT_EQ(picture.Width(), 640);
  EXPECT_EQ(picture.Height(), 480);
  EXPECT_EQ(picture.Pixels(), nullptr);
  int32_t first = 0, last = -1;
  EXPECT_FALSE(picture.TakeChanged(first, last));
}

TEST_F(DisplayPictureTest, AfterStartUpItShowsThePageAndHandsOverEachChangeOnce) {
  settings.SetInt("RESOLUTION", "HORIZONTAL", 320);
  settings.SetInt("RESOLUTION", "VERTICAL", 240);
  ASSERT_GE(Start(), 0);
  DisplayPicture& picture = EngineDisplayPicture();
  ASSERT_EQ(picture.Width(), 320);
  ASSERT_EQ(picture.Height(), 240);
  ASSERT_NE(picture.Pixels(), nullptr);
  EXPECT_EQ(picture.RowPixels(), -320);
  IdleUntilDrawn();
  int32_t first = 0, last = -1;
  (void)picture.TakeChanged(first, last);
  EXPECT_FALSE(picture.TakeChanged(first, last));

  UI_Command(KEY_CHAR, 'H', nullptr);
  IdleUntilDrawn();
  ASSERT_TRUE(picture.TakeChanged(first, last));
  EXPECT_LE(0, first);
  EXPECT_LE(first, last);
  EXPECT_LT(last, 240);
  EXPECT_FALSE(picture.TakeChanged(first, last));
  // Every row from the top down lies inside the picture: with the rows
  // walked the wrong way the sanitizers stop the read past its end.
  uint32_t seen = 0;
  for (int32_t y = 0; y < picture.Height(); ++y) {
    for (int32_t x = 0; x < picture.Width(); ++x) seen |= PictureAt(picture, x, y);
  }
  (void)seen;
}

}  // namespace
}  // namespace quillion
