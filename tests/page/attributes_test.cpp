// Group 4: scopes, apply, grab, step, mouse scaling, preset styles and the
// palette.
#include <gtest/gtest.h>

#include "edit_fixture.h"
#include "page/attributes.h"
#include "page/field_bindings.h"

namespace quillion::testing {
namespace {

class AttributesTest : public EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    PutRow(0, "abc def ghi");
    PutRow(1, "jkl mno");
  }
  // '*' where a cell has the height, '.' elsewhere, over the row's text.
  static std::string Marks(int32_t row, int16_t height) {
    std::string marks;
    for (int32_t c = 0; c < RowLength(row); ++c) marks += CellAt(row, c)->height == height ? '*' : '.';
    return marks;
  }
  void ApplyHeight(int16_t height) {
    SetStatusValue(ATTR_HEIGHT, height);
    Cmd(ATTR_APPLY, 0, {static_cast<int32_t>(kAttributeMaskBits[ATTR_HEIGHT]), 0});
  }
};

struct ScopeCase {
  int32_t scope;
  const char* row0;
  const char* row1;
};

TEST_F(AttributesTest, EachScopeAppliesToExactlyItsText) {
  const ScopeCase cases[] = {
      {0, ".....******", "***...."},  // selection (0,5)..(1,2)
      {1, ".....**....", "......."},  // to the end of the word
      {2, "....***....", "......."},  // the whole word
      {3, ".....******", "......."},  // to the end of the row
      {4, "***********", "......."},  // the whole row
      {5, ".....******", "*******"},  // to the end of the layer
      {6, "***********", "*******"},  // the whole layer
      {7, "***********", "*******"},  // the whole page
  };
  for (const ScopeCase& c : cases) {
    SCOPED_TRACE(c.scope);
    ApplyHeight(20);
    Cmd(ATTR_SET_SCOPE, 6);
    ApplyHeight(20);
    Select({0, 5}, {1, 2});
    Cmd(ATTR_SET_SCOPE, c.scope);
    ApplyHeight(99);
    EXPECT_EQ(Marks(0, 99), c.row0);
    EXPECT_EQ(Marks(1, 99), c.row1);
  }
}

TEST_F(AttributesTest, WordScopesOnASeparatorChangeNothing) {
  for (int32_t scope : {1, 2}) {
    MoveTo(0, 3);
    Cmd(ATTR_SET_SCOPE, scope);
    const int32_t steps = Undo().StepCount();
    ApplyHeight(99);
    EXPECT_EQ(Marks(0, 99), "...........");
    EXPECT_EQ(Undo().StepCount(), steps) << "an empty range saves no step";
  }
  // Without a scope set nothing applies either.
  State().applyScope = 0;
  MoveTo(0, 0);
  ApplyHeight(99);
  EXPECT_EQ(Marks(0, 99), "...........");
  Cmd(ATTR_SET_SCOPE, 8);  // not a scope
  EXPECT_EQ(State().applyScope, 0);
}

TEST_F(AttributesTest, ToEndOfRowStopsAtTheLastLetter) {
  Cmd(EDIT_ERASE_PAGE);
  PutRow(0, "abcdef  ");
  MoveTo(0, 3);
  Cmd(ATTR_SET_SCOPE, 3);
  ApplyHeight(99);
  EXPECT_EQ(Marks(0, 99), "...***");
  EXPECT_NE(CellAt(0, 6)->height, 99);  // the space after the text
}

TEST_F(AttributesTest, APictureCellKeepsItsTypefaceButTakesTheRest) {
  CharCell* picture = AllocatedCell(0, 1);
  picture->typeface = 12;
  Select({0, 0}, {0, 2});
  Cmd(ATTR_SET_SCOPE, 0);
  SetStatusValue(ATTR_TYPEFACE, 3);
  SetStatusValue(ATTR_HEIGHT, 140);
  const uint32_t mask = kAttributeMaskBits[ATTR_TYPEFACE] | kAttributeMaskBits[ATTR_HEIGHT];
  Cmd(ATTR_APPLY, 0, {static_cast<int32_t>(mask), 0});
  EXPECT_EQ(CellAt(0, 0)->typeface, 3);
  EXPECT_EQ(CellAt(0, 1)->typeface, 12);
  EXPECT_EQ(CellAt(0, 1)->height, 140);
  EXPECT_EQ(CellAt(0, 2)->typeface, 3);
  EXPECT_EQ(CellAt(0, 0)->changedMask & mask, mask);
}

// A cell with a different value in every attribute field.
// A cell with a different value in every attribute field, each within the
// bounds of its status entry.
CharCell DistinctCell() {
  CharCell cell{};
  auto* bytes = reinterpret_cast<uint8_t*>(&cell);
  for (int32_t i = 0; i < 72; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  constexpr int32_t kValues[kScalarAttributeCount] = {120, 150, -20, 45, 7,  5, 4, 3,  2,   11, 6,  5,
                                                      6,   12,  7,   1,  -9, 8, 2, 13, -14, 3,  15, -16};
  for (int32_t a = 0; a < kScalarAttributeCount; ++a) SetCellAttribute(cell, a, kValues[a]);
  cell.code = 'Q';
  return cell;
}

// Grab takes every attribute and colour of the cursor cell, the second edge
// and the third shadow included, since every one of them is drawn.
TEST_F(AttributesTest, GrabTakesEveryAttributeAndColour) {
  CharCell* cell = AllocatedCell(0, 4);
  *cell = DistinctCell();
  const CharCell before = *cell;
  const auto status = [&](int32_t n) { return host_.tables().status[static_cast<size_t>(n)].value; };
  MoveTo(0, 4);
  Cmd(ATTR_GRAB, 0, {static_cast<int32_t>(kAllButCodeMask), static_cast<int32_t>(kAllColoursMask)});
  for (int32_t n = 0; n < kScalarAttributeCount; ++n) {
    EXPECT_EQ(status(n), static_cast<int16_t>(CellAttribute(before, n))) << "attribute " << n;
  }
  for (int32_t a = ATTR_CHARACTER_TOP; a < kAttributeCount; ++a) {
    const auto i = static_cast<size_t>(a - ATTR_CHARACTER_TOP);
    EXPECT_EQ(State().currentColours[i], CellColour(before, a)) << "colour " << a;
  }
  // Applying everything back to another cell makes it the same as the first,
  // apart from the character code.
  MoveTo(0, 0);
  Cmd(ATTR_SET_SCOPE, 0);
  Cmd(ATTR_APPLY, 0, {static_cast<int32_t>(kAllButCodeMask), static_cast<int32_t>(kAllColoursMask)});
  const CharCell& other = *CellAt(0, 0);
  for (const FieldBinding& b : FieldBindings()) {
    if (b.attribute < 0) continue;
    EXPECT_EQ(std::memcmp(reinterpret_cast<const uint8_t*>(&other) + b.offset,
                          reinterpret_cast<const uint8_t*>(&before) + b.offset, b.width),
              0)
        << "field at " << int{b.offset};
  }
  // A picture cell gives no typeface.
  cell->typeface = 13;
  SetStatusValue(ATTR_TYPEFACE, 2);
  MoveTo(0, 4);
  Cmd(ATTR_GRAB, 0, {static_cast<int32_t>(kAllButCodeMask), 0});
  EXPECT_EQ(status(ATTR_TYPEFACE), 2);
}

TEST_F(AttributesTest, StepKeepsEveryCellWithinItsBounds) {
  AllocatedCell(0, 0)->height = 248;
  AllocatedCell(0, 1)->height = 100;
  AllocatedCell(0, 2)->height = 12;
  Select({0, 0}, {0, 2});
  const int32_t bit = static_cast<int32_t>(kAttributeMaskBits[ATTR_HEIGHT]);
  Cmd(ATTR_STEP, ATTR_HEIGHT, {5, 250, 10, bit});
  EXPECT_EQ(CellAt(0, 0)->height, 250);
  EXPECT_EQ(CellAt(0, 1)->height, 105);
  EXPECT_EQ(CellAt(0, 2)->height, 17);
  Cmd(ATTR_STEP, ATTR_HEIGHT, {-10, 250, 10, bit});
  EXPECT_EQ(CellAt(0, 2)->height, 10);
  // Signed one-byte fields step below zero and stop at the minimum.
  Cmd(ATTR_STEP, ATTR_SHADOW1_X, {-100, 60, -60, 0x400000});
  EXPECT_EQ(CellAt(0, 1)->shadow1X, -60);
  // Attributes without steps change nothing.
  const uint8_t type = CellAt(0, 0)->edge1Type;
  Cmd(ATTR_STEP, ATTR_EDGE1_TYPE, {1, 255, 0, 0x20});
  EXPECT_EQ(CellAt(0, 0)->edge1Type, type);
}

TEST_F(AttributesTest, StepWithoutASelectionUsesTheScopeWithTheSeparatorBefore) {
  const int32_t bit = static_cast<int32_t>(kAttributeMaskBits[ATTR_HEIGHT]);
  ApplyHeight(50);
  Cmd(ATTR_SET_SCOPE, 6);
  ApplyHeight(50);
  MoveTo(0, 5);
  Cmd(ATTR_SET_SCOPE, 0);  // the selection scope: just the cursor cell
  Cmd(ATTR_STEP, ATTR_HEIGHT, {1, 250, 10, bit});
  EXPECT_EQ(Marks(0, 51), ".....*.....");
  Cmd(ATTR_SET_SCOPE, 2);  // the whole word, and the space before it
  Cmd(ATTR_STEP, ATTR_HEIGHT, {1, 250, 10, bit});
  EXPECT_EQ(Marks(0, 51), "...**.*....");
  EXPECT_EQ(Marks(0, 52), ".....*.....");
}

TEST_F(AttributesTest, MouseScalingScalesFromTheSizesAtTheStart) {
  AllocatedCell(0, 0)->height = 100;
  AllocatedCell(0, 1)->height = 60;
  AllocatedCell(0, 0)->width = 100;
  AllocatedCell(0, 1)->width = 100;
  g_engine.keys.overlay.startX = 300;
  g_engine.keys.overlay.firstBottom = 200;
  Select({0, 0}, {0, 1});
  Cmd(ATTR_SCALE_BEGIN, 0, {306 + 100, 200 - 100});  // 100 above and right of the handle
  Cmd(ATTR_SCALE_TO, 0x100, {406, 150});             // half the distance
  EXPECT_EQ(CellAt(0, 0)->height, 50);
  EXPECT_EQ(CellAt(0, 1)->height, 30);
  EXPECT_EQ(CellAt(0, 0)->width, 100);
  EXPECT_EQ(StatusValue(ST_HEIGHT), 50);
  Cmd(ATTR_SCALE_TO, 0x100, {406, 198});  // almost to the handle: never below 10
  EXPECT_EQ(CellAt(0, 1)->height, 10);
  Cmd(ATTR_SCALE_TO, 0x100, {406, -500});  // far up: at most 250
  EXPECT_EQ(CellAt(0, 0)->height, 250);
  Cmd(ATTR_SCALE_TO, 0x100, {406, 100});  // back where it began
  EXPECT_EQ(CellAt(0, 0)->height, 100);
  EXPECT_EQ(CellAt(0, 1)->height, 60);
  // Widths alone: twice as far right is twice as wide.
  Cmd(ATTR_SCALE_TO, 0x80, {306 + 200, 100});
  EXPECT_EQ(CellAt(0, 0)->width, 200);
  EXPECT_EQ(CellAt(0, 0)->height, 100);
  // One undo step gives back the sizes from before the drag.
  Cmd(CLIP_UNDO);
  EXPECT_EQ(CellAt(0, 0)->width, 100);
}

// Steps and drag points at the ends of the 32-bit range: every result stays
// within the bounds the command gives or the sizes scaling allows.
TEST_F(AttributesTest, ExtremeStepsAndDragPointsStayInRange) {
  struct StepCase {
    int32_t attribute;
    int32_t start;
    int32_t delta, maximum, minimum;
    int32_t expected;
  };
  const StepCase steps[] = {
      {ATTR_HEIGHT, 100, INT32_MAX, 250, 10, 250},         //
      {ATTR_HEIGHT, 100, INT32_MIN, 250, 10, 10},          //
      {ATTR_SHADOW1_X, -5, INT32_MIN, 60, -60, -60},       //
      {ATTR_SHADOW1_X, 5, INT32_MAX, 60, -60, 60},         //
      {ATTR_ROTATION, -1, INT32_MIN, 3600, -3600, -3600},  //
      {ATTR_KERNING, 3, INT32_MAX - 2, 100, -100, 100},    //
  };
  Select({0, 0}, {0, 2});
  for (const StepCase& c : steps) {
    SCOPED_TRACE(c.attribute);
    SetCellAttribute(*AllocatedCell(0, 1), c.attribute, c.start);
    Cmd(ATTR_STEP, c.attribute, {c.delta, c.maximum, c.minimum, 0x100});
    EXPECT_EQ(CellAttribute(*CellAt(0, 1), c.attribute), c.expected);
  }

  g_engine.keys.overlay.startX = 300;
  g_engine.keys.overlay.firstBottom = 200;
  AllocatedCell(0, 0)->height = 100;
  AllocatedCell(0, 0)->width = 100;
  AllocatedCell(0, 2)->width = 500;
  const std::vector<std::vector<int32_t>> points = {{INT32_MIN, INT32_MIN},
                                                    {INT32_MAX, INT32_MAX},
                                                    {INT32_MIN, INT32_MAX},
                                                    {INT32_MAX, INT32_MIN},
                                                    {306, 200},
                                                    {406, 100},
                                                    {307, 199},
                                                    {307, INT32_MIN},
                                                    {INT32_MAX, 199}};
  for (const std::vector<int32_t>& begin : points) {
    for (const std::vector<int32_t>& to : points) {
      SCOPED_TRACE(::testing::Message() << begin[0] << "," << begin[1] << " to " << to[0] << "," << to[1]);
      Cmd(ATTR_SCALE_BEGIN, 0, begin);
      Cmd(ATTR_SCALE_TO, 0x180, to);
      for (int32_t col = 0; col < 3; ++col) {
        EXPECT_GE(CellAt(0, col)->height, 10);
        EXPECT_LE(CellAt(0, col)->height, 250);
        EXPECT_GE(CellAt(0, col)->width, 10);
        EXPECT_LE(CellAt(0, col)->width, 500);
      }
      Cmd(CLIP_UNDO);  // back to the sizes before the drag
    }
  }
  EXPECT_EQ(CellAt(0, 0)->height, 100);
  // An ordinary drag of both: half the height; the width is its share of the
  // new height, twice the distance across giving four times as wide a share.
  Cmd(ATTR_SCALE_BEGIN, 0, {406, 100});
  Cmd(ATTR_SCALE_TO, 0x180, {506, 150});
  EXPECT_EQ(CellAt(0, 0)->height, 50);
  EXPECT_EQ(CellAt(0, 0)->width, 400);
}

TEST_F(AttributesTest, PresetsAreStoredFromTheCursorAndAppliedToTheScope) {
  CharCell* source = AllocatedCell(0, 4);
  const uint8_t code = static_cast<uint8_t>(source->code);
  *source = DistinctCell();
  source->code = code;
  source->edge2Depth = 77;
  MoveTo(0, 4);
  Cmd(STYLE_STORE, 5);
  const CharCell stored = g_engine.attributes.presets[5];
  EXPECT_EQ(stored.height, source->height);
  EXPECT_EQ(stored.code, 0);  // the code is never stored
  EXPECT_EQ(stored.edge2Depth, 77);
  // Applying to row 1 gives it the whole preset, its second edge included.
  SetStatusValue(ATTR_EDGE2_DEPTH, 3);
  MoveTo(1, 2);
  Cmd(ATTR_SET_SCOPE, 4);
  Cmd(STYLE_APPLY, 5);
  for (int32_t c = 0; c < RowLength(1); ++c) {
    const CharCell& cell = *CellAt(1, c);
    if (cell.code == kSpaceCode) continue;
    EXPECT_EQ(cell.height, stored.height);
    EXPECT_EQ(cell.rotation, stored.rotation);
    EXPECT_EQ(cell.characterTop, stored.characterTop);
    EXPECT_EQ(cell.edge2Depth, 77);
  }
  EXPECT_EQ(RowText(1), "jkl mno");
  // Slots outside 1..60 do nothing.
  const auto presets = g_engine.attributes.presets;
  Cmd(STYLE_STORE, 0);
  Cmd(STYLE_STORE, 61);
  EXPECT_EQ(std::memcmp(&presets, &g_engine.attributes.presets, sizeof presets), 0);
  SetStatusValue(ATTR_HEIGHT, 33);
  Cmd(STYLE_APPLY, -1);
  EXPECT_EQ(StatusValue(ATTR_HEIGHT), 33);
}

TEST_F(AttributesTest, ASampleOfAnEmptyTypefaceIsACleredPicture) {
  // Head: size 16, 10 x 4 pixels, one plane, 24 bits; rows of 30 bytes.
  std::vector<uint8_t> picture(16 + 30 * 4, 0xAB);
  const int32_t head[3] = {16, 10, 4};
  const uint16_t planes[2] = {1, 24};
  std::memcpy(picture.data(), head, sizeof head);
  std::memcpy(picture.data() + 12, planes, sizeof planes);
  EXPECT_EQ(Cmd(STYLE_DRAW_SAMPLE, 0, picture.data()), -1);
  EXPECT_EQ(Cmd(STYLE_DRAW_SAMPLE, 61, picture.data()), -1);
  EXPECT_EQ(picture[16], 0xAB);
  EXPECT_EQ(Cmd(STYLE_DRAW_SAMPLE, 7, picture.data()), 0);
  for (size_t i = 16; i < picture.size(); ++i) ASSERT_EQ(picture[i], 0) << i;
  EXPECT_EQ(g_engine.attributes.presets[7].code, 65);
  // A head a sample cannot be drawn into is left alone: larger than the
  // gallery's picture, or too wide to count.
  const int32_t tall = 200;
  std::memcpy(picture.data() + 8, &tall, 4);
  const int32_t wide0 = 100;
  std::memcpy(picture.data() + 4, &wide0, 4);
  std::memset(picture.data() + 16, 0xAB, 30);
  EXPECT_EQ(Cmd(STYLE_DRAW_SAMPLE, 7, picture.data()), 0);
  EXPECT_EQ(picture[16], 0xAB);
  const int32_t wide = 0x7FFFFFFF;
  std::memcpy(picture.data() + 4, &wide, 4);
  std::memset(picture.data() + 16, 0xAB, 30);
  EXPECT_EQ(Cmd(STYLE_DRAW_SAMPLE, 7, picture.data()), 0);
  EXPECT_EQ(picture[16], 0xAB);
  EXPECT_EQ(Cmd(STYLE_DRAW_SAMPLE, 7, nullptr), 0);
}

TEST_F(AttributesTest, StartUpResetsThePaletteAndFillsThePresets) {
  const auto& palette = g_engine.attributes.palette;
  EXPECT_EQ(palette[0], (ColourRecord{0, 0, 0, 0, 255, 0}));
  EXPECT_EQ(palette[6], (ColourRecord{255, 255, 255, 255, 255, 0}));
  EXPECT_EQ(palette[7], (ColourRecord{255, 0, 0, 0, 255, 0}));
  EXPECT_EQ(palette[63], (ColourRecord{0, 0, 0, 0, 255, 0}));
  CharCell current{};
  ApplyCurrentAttributes(current);
  for (const CharCell& preset : g_engine.attributes.presets) {
    EXPECT_EQ(std::memcmp(&preset, &current, sizeof current), 0);
  }
}

TEST_F(AttributesTest, TheColourPanelsSetCurrentColoursAndPaletteEntries) {
  ColourRecord colour{10, 20, 30, 40, 50, 6};
  const auto current = g_engine.state.currentColours;
  const auto palette = g_engine.attributes.palette;
  // Out of range, or without a record, nothing changes.
  for (int32_t attribute : {-1, 0, 23, 36, 100}) Cmd(ATTR_SET_COLOUR, attribute, &colour);
  Cmd(ATTR_SET_COLOUR, ATTR_EDGE1_TOP, nullptr);
  for (int32_t entry : {-1, 64, 1000}) Cmd(ATTR_SET_PALETTE_ENTRY, entry, &colour);
  Cmd(ATTR_SET_PALETTE_ENTRY, 5, nullptr);
  EXPECT_EQ(g_engine.state.currentColours, current);
  EXPECT_EQ(g_engine.attributes.palette, palette);
  Cmd(ATTR_SET_COLOUR, ATTR_EDGE1_BOTTOM, &colour);
  Cmd(ATTR_SET_COLOUR, ATTR_SHADOW3_BOTTOM, &colour);
  Cmd(ATTR_SET_PALETTE_ENTRY, 63, &colour);
  auto expected = current;
  expected[ATTR_EDGE1_BOTTOM - ATTR_CHARACTER_TOP] = colour;
  expected[ATTR_SHADOW3_BOTTOM - ATTR_CHARACTER_TOP] = colour;
  EXPECT_EQ(g_engine.state.currentColours, expected);
  EXPECT_EQ(g_engine.attributes.palette[63], colour);
  EXPECT_EQ(ReadColourPalette()[63], colour);
  EXPECT_EQ(g_engine.attributes.palette[62], palette[62]);
  // Applying the colour then gives it to the text in scope.
  Cmd(ATTR_SET_SCOPE, 4);
  Cmd(ATTR_APPLY, 0, {0, static_cast<int32_t>(ColourMaskBit(ATTR_EDGE1_BOTTOM))});
  EXPECT_EQ(CellAt(0, 2)->edge1Bottom, colour);
}

}  // namespace
}  // namespace quillion::testing
