// The attribute bridges, observed through a recording sink over a status
// table with the shell's bounds.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/char_cell.h"
#include "host/attribute_bridges.h"

namespace quillion {
namespace {

// One recorded command. The flag tells the two sink entry points apart, and the defaulted
// comparison lets a test check a whole exchange, order included, in one expectation.
struct Sent {
  bool inner;
  FunctionCode code;
  int32_t value;
  std::vector<int32_t> data;
  friend bool operator==(const Sent&, const Sent&) = default;
};

class Recorder : public CommandSink {
 public:
  std::vector<Sent> sent;
  // The data pointer carries no length, so the test must set this to the record's size before the
  // call: 2 for an apply, 4 for a step. A larger number would read past the record.
  size_t dataWords = 0;  // how many data words the next commands carry
  int32_t Command(FunctionCode code, int32_t value, void* data) override {
    std::vector<int32_t> words;
    const auto* w = static_cast<const int32_t*>(data);
    if (w != nullptr) words.assign(w, w + dataWords);
    sent.push_back({false, code, value, words});
    return 0;
  }
  // Data is not recorded here, so inner commands compare with an empty list.
  int32_t InnerCommand(FunctionCode code, int32_t value, void*) override {
    sent.push_back({true, code, value, {}});
    return 0;
  }
};

class AttributeBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fields run value, changed mark, maximum, minimum: height starts at 32 and may lie from
    // 10 to 250.
    status_[ATTR_HEIGHT] = StatusEntry{32, 0, 250, 10, STATUS_NUMBER, nullptr, 0};
    status_[ATTR_SHADOW1_X] = StatusEntry{0, 0, 100, -100, STATUS_NUMBER, nullptr, 0};
    status_[ATTR_SHADOW1_Y] = StatusEntry{0, 0, 100, -100, STATUS_NUMBER, nullptr, 0};
    bridge_.SetScope(4);
  }
  std::array<StatusEntry, kStatusEntryCount> status_{};
  Recorder sink_;
  // Declared last because members are built in order and the bridge takes both the table and the
  // sink.
  AttributeBridge bridge_{status_.data(), sink_};
};

TEST_F(AttributeBridgeTest, SettingAValueStoresItAndAppliesIt) {
  sink_.dataWords = 2;
  EXPECT_EQ(bridge_.SetAttribute(ATTR_HEIGHT, 80), 0);
  EXPECT_EQ(status_[ATTR_HEIGHT].value, 80);
  EXPECT_EQ(status_[ATTR_HEIGHT].changed, 1);
  EXPECT_EQ(sink_.sent, (std::vector<Sent>{{true, ATTR_SET_SCOPE, 4, {}}, {false, ATTR_APPLY, 0, {0x100, 0}}}));
  // The same value applies again; a colour applies its colour bit.
  sink_.sent.clear();
  bridge_.SetAttribute(ATTR_HEIGHT, 80);
  bridge_.SetAttribute(ATTR_SHADOW1_TOP, 0);
  // Two calls give four commands, since the scope is sent again before each apply. The applies are
  // therefore at 1 and 3.
  ASSERT_EQ(sink_.sent.size(), 4u);
  EXPECT_EQ(sink_.sent[1], (Sent{false, ATTR_APPLY, 0, {0x100, 0}}));
  EXPECT_EQ(sink_.sent[3], (Sent{false, ATTR_APPLY, 0, {0, 0x040}}));
}

TEST_F(AttributeBridgeTest, AValueOutOfBoundsIsRefusedWithTheBound) {
  // A refusal answers with the bound that was broken, 250 or 10, where success answers 0. The
  // table keeps 32 and nothing is sent.
  EXPECT_EQ(bridge_.SetAttribute(ATTR_HEIGHT, 251), 250);
  EXPECT_EQ(bridge_.SetAttribute(ATTR_HEIGHT, 9), 10);
  EXPECT_EQ(status_[ATTR_HEIGHT].value, 32);
  EXPECT_TRUE(sink_.sent.empty());
}

TEST_F(AttributeBridgeTest, SteppingKeepsTheCurrentValueWithinBounds) {
  sink_.dataWords = 4;
  status_[ATTR_HEIGHT].value = 248;
  bridge_.StepAttribute(ATTR_HEIGHT, 5);
  EXPECT_EQ(status_[ATTR_HEIGHT].value, 250);
  // The table stops at the bound, 248 + 5 becoming 250, but the command carries the full step of 5
  // with the maximum, the minimum and the attribute's bit.
  EXPECT_EQ(sink_.sent, (std::vector<Sent>{{true, ATTR_SET_SCOPE, 4, {}}, {false, ATTR_STEP, 0, {5, 250, 10, 0x100}}}));
  sink_.sent.clear();
  // A step of zero and a negative attribute number are both dropped before the scope goes out.
  bridge_.StepAttribute(ATTR_HEIGHT, 0);
  bridge_.StepAttribute(-1, 3);
  EXPECT_TRUE(sink_.sent.empty());
  // Each attribute goes out as its own scope and step pair, with its own bounds and bit.
  bridge_.StepTwoAttributes(ATTR_SHADOW1_X, -3, ATTR_SHADOW1_Y, 4);
  ASSERT_EQ(sink_.sent.size(), 4u);
  EXPECT_EQ(sink_.sent[1], (Sent{false, ATTR_STEP, ATTR_SHADOW1_X, {-3, 100, -100, 0x400000}}));
  EXPECT_EQ(sink_.sent[3], (Sent{false, ATTR_STEP, ATTR_SHADOW1_Y, {4, 100, -100, 0x200000}}));
  EXPECT_EQ(status_[ATTR_SHADOW1_X].value, -3);
}

TEST_F(AttributeBridgeTest, PresetSlotsCountFromOne) {
  bridge_.ApplyPreset(0);
  bridge_.SetPreset(59);
  // Slot 0 goes out as 1 and slot 59 as 60. Applying sends the scope first; storing does not.
  EXPECT_EQ(sink_.sent, (std::vector<Sent>{
                            {true, ATTR_SET_SCOPE, 4, {}}, {false, STYLE_APPLY, 1, {}}, {false, STYLE_STORE, 60, {}}}));
}

}  // namespace
}  // namespace quillion
