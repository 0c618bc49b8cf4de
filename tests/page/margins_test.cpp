// Group 10's margin, tab-stop, marker and lower-third codes.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "edit_fixture.h"
#include "page/margins.h"
#include "page/positioning.h"

namespace quillion::testing {
namespace {

// Sends commands through Cmd and reads their effects back from the shared engine state, the row
// records, the status entries and the planned marker list. The tests start from two laid-out rows
// and the margins left 220, right 1450, top 48 and bottom 435, which the expected numbers build
// on. Checks of vertical moves compare the baselines of all rows with an earlier snapshot, because
// unused rows have to move as well. Within a test each command works on what the previous one
// left, so their order matters.
class MarginsTest : public EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    PutRow(0, "one");
    PutRow(1, "two");
    LayoutRows(0, 0);
  }
  static std::vector<int32_t> Baselines() {
    std::vector<int32_t> b;
    for (int32_t r = 0; r < kRowCount; ++r) b.push_back(Row(r).baseline);
    return b;
  }
  // The distance d counts from the snapshot, not from the last command, and is negative for a move
  // up. The assertion ends only this helper, at the first wrong row, so the calling test goes on.
  static void ExpectMovedDown(const std::vector<int32_t>& before, int32_t d) {
    for (int32_t r = 0; r < kRowCount; ++r) ASSERT_EQ(Row(r).baseline, before[static_cast<size_t>(r)] + d) << r;
  }
};

// The cases share one state and depend on their order: the left margin can reach 1999 only after
// the right one has gone to 2000. A value out of range is held at the nearest allowed one, and a
// negative value changes nothing.
TEST_F(MarginsTest, SettingAMarginKeepsItInRangeAndInOrder) {
  struct Case {
    FunctionCode code;
    int32_t value;
    // The command's result, which is the margin as it stands afterwards.
    int16_t expected;
  } const cases[] = {
      {SET_LEFT_MARGIN, 2500, 1449},     // not at or beyond the right margin (1450)
      {SET_LEFT_MARGIN, -1, 1449},       // negative: only reports
      {SET_LEFT_MARGIN, 0, 0},           //
      {SET_RIGHT_MARGIN, 3000, 2000},    //
      {SET_LEFT_MARGIN, 2500, 1999},     //
      {SET_RIGHT_MARGIN, 100, 2000},     // not at or left of the left margin (1999)
      {SET_LEFT_MARGIN, 64, 64},         //
      {SET_RIGHT_MARGIN, 576, 576},      //
      {SET_TOP_MARGIN, 600, 434},        // not at or below the bottom margin (435)
      {SET_TOP_MARGIN, 48, 48},          //
      {SET_BOTTOM_MARGIN, 10, 49},       //
      {SET_BOTTOM_MARGIN, 900, 480},     // within the raster
      {SET_BOTTOM_MARGIN, -5, 480},      //
      {SET_TOP_MARGIN_UP, 0, 47},        //
      {SET_TOP_MARGIN_DOWN, 0, 48},      //
      {SET_BOTTOM_MARGIN_UP, 0, 479},    //
      {SET_BOTTOM_MARGIN_DOWN, 0, 480},  //
      {SET_LEFT_MARGIN_LEFT, 0, 63},     //
      {SET_LEFT_MARGIN_RIGHT, 0, 64},    //
      {SET_RIGHT_MARGIN_LEFT, 0, 575},   //
      {SET_RIGHT_MARGIN_RIGHT, 0, 576},  //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.code << std::dec << " " << c.value);
    EXPECT_EQ(Cmd(c.code, c.value), c.expected);
  }
}

TEST_F(MarginsTest, TextFollowsTheLeftMarginButNotTheRight) {
  // An indent of its own shows that rows are shifted, not set to the margin: the margin moves by
  // 1449 - 220 = 1229, so this row goes from 300 to 1529.
  Row(1).left = 300;
  EXPECT_EQ(Cmd(SET_LEFT_MARGIN, 2500), 1449);
  EXPECT_EQ(Row(0).left, 1449);
  EXPECT_EQ(Row(1).left, 300 + 1449 - 220);
  EXPECT_EQ(Row(700).left, 1449);  // every row, used or not
  EXPECT_NE(g_engine.text.changeFlags[0], 0);
  Cmd(SET_RIGHT_MARGIN, 1900);
  EXPECT_EQ(Row(0).left, 1449);
}

TEST_F(MarginsTest, TheTopMarginMovesEveryRowAndTheBottomNone) {
  auto before = Baselines();
  EXPECT_EQ(Cmd(SET_TOP_MARGIN_DOWN), 49);
  ExpectMovedDown(before, 1);
  EXPECT_EQ(Cmd(SET_TOP_MARGIN, 40), 40);
  // Still measured from the snapshot taken at margin 48, so the move is 40 - 48 = -8, although the
  // last command moved the rows by -9.
  ExpectMovedDown(before, -8);
  before = Baselines();
  Cmd(SET_BOTTOM_MARGIN, 300);
  ExpectMovedDown(before, 0);
}

TEST_F(MarginsTest, DefaultMarginsAreATenthInside) {
  // Moves the top margin off 48 first; the default is also 48, so an untouched margin would pass
  // the check without the command doing anything.
  Cmd(SET_TOP_MARGIN, 5);
  EXPECT_EQ(Cmd(SET_DEFAULT_MARGINS), 0);
  EXPECT_EQ(State().bottomMargin, 480 - 48);
  EXPECT_EQ(State().topMargin, 48);
  EXPECT_EQ(State().rightMargin, 640 - 64);
  EXPECT_EQ(State().leftMargin, 64);
  EXPECT_EQ(Row(0).left, 64);
  EXPECT_EQ(Row(0).baseline, 48 + 18);
}

TEST_F(MarginsTest, TabStopsGoInAndOut) {
  std::vector<int32_t> stops(20, -7);
  for (int32_t i = 0; i < 20; ++i) stops[static_cast<size_t>(i)] = 100 * (i + 1);
  Cmd(SET_PUT_TABS, 3, stops.data());
  EXPECT_EQ(State().tabStops[2], 300);
  EXPECT_EQ(State().tabStops[3], 0);
  // Holding the count at 16 also keeps the read inside the 20 values supplied; the last one stored
  // is 100 * 16 = 1600.
  Cmd(SET_PUT_TABS, 40, stops.data());  // at most 16
  EXPECT_EQ(State().tabStops[15], 1600);
  EXPECT_NE(g_engine.text.changeFlags[5], 0);

  // The -1 filling shows which slots the command wrote, as no stored stop has that value.
  std::vector<int32_t> out(20, -1);
  Cmd(SET_GET_TABS, 2, out.data());
  EXPECT_EQ(out[1], 200);
  EXPECT_EQ(out[2], -1);
  Cmd(SET_GET_TABS, 99, out.data());
  EXPECT_EQ(out[15], 1600);
  EXPECT_EQ(out[16], -1);
  // Nothing asked for, or nowhere to put it.
  std::fill(out.begin(), out.end(), -1);
  Cmd(SET_GET_TABS, 0, out.data());
  Cmd(SET_GET_TABS, -3, out.data());
  EXPECT_EQ(out[0], -1);
  Cmd(SET_GET_TABS, 5);
  Cmd(SET_PUT_TABS, 5);
  Cmd(SET_PUT_TABS, -1, stops.data());
  EXPECT_EQ(State().tabStops[0], 100);
}

TEST_F(MarginsTest, ShowAndHideSetTheirStatusEntries) {
  Cmd(SET_SHOW_TABS);
  EXPECT_EQ(StatusValue(ST_TABS_SHOWN), 1);
  Cmd(SET_SHOW_MARGINS);
  EXPECT_EQ(StatusValue(ST_MARGINS_SHOWN), 1);
  Cmd(SET_HIDE_TABS);
  EXPECT_EQ(StatusValue(ST_TABS_SHOWN), 0);
  Cmd(SET_HIDE_MARGINS);
  EXPECT_EQ(StatusValue(ST_MARGINS_SHOWN), 0);
}

// Turns a plan into one string, so that a single comparison covers the kind, the numbers and the
// order of its operations.
std::string Describe(const MarkerPlan& plan) {
  std::string out;
  for (int32_t i = 0; i < plan.count; ++i) {
    const MarkerOp& op = plan.ops[i];
    switch (op.kind) {
      case MarkerOp::Clear: out += "clear " + std::to_string(op.a); break;
      case MarkerOp::Span:
        out += "span " + std::to_string(op.a) + ".." + std::to_string(op.b) + " in " + std::to_string(op.c);
        break;
      case MarkerOp::Assign:
        out += "lines " + std::to_string(op.a) + ".." + std::to_string(op.b) + " " + std::to_string(op.c) + "/" +
               std::to_string(op.d);
        break;
    }
    out += "; ";
  }
  return out;
}

TEST_F(MarginsTest, MarkersFrameTheMarginsAndMarkTheStops) {
  EXPECT_EQ(Describe(PlanMarkers(-1)), "clear 0; clear 1; clear 2; lines 0..768 0/0; span 0..1023 in 6; ");
  State().tabStops = {};
  State().tabStops[0] = 100;
  State().tabStops[2] = 300;
  SetStatusValue(ST_TABS_SHOWN, 1);
  SetStatusValue(ST_MARGINS_SHOWN, 1);
  EXPECT_EQ(Describe(PlanMarkers(2)),
            "clear 0; clear 1; clear 2; lines 0..768 0/0; "
            "clear 3; span 99..101 in 3; span 99..101 in 1; span 298..302 in 3; span 298..302 in 1; "
            "lines 0..768 3/3; "
            "span 218..220 in 1; span 1450..1452 in 1; span 218..1452 in 2; "
            "lines 46..437 1/2; lines 47..436 1/2; span 0..1023 in 6; ");
}

TEST_F(MarginsTest, StopsFarOutsideThePictureMarkItsEdge) {
  State().tabStops = {};
  State().tabStops[0] = INT32_MAX;
  State().tabStops[1] = INT32_MIN;
  SetStatusValue(ST_TABS_SHOWN, 1);
  const std::string plan = Describe(PlanMarkers(0));
  // The stop is held at 4096 before its width is added, so the picked stop 0 covers 4096 - 2 to
  // 4096 + 2. The other is held at -4096 and reaches 1 to either side.
  EXPECT_NE(plan.find("span 4094..4098 in 3"), std::string::npos) << plan;
  EXPECT_NE(plan.find("span -4097..-4095 in 3"), std::string::npos) << plan;
}

TEST_F(MarginsTest, LowerThirdMovesTheTopMarginAndPutsItBack) {
  const auto before = Baselines();
  // Two thirds of the height between the margins: 387 * 2 / 3 = 258, which takes the top margin
  // from 48 to 306.
  const int32_t d = (435 - 48) * 2 / 3;
  EXPECT_EQ(Cmd(SET_LOWER_THIRD_ON), 0);
  EXPECT_EQ(StatusValue(ST_LOWER_THIRD), 1);
  EXPECT_EQ(State().topMargin, 48 + d);
  EXPECT_EQ(PlainTopMargin(), 48);
  ExpectMovedDown(before, d);
  Cmd(SET_LOWER_THIRD_ON);  // on again: no further move
  EXPECT_EQ(State().topMargin, 48 + d);
  ExpectMovedDown(before, d);
  EXPECT_EQ(Cmd(SET_LOWER_THIRD_OFF), 0);
  EXPECT_EQ(StatusValue(ST_LOWER_THIRD), 0);
  EXPECT_EQ(State().topMargin, 48);
  ExpectMovedDown(before, 0);
  // Switching off twice must not take the 258 away a second time.
  Cmd(SET_LOWER_THIRD_OFF);
  EXPECT_EQ(State().topMargin, 48);
}

TEST_F(MarginsTest, ARollPageEndsLowerThird) {
  Cmd(SET_LOWER_THIRD_ON);
  Cmd(PAGE_MAKE_ROLL);
  // Clearing the status entry alone would not do: the shift has to be taken back too, or row 0
  // would stay at 306 + 18 = 324 instead of 66.
  EXPECT_EQ(StatusValue(ST_LOWER_THIRD), 0);
  EXPECT_EQ(State().topMargin, 48);
  EXPECT_EQ(Row(0).baseline, 48 + 18);
}

}  // namespace
}  // namespace quillion::testing
