// Logos: IMG_ADD_LOGO on a started engine, the logo cells as they are
// composed, their slots through deletion and undo, and pages that carry them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bmp_builder.h"
#include "page/positioning.h"
#include "page/undo_buffer.h"
#include "render/compose_fixture.h"
#include "render/picture_block.h"
#include "render/rasteriser.h"
#include "support/test_host.h"

namespace quillion::testing {
namespace {

constexpr uint32_t kLogoColour = 0xC8285A;  // red 200, green 40, blue 90

struct Box {
  int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
  int32_t width() const { return right < 0 ? 0 : right - left + 1; }
  int32_t height() const { return bottom < 0 ? 0 : bottom - top + 1; }
};

class LogoTest : public ComposeTest {
 protected:
  void SetUp() override {
    ComposeTest::SetUp();
    // Room above the first row for the tallest logo.
    g_engine.state.topMargin = 200;
    LayoutRows(0, -1);
    IdleUntilDone();
    blank_ = Picture();
  }

  // A BMP of one opaque colour; its path.
  std::string WriteLogo(const std::string& name, int32_t width, int32_t height, uint32_t colour = kLogoColour) {
    BmpSpec layout;
    layout.width = width;
    layout.height = height;
    layout.pixel = [colour](int32_t, int32_t) { return colour; };
    const std::vector<uint8_t> bytes = BuildBmp(layout);
    const std::string path = (scratch_.path() / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }
  int32_t AddLogo(const std::string& path) {
    std::string copy = path;
    return SignedResult(UI_Command(IMG_ADD_LOGO, 0, copy.data()));
  }
  int32_t Command(FunctionCode code, const std::string& text) {
    std::string copy = text;
    return SignedResult(UI_Command(code, 0, copy.data()));
  }

  // Where the composed picture differs from the empty page's.
  Box DrawnBox() {
    IdleUntilDone();
    const std::vector<uint32_t> now = Picture();
    const int32_t width = EngineDisplayPicture().Width();
    Box box;
    for (size_t i = 0; i < now.size(); ++i) {
      if (now[i] == blank_[i]) continue;
      const int32_t x = static_cast<int32_t>(i) % width;
      const int32_t y = static_cast<int32_t>(i) / width;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
    return box;
  }
  static const CharCell& Cell(int32_t col) {
    const CharCell* cell = CellAt(0, col);
    EXPECT_NE(cell, nullptr);
    return *cell;
  }
  bool HasError(const std::string& text) const {
    return std::find(host_.errors.begin(), host_.errors.end(), text) != host_.errors.end();
  }

  ScratchDirectory scratch_;
  std::vector<uint32_t> blank_;
};

// The drawn size follows the cell's Height and Width and never exceeds the
// picture; the row is measured at that size before the first draw, so its
// layout stays as it was.
TEST_F(LogoTest, LogoIsDrawnAtTheCellsSizeAndMeasuredAtItBeforehand) {
  const std::string logo = WriteLogo("STATION.BMP", 200, 100);
  const struct {
    int16_t height, width;
    int32_t drawnWidth, drawnHeight;
  } cases[] = {{50, 100, 100, 50}, {50, 200, 200, 50}, {150, 100, 200, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "height " << c.height << " width " << c.width);
    EXPECT_EQ(Key(EDIT_DELETE_ROW), 0);
    MoveTo(0, 0);
    Status(ATTR_HEIGHT) = c.height;
    ASSERT_EQ(AddLogo(logo), 11);
    CharCell& cell = *AllocatedCell(0, 0);
    cell.width = static_cast<uint16_t>(c.width);  // what ATTR_APPLY would give it
    ASSERT_EQ(cell.cacheKey, 0);
    int32_t dy = 0;
    EXPECT_EQ(Advance(Typefaces(), RenderBuffers(), cell, 0, dy), c.drawnWidth);
    RowExtents before;
    CellExtents(Typefaces(), RenderBuffers(), cell, before);
    EXPECT_EQ(before.ascent, c.drawnHeight);
    EXPECT_EQ(before.descent, 0);

    const Box box = DrawnBox();
    EXPECT_EQ(box.width(), c.drawnWidth);
    EXPECT_EQ(box.height(), c.drawnHeight);
    EXPECT_EQ(PictureAt(box.left, box.top) & 0xFFFFFF, kLogoColour);
    EXPECT_EQ(box.bottom + 1, Row(0).baseline) << "a logo stands on the baseline";

    ASSERT_NE(cell.cacheKey, 0);
    EXPECT_EQ(Advance(Typefaces(), RenderBuffers(), cell, 0, dy), c.drawnWidth);
    RowExtents after;
    CellExtents(Typefaces(), RenderBuffers(), cell, after);
    EXPECT_EQ(after.ascent, before.ascent);
    EXPECT_EQ(after.inkAbove, before.inkAbove);
  }
}

TEST_F(LogoTest, LogoCellAndSlotTakeThePictureAndTheStatusShowsIt) {
  Status(ATTR_HEIGHT) = 60;
  ASSERT_EQ(AddLogo(WriteLogo("STATION.LOGO.BMP", 200, 100)), 11);
  const CharCell& cell = Cell(0);
  EXPECT_EQ(cell.typeface, 11);
  EXPECT_EQ(cell.code, 255);
  EXPECT_EQ(cell.width, 100);
  EXPECT_EQ(cell.height, 60);
  const TypefaceSlot& slot = Typefaces().slots[10];
  EXPECT_EQ(std::string(slot.name), "STATION");
  EXPECT_EQ(std::string(slot.path), (scratch_.path() / "STATION.LOGO.BMP").string());
  // The logo keeps its own size: 200 x 100 pixels of 3 bytes, not a frame.
  EXPECT_LT(slot.size * 2, 100 * (200 * 3 + 5) + 80);
  EXPECT_EQ(PictureBlockSize(SlotBytes(slot)).width, 200);

  IdleUntilDone();
  EXPECT_EQ(host_.tables().status[ST_PICTURE_SIZE_1].value, 100);
  EXPECT_EQ(host_.tables().status[ST_PICTURE_SIZE_2].value, 200);
  EXPECT_STREQ(host_.tables().status[ST_PICTURE_NAME].text, "STATION");
}

TEST_F(LogoTest, FifthLogoIsRefusedAndADeletedOnesSlotIsTakenAgain) {
  const std::string logo = WriteLogo("A.BMP", 20, 10);
  for (int32_t n = 0; n < 4; ++n) {
    MoveTo(0, n);
    ASSERT_EQ(AddLogo(logo), 11 + n);
  }
  std::vector<CharCell> cells;
  for (int32_t col = 0; col < 4; ++col) cells.push_back(Cell(col));
  const std::byte* freePointer = Typefaces().freePointer;
  MoveTo(0, 4);
  EXPECT_EQ(AddLogo(logo), -1);
  EXPECT_TRUE(HasError("Too Many Logos on the page"));
  EXPECT_TRUE(CellAt(0, 4) == nullptr || IsEmptyCell(*CellAt(0, 4)));
  for (int32_t col = 0; col < 4; ++col) {
    EXPECT_EQ(std::memcmp(&Cell(col), &cells[static_cast<size_t>(col)], sizeof(CharCell)), 0) << col;
  }
  EXPECT_EQ(Typefaces().freePointer, freePointer);

  MoveTo(0, 2);  // after the logo of slot 12
  Key(KEY_BACKSPACE);
  MoveTo(0, 0);
  EXPECT_EQ(AddLogo(WriteLogo("B.BMP", 30, 10)), 12);
  EXPECT_EQ(std::string(Typefaces().slots[11].name), "B");
}

// Texture n of a colour is the picture of typeface 10 + n: a slot a colour
// names is in use though no cell shows it as a logo.
TEST_F(LogoTest, ASlotAColourNamesAsItsTextureIsNotTaken) {
  const std::string logo = WriteLogo("A.BMP", 20, 10);
  ASSERT_EQ(AddLogo(logo), 11);
  MoveTo(0, 1);
  ASSERT_EQ(AddLogo(logo), 12);
  MoveTo(0, 2);
  Key(KEY_BACKSPACE);  // no cell shows picture 12 now
  AllocatedCell(0, 0)->edge1Bottom.texture = 2;
  MoveTo(0, 1);
  EXPECT_EQ(AddLogo(logo), 13);
  EXPECT_NE(Typefaces().slots[11].data, nullptr);
  AllocatedCell(0, 0)->edge1Bottom.texture = 0;
  // A texture the current colours or a preset style name is kept as well.
  g_engine.state.currentColours[3].texture = 2;
  MoveTo(0, 2);
  EXPECT_EQ(AddLogo(logo), 14);
  EXPECT_NE(Typefaces().slots[11].data, nullptr);
  g_engine.state.currentColours[3].texture = 0;
  AllocatedCell(0, 2)->edge1Bottom.texture = 0;  // the new logo took the current colours
  PageAttributes().presets[60].shadow2Top.texture = 2;
  MoveTo(0, 3);
  EXPECT_EQ(AddLogo(logo), -1);
  PageAttributes().presets[60].shadow2Top.texture = 0;
  EXPECT_EQ(AddLogo(logo), 12);
}

TEST_F(LogoTest, DeletingOneOfTwoCopiesKeepsTheOtherDrawn) {
  Status(ATTR_HEIGHT) = 40;
  ASSERT_EQ(AddLogo(WriteLogo("A.BMP", 40, 40)), 11);
  CharCell copy = Cell(0);
  copy.cacheKey = 0;
  *CellForWrite(0, 1) = copy;
  MarkRowChanged(0, 1);
  EXPECT_EQ(DrawnBox().width(), 80);

  MoveTo(0, 1);
  Key(KEY_BACKSPACE);
  const Box box = DrawnBox();
  EXPECT_EQ(box.width(), 40);
  EXPECT_EQ(box.height(), 40);
}

TEST_F(LogoTest, UndoingALogosDeletionDrawsItAgain) {
  Status(ATTR_HEIGHT) = 30;
  ASSERT_EQ(AddLogo(WriteLogo("A.BMP", 60, 30)), 11);
  const Box drawn = DrawnBox();
  ASSERT_EQ(drawn.width(), 60);
  MoveTo(0, 1);
  Key(KEY_BACKSPACE);
  EXPECT_EQ(DrawnBox().width(), 0);
  Key(CLIP_UNDO);
  const Box again = DrawnBox();
  EXPECT_EQ(again.width(), 60);
  EXPECT_EQ(again.height(), 30);
  EXPECT_EQ(again.left, drawn.left);
  // And undoing the logo's insertion takes it away.
  Key(CLIP_UNDO);
  EXPECT_EQ(DrawnBox().width(), 0);
}

TEST_F(LogoTest, UnreadableLogoIsReportedAndPlacesNothing) {
  scratch_.Write("BROKEN.BMP", "BM not really a picture");
  const std::string cases[] = {(scratch_.path() / "MISSING.BMP").string(), (scratch_.path() / "BROKEN.BMP").string()};
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    host_.errors.clear();
    EXPECT_EQ(AddLogo(path), 0);
    EXPECT_TRUE(HasError("Can not read logo image\n" + path));
    EXPECT_TRUE(CellAt(0, 0) == nullptr || IsEmptyCell(*CellAt(0, 0)));
    EXPECT_EQ(Typefaces().slots[10].data, nullptr);
  }
}

TEST_F(LogoTest, LogoWithoutACellForItReleasesItsSlot) {
  const std::string logo = WriteLogo("A.BMP", 20, 10);
  // Every block of the cell store holds text of rows 1 and on; none is left
  // for row 300.
  bool taken = true;
  for (int32_t row = 1; row < kRowCount && taken; ++row) {
    for (int32_t col = 0; col < kRowColumns && taken; ++col) {
      CharCell* cell = CellForWrite(row, col);
      taken = cell != nullptr;
      if (taken) cell->code = 'a';
    }
  }
  const std::byte* freePointer = Typefaces().freePointer;
  const bool hadSteps = PageUndo().HasSteps();
  MoveTo(300, 0);
  EXPECT_EQ(AddLogo(logo), 0);
  EXPECT_TRUE(HasError("TEXT BUFFER FULL"));
  EXPECT_EQ(Typefaces().slots[10].data, nullptr);
  EXPECT_EQ(Typefaces().freePointer, freePointer);
  EXPECT_EQ(PageUndo().HasSteps(), hadSteps);
}

TEST_F(LogoTest, PageWithTwoLogosRoundTripsByteForByteWithoutTheirFiles) {
  Status(ATTR_HEIGHT) = 50;
  const std::string a = WriteLogo("A.BMP", 50, 25);
  const std::string b = WriteLogo("B.BMP", 31, 17, 0x3080F0);  // an odd byte count
  ASSERT_EQ(AddLogo(a), 11);
  MoveTo(0, 1);
  ASSERT_EQ(AddLogo(b), 12);
  const Box drawn = DrawnBox();
  const std::vector<uint32_t> picture = Picture();
  const std::string first = (scratch_.path() / "FIRST.PAG").string();
  ASSERT_EQ(Command(PAGE_SAVE, first), 0);
  std::filesystem::remove(a);
  std::filesystem::remove(b);

  ASSERT_EQ(Command(PAGE_OPEN, first), 0);
  EXPECT_EQ(std::string(Typefaces().slots[10].name), "A");
  EXPECT_EQ(std::string(Typefaces().slots[11].name), "B");
  EXPECT_EQ(DrawnBox().width(), drawn.width());
  EXPECT_EQ(Picture(), picture);
  const std::string second = (scratch_.path() / "SECOND.PAG").string();
  ASSERT_EQ(Command(PAGE_SAVE, second), 0);
  EXPECT_EQ(scratch_.File("SECOND.PAG"), scratch_.File("FIRST.PAG"));
  EXPECT_TRUE(host_.errors.empty()) << host_.errors.front();
}

// The picture status names the logo of the page read, even when the page
// before had another picture under the cursor in the same slot.
TEST_F(LogoTest, OpeningAPageShowsItsOwnLogoUnderTheCursor) {
  Status(ATTR_HEIGHT) = 50;
  ASSERT_EQ(AddLogo(WriteLogo("EAGLE.BMP", 40, 20)), 11);
  const std::string eagle = (scratch_.path() / "EAGLE.PAG").string();
  ASSERT_EQ(Command(PAGE_SAVE, eagle), 0);
  ASSERT_EQ(Key(EDIT_NEW_PAGE), 0);
  ASSERT_EQ(AddLogo(WriteLogo("HAWK.BMP", 30, 20)), 11);
  IdleUntilDone();
  EXPECT_STREQ(host_.tables().status[ST_PICTURE_NAME].text, "HAWK");

  ASSERT_EQ(Command(PAGE_OPEN, eagle), 0);
  IdleUntilDone();
  EXPECT_EQ(Shared().cursorCol, 0);
  EXPECT_STREQ(host_.tables().status[ST_PICTURE_NAME].text, "EAGLE");
  EXPECT_EQ(host_.tables().status[ST_PICTURE_SIZE_2].value, 40);
}

}  // namespace
}  // namespace quillion::testing
