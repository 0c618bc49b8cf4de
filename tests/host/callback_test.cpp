// The shell's answers to the engine's callback codes.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "core/callback.h"
#include "support/test_host.h"

namespace quillion {
namespace {

using testing::TestHost;

// Names sit in fixed slots of kSequenceNameSize bytes. Each is copied with its terminator, and the
// count is set last; the index is left for the test to choose.
void FillSequence(Host& host, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    std::string name = "PAGE" + std::to_string(i);
    std::memcpy(host.tables().sequenceList.data() + i * kSequenceNameSize, name.c_str(), name.size() + 1);
  }
  host.tables().sequenceCount = count;
}

// Reads up to the first zero byte, so it relies on the host having terminated the name.
std::string Cue(Host& host) { return host.tables().cueName.data(); }

TEST(HostCallback, StatusChangeKeepsNumbersInRangeAndMarksTheEntry) {
  TestHost host;
  StatusEntry* t = host.tables().status.data();
  // 300 is above the maximum of 250, so the callback has to pull the value back as well as mark
  // the entry.
  t[ST_HEIGHT].value = 300;
  EXPECT_EQ(host.HandleCallback(CB_STATUS_CHANGED, ST_HEIGHT, nullptr), 0);
  EXPECT_EQ(t[ST_HEIGHT].value, 250);
  EXPECT_EQ(t[ST_HEIGHT].changed, -1);
  t[2].value = -46;  // Italic, -45..45
  host.HandleCallback(CB_STATUS_CHANGED, 2, nullptr);
  EXPECT_EQ(t[2].value, -45);
  t[ST_DISPLAY_TYPE].value = -5;  // a choice is not bounded
  host.HandleCallback(CB_STATUS_CHANGED, ST_DISPLAY_TYPE, nullptr);
  EXPECT_EQ(t[ST_DISPLAY_TYPE].value, -5);
  EXPECT_EQ(t[ST_DISPLAY_TYPE].changed, -1);
  // Entries outside the table are ignored.
  EXPECT_EQ(host.HandleCallback(CB_STATUS_CHANGED, kStatusEntryCount, nullptr), 0);
  EXPECT_EQ(host.HandleCallback(CB_STATUS_CHANGED, -1, nullptr), 0);
  EXPECT_TRUE(host.boxes.empty());
}

// Entries are addressed by bare number here, so a shift in the table's order shows up as a wrong
// value, range or kind.
TEST(HostCallback, InitialTableHoldsTheShellsValues) {
  TestHost host;
  const auto& t = host.tables().status;
  EXPECT_EQ(t[0].value, 32);
  EXPECT_EQ(t[0].maximum, 250);
  EXPECT_EQ(t[3].minimum, -360);
  EXPECT_EQ(t[7].value, 4);
  EXPECT_EQ(t[7].kind, STATUS_CHOICE);
  EXPECT_EQ(t[36].value, 30);
  EXPECT_EQ(t[36].maximum, 9999);
  EXPECT_EQ(t[62].value, 100);
  EXPECT_EQ(t[62].maximum, 640);
  for (int32_t text : {39, 40, 41, 47, 48, 52, 53, 63}) {
    EXPECT_EQ(t[text].kind, STATUS_TEXT) << text;
    EXPECT_NE(t[text].text, nullptr);
    EXPECT_EQ(t[text].size, 255);
  }
  // Entry 38 lies just before the text entries 39 to 41 and must have no buffer of its own.
  EXPECT_EQ(t[38].text, nullptr);
}

// Walks through the end of the list. A step answers 0 while there is a next name and -1 when it
// starts over, and the cue name follows the index each time.
TEST(HostCallback, SequenceStepWrapsAndReloads) {
  ResetEngine();
  TestHost host;
  // The reload below asks the engine to read the list, so the host is installed first.
  host.Install();
  FillSequence(host, 5);
  host.tables().sequenceIndex = 3;
  EXPECT_EQ(host.HandleCallback(CB_SEQUENCE_NEXT, 0, nullptr), 0);
  // Index 4 is the last of five names, so this step still counts as an ordinary one; the next
  // wraps to 0.
  EXPECT_EQ(host.tables().sequenceIndex, 4);
  EXPECT_EQ(Cue(host), "PAGE4");
  // The end of the list: back to the first name. With value 0 the list stays.
  EXPECT_EQ(host.HandleCallback(CB_SEQUENCE_NEXT, 0, nullptr), -1);
  EXPECT_EQ(host.tables().sequenceIndex, 0);
  EXPECT_EQ(host.tables().sequenceCount, 5);
  EXPECT_EQ(Cue(host), "PAGE0");
  // With -1 the list is read again; when the engine reads none (the list
  // file has gone) the list already read plays on.
  host.tables().sequenceIndex = 4;
  // The name count must survive the failed reload: a count of 0 here would leave nothing to play.
  EXPECT_EQ(host.HandleCallback(CB_SEQUENCE_NEXT, -1, nullptr), -1);
  EXPECT_EQ(host.tables().sequenceIndex, 0);
  EXPECT_EQ(host.tables().sequenceCount, 5);
  EXPECT_EQ(Cue(host), "PAGE0");
  // An empty list starts over every time.
  host.tables().sequenceCount = 0;
  EXPECT_EQ(host.HandleCallback(CB_SEQUENCE_NEXT, 0, nullptr), -1);
  EXPECT_EQ(host.HandleCallback(CB_SEQUENCE_NEXT, 0, nullptr), -1);
  EXPECT_EQ(host.tables().sequenceIndex, 0);
  // Resets the engine while the host is still in scope, so the next test starts from a fresh
  // state.
  ResetEngine();
}

TEST(HostCallback, CueNameTakesAtMostAHundredCharacters) {
  TestHost host;
  // Fills the whole slot, so a copy that waits for a terminator would run on into the next one.
  std::memset(host.tables().sequenceList.data() + 2 * kSequenceNameSize, 'N', kSequenceNameSize);  // no terminator
  host.tables().sequenceCount = 3;
  host.tables().sequenceIndex = 2;
  // The old contents are all 'x', so the copy must write its own terminator after the hundredth
  // character; otherwise the text read back would run on into them.
  host.tables().cueName.fill('x');
  EXPECT_EQ(host.HandleCallback(CB_CUE_CURRENT, 0, nullptr), 0);
  EXPECT_EQ(Cue(host), std::string(100, 'N'));
}

TEST(HostCallback, MessageCodesShowTheirBoxes) {
  TestHost host;
  // Held in arrays, not literals, because the callback takes its data through a pointer that is
  // not const.
  char question[] = "Text Page Already exists\nOverwrite it?";
  // The test host says no until answerYes is set, and a refusal comes back as 0.
  EXPECT_EQ(host.HandleCallback(CB_QUESTION, 0, question), 0);
  host.answerYes = true;
  EXPECT_EQ(host.HandleCallback(CB_QUESTION, 0, question), kAnswerYes);
  char error[] = "TEXT BUFFER FULL";
  EXPECT_EQ(host.HandleCallback(CB_ERROR, -1, error), 0);
  char file[] = "NEWS.PAG";
  host.HandleCallback(CB_FILE_ERROR, ENOENT, file);
  host.HandleCallback(CB_FILE_ERROR, 0, file);
  // Two questions, one error and two file errors, in the order sent; the checks below index into
  // that list.
  ASSERT_EQ(host.boxes.size(), 5u);
  EXPECT_EQ(host.boxes[0].title, "Warning");
  EXPECT_EQ(host.boxes[0].icon, MessageIcon::Question);
  EXPECT_EQ(host.boxes[0].text, question);
  EXPECT_EQ(host.boxes[2].title, "Error");
  EXPECT_EQ(host.boxes[2].text, "TEXT BUFFER FULL");
  EXPECT_EQ(host.boxes[3].title, "File Access Error");
  EXPECT_EQ(host.boxes[3].text, std::string(std::strerror(ENOENT)) + "\nNEWS.PAG");
  // With an error number of 0 there is no system text to show, so the box holds the file name
  // alone.
  EXPECT_EQ(host.boxes[4].text, "NEWS.PAG");
  // Checked before the fatal code is sent, to show that none of the earlier messages ends the
  // program.
  EXPECT_FALSE(host.ended);

  host.HandleCallback(CB_FATAL, 0, nullptr);
  EXPECT_EQ(host.boxes.back().title, "Quillion");
  EXPECT_EQ(host.boxes.back().text, "Fatal error occured\nAborting Program");
  EXPECT_TRUE(host.ended);
}

TEST(HostCallback, QuietCodesAnswerZeroWithoutABox) {
  TestHost host;
  for (int32_t code : {CB_STEP_QUERY, CB_KEY_POLL, CB_TYPEFACE_LOADED, CB_SEQUENCE_START, CB_PAGE_LOADED,
                       CB_STYLES_TYPEFACE, CB_EXPORT_PROGRESS}) {
    // No data is passed, so these codes must be answered without reading through the pointer.
    EXPECT_EQ(host.HandleCallback(code, 7, nullptr), 0) << code;
  }
  EXPECT_TRUE(host.boxes.empty());
}

TEST(HostCallback, CodesOutsideTheTableShowTheUnknownCodeBox) {
  TestHost host;
  // Gaps between the known codes, one number far above them and one below zero.
  const int32_t codes[] = {3, 5, 7, 8, 11, 15, 18, 21, 1000, -1};
  for (int32_t code : codes) {
    // The negative variable checks that the box prints it with its sign.
    EXPECT_EQ(host.HandleCallback(code, -42, nullptr), 0) << code;
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back().title, "ERROR");
    EXPECT_EQ(host.boxes.back().text,
              "Unknown UI_CallBack code\nFunction Code = " + std::to_string(code) + "\nvariable = -42");
  }
  // Exactly one box for each code, so no unknown code is reported twice.
  EXPECT_EQ(host.boxes.size(), std::size(codes));
}

TEST(StatusBar, PanesCountFromOne) {
  CursorReport r;
  // The report counts from 0 and the panes from 1: row 0 shows as 1, column 11 as 12 and, further
  // down, box 2 as Box 3.
  r.row = 0;
  r.col = 11;
  EXPECT_EQ(FormatPositionPane(r), "Row: 1   Col: 12");
  EXPECT_EQ(FormatInsertPane(r), "Overwrite");
  // Until a box is set, a fresh report counts as being on the text layer.
  EXPECT_EQ(FormatLayerPane(r), "Layer: Text");
  r.insertMode = true;
  r.box = 2;
  EXPECT_EQ(FormatInsertPane(r), "Insert");
  EXPECT_EQ(FormatLayerPane(r), "Layer: Background color Box 3");
}

}  // namespace
}  // namespace quillion
