// Page files: the bytes the writer lays out, what the reader makes of them,
// round trips, hostile files and the page commands.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/file_io.h"
#include "files/files_test_support.h"
#include "files/page_stream.h"
#include "files/save_before_replace.h"
#include "page/attributes.h"
#include "page/margins.h"
#include "page/positioning.h"
#include "page/text_buffer.h"
#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

using testing::Bytes;
using testing::Escape;
using testing::FilesTest;

// Drives the page commands against the global engine and a scratch directory, comparing bytes on
// disk with expected streams and reading the engine's state back after an open. A typical test
// fills cells through Put, saves through Saved, changes or erases what it is about to check, then
// runs PAGE_OPEN and looks at cells, rows and status values. Other tests write a stream by hand or
// take a fixture, to reach input the writer would not produce. Page, attributes and status values
// live in g_engine, so a value left unchanged before an open proves nothing about the file.
class PageStreamTest : public FilesTest {
 protected:
  // Narrows each code to one char, so it suits rows of byte codes: a code of 256 would show as a
  // zero character. An empty row gives an empty string, which the tests use to tell that nothing
  // was placed there.
  std::string RowText(int32_t row) {
    std::string text;
    for (int32_t col = 0; col < RowLength(row); ++col) text += static_cast<char>(CellAt(row, col)->code);
    return text;
  }
  // Gives the cell the current attributes first and the code after, then returns the cell itself.
  // A caller can therefore override single fields on the result, as in Put(0, 1, 255).typeface =
  // 12, without the current values overwriting them.
  CharCell& Put(int32_t row, int32_t col, uint16_t code) {
    CharCell* cell = CellForWrite(row, col);
    EXPECT_NE(cell, nullptr);
    ApplyCurrentAttributes(*cell);
    cell->code = code;
    return *cell;
  }
  // Returns the whole file as bytes. A result of 0 from PAGE_SAVE does not show that the write
  // worked, because a failed write also returns 0, so tests that care check FileErrors or the
  // returned contents as well.
  std::string Saved(const std::string& name) {
    EXPECT_EQ(Command(PAGE_SAVE, 0, Path(name)), 0);
    return scratch.File(name);
  }
};

TEST_F(PageStreamTest, StillPageStartsWithItsSettingsLines) {
  EngineState& s = g_engine.state;
  s.pageDuration = 30;
  s.pageType = 6;
  SetStatus(ST_DWELL, 600);
  // With no stops set, the list is a lone zero word, which is why the expected bytes below hold 00
  // 00 for the tab stops.
  s.tabStops.fill(0);
  SetStatus(ST_LOWER_THIRD, 0);
  const std::string file = Saved("STILL.PAG");
  // Words go out high byte first: a duration of 30 is 00 1E and a dwell of 600 is 02 58. Settings
  // lines open with a carriage return and close with a line feed, but the duration record has
  // neither of its own and follows the format line directly. The last carriage return already
  // belongs to the next line.
  const std::string head = "\r" + Escape(PageRecord::Format) + Bytes({kPlainFormat, '\n'}) +       //
                           Escape(PageRecord::PageDuration) + Bytes({0x00, 0x1E}) +                //
                           "\r" + Escape(PageRecord::PageType) + Bytes({0x06, '\n'}) +             //
                           "\r" + Escape(PageRecord::DwellDuration) + Bytes({0x02, 0x58, '\n'}) +  //
                           "\r" + Escape(PageRecord::TabStops) + Bytes({0x00, 0x00, '\n'}) +       //
                           "\r" + Escape(PageRecord::LowerThird) + Bytes({0x00, '\n'}) + "\r";
  ASSERT_GE(file.size(), head.size());
  EXPECT_EQ(file.substr(0, head.size()), head);
  EXPECT_EQ(file.back(), static_cast<char>(kEndMark));
  EXPECT_EQ(FileErrors(), 0);
}

// Every attribute the body carries, different in every cell, comes back, and
// the file written again is the same file.
TEST_F(PageStreamTest, PageRoundTripKeepsEveryWrittenAttribute) {
  EngineState& s = g_engine.state;
  s.pageDuration = 45;
  s.pageType = 2;
  SetStatus(ST_DWELL, 321);
  s.tabStops = {};
  s.tabStops[0] = 80;
  s.tabStops[1] = 400;
  SetLowerThird(true);
  SetStatusText(ST_PROJECT_NAME, "NEWS");
  // One code for each of the eleven columns. Letters mix with codes above 255 and with values such
  // as 13 and 10, which as raw bytes in the text would be taken for line breaks, so the writer has
  // to keep characters and stream marks apart.
  const uint16_t codes[] = {'A', 128, 300, 13, 1, 26, 200, 'z', 0x0C, 10, 255};
  std::vector<CharCell> written;
  for (int32_t row = 0; row < 3; ++row) {
    for (int32_t col = 0; col < 11; ++col) {
      // Numbers the cells 0 to 32 and feeds the fields below, so neighbouring cells differ and a
      // change missed between two cells shows up. Cell 32, for example, gets typeface 10, height
      // 52, width 122, italic 0 and kerning 1.
      const int32_t k = row * 11 + col;
      CharCell& c = Put(row, col, codes[col]);
      c.typeface = static_cast<uint8_t>(k % 11);
      c.height = static_cast<int16_t>(20 + k);
      // Every third cell is wider than a byte can hold, such as 330 for cell 30, so both bytes of
      // the width have to survive.
      c.width = static_cast<uint16_t>(k % 3 == 0 ? 300 + k : 90 + k);
      c.italic = static_cast<int8_t>(k % 5 - 2);
      c.kerning = static_cast<int8_t>(k % 7 - 3);
      c.edge1Type = static_cast<uint8_t>(k % 4);
      c.edge1Direction = static_cast<uint8_t>(k % 8);
      c.edge1Depth = static_cast<uint8_t>(k);
      c.edge1Blur = static_cast<uint8_t>(2 + k % 10);
      c.shadow1Shape = static_cast<uint8_t>(k % 4);
      // Runs from -16 to 16 across the page, so the sign has to survive the trip through a byte as
      // well as the size.
      c.shadow1X = static_cast<int8_t>(k - 16);
      c.shadow1Y = static_cast<int8_t>(3 - k);
      c.shadow2Shape = static_cast<uint8_t>((k + 1) % 4);
      c.shadow2X = static_cast<int8_t>(-k);
      c.shadow2Y = static_cast<int8_t>(k / 2);
      c.characterTop = {static_cast<uint8_t>(k), 2, 3, 255, 255, 0};
      // Odd cells have the same colour at top and bottom and even cells have two different ones,
      // so the reader must handle both a shared colour and separate halves.
      c.characterBottom = k % 2 ? c.characterTop : ColourRecord{9, static_cast<uint8_t>(k), 7, 128, 40, 2};
      c.edge1Top = c.edge1Bottom = {1, 1, static_cast<uint8_t>(k * 3), 200, 255, 0};
      c.shadow1Top = {static_cast<uint8_t>(k * 5), 0, 0, 90, 255, 0};
      c.shadow1Bottom = {0, static_cast<uint8_t>(k * 5), 0, 90, 255, 3};
      c.shadow2Top = c.shadow2Bottom = {4, 4, 4, static_cast<uint8_t>(k), 1, 0};
      // Offsets appear in column 4 alone. The cell after it must come back with zero, which fails
      // if an offset carries over to the next character.
      c.fineX = static_cast<int16_t>(col == 4 ? -7 : 0);
      c.fineY = static_cast<int16_t>(col == 4 ? 5 : 0);
      written.push_back(c);
    }
    RowRecord& r = Row(row);
    r.layer = 0;
    // The three rows get -1, 2 and 5, so a negative tracking value is covered; spaceBelow does the
    // same with 0, -1 and -2.
    r.tracking = static_cast<int16_t>(row * 3 - 1);
    r.ascent = static_cast<int16_t>(30 + row);
    r.descent = static_cast<int16_t>(8 + row);
    r.spaceAbove = static_cast<int16_t>(row);
    r.spaceBelow = static_cast<int16_t>(-row);
    r.left = s.leftMargin + 10 * row;
  }
  LayoutRows(0, -1);  // as every editing command leaves the page
  const std::string first = Saved("ROUND.PAG");

  // Clears the page and sets the settings to other values, so that the numbers checked after the
  // open must come from the file and not from what was left in the engine.
  EraseAllRows();
  s.pageDuration = 1;
  s.pageType = 0;
  SetStatus(ST_DWELL, 0);
  s.tabStops = {};
  SetLowerThird(false);
  ASSERT_EQ(Command(PAGE_OPEN, 0, Path("ROUND.PAG")), 0);
  // The duration is held both in the engine state and as a status value, and the page type
  // likewise. The open has to set the two together, or the host would show something other than
  // what the page uses.
  EXPECT_EQ(s.pageDuration, 45);
  EXPECT_EQ(StatusValue(ST_DURATION), 45);
  EXPECT_EQ(s.pageType, 2);
  EXPECT_EQ(StatusValue(ST_DISPLAY_TYPE), 2);
  EXPECT_EQ(StatusValue(ST_DWELL), 321);
  EXPECT_EQ(s.tabStops[0], 80);
  EXPECT_EQ(s.tabStops[1], 400);
  EXPECT_EQ(s.tabStops[2], 0);
  EXPECT_EQ(StatusValue(ST_LOWER_THIRD), 1);
  for (int32_t row = 0; row < 3; ++row) {
    const RowRecord& r = Row(row);
    EXPECT_EQ(r.tracking, row * 3 - 1);
    EXPECT_EQ(r.ascent, 30 + row);
    EXPECT_EQ(r.descent, 8 + row);
    EXPECT_EQ(r.spaceAbove, row);
    EXPECT_EQ(r.spaceBelow, -row);
    EXPECT_EQ(r.left, s.leftMargin + 10 * row);
    EXPECT_EQ(r.layer, 0);
    // Stops the test on a wrong length, because the cells below are compared with the written ones
    // index by index.
    ASSERT_EQ(RowLength(row), 11) << row;
    for (int32_t col = 0; col < 11; ++col) {
      const CharCell& a = written[static_cast<size_t>(row * 11 + col)];
      const CharCell& b = *CellAt(row, col);
      SCOPED_TRACE(::testing::Message() << "row " << row << " col " << col);
      EXPECT_EQ(b.code, a.code);
      // Goes by attribute number, so a scalar attribute added later is compared without further
      // work here. If the page body does not carry it, it also has to join the exceptions below.
      for (int32_t attr = 0; attr < kScalarAttributeCount; ++attr) {
        if (attr == ATTR_ROTATION || attr == ATTR_BLUR || (attr >= ATTR_EDGE2_TYPE && attr <= ATTR_EDGE2_BLUR) ||
            attr >= ATTR_SHADOW3_SHAPE) {
          continue;  // not carried by the body: they take the current values
        }
        EXPECT_EQ(CellAttribute(b, attr), CellAttribute(a, attr)) << "attribute " << attr;
      }
      for (int32_t attr : {ATTR_CHARACTER_TOP, ATTR_CHARACTER_BOTTOM, ATTR_EDGE1_TOP, ATTR_EDGE1_BOTTOM,
                           ATTR_SHADOW1_TOP, ATTR_SHADOW1_BOTTOM, ATTR_SHADOW2_TOP, ATTR_SHADOW2_BOTTOM}) {
        EXPECT_EQ(CellColour(b, attr), CellColour(a, attr)) << "colour " << attr;
      }
      EXPECT_EQ(b.fineX, a.fineX);
      EXPECT_EQ(b.fineY, a.fineY);
    }
  }
  EXPECT_EQ(StatusText(ST_PROJECT_NAME), std::string("NEWS"));
  // Compares the two files byte for byte, which also catches differences the field checks cannot
  // see, such as records in another order or a change written twice.
  EXPECT_EQ(Saved("AGAIN.PAG"), first);
  EXPECT_EQ(FileErrors(), 0);
}

// The cell is saved with one set of values and opened while another set is current. Finding the
// current ones in the cell afterwards shows both that the file did not hold the old ones and that
// the reader fills the gaps from the current attributes.
TEST_F(PageStreamTest, AttributesTheBodyDoesNotCarryTakeTheCurrentValues) {
  CharCell& c = Put(0, 0, 'Q');
  c.rotation = 45;
  c.blur = 9;
  c.edge2Type = 3;
  c.shadow3X = 7;
  c.edge2Top = {1, 2, 3, 4, 5, 6};
  Saved("KEEP.PAG");
  SetStatus(ATTR_ROTATION, 12);
  SetStatus(ATTR_BLUR, 4);
  SetStatus(ATTR_EDGE2_TYPE, 1);
  SetStatus(ATTR_SHADOW3_X, -2);
  // Current colours are stored from index 0, while colour attribute numbers start at
  // ATTR_CHARACTER_TOP, hence the subtraction.
  g_engine.state.currentColours[ATTR_EDGE2_TOP - ATTR_CHARACTER_TOP] = {9, 9, 9, 9, 9, 0};
  ASSERT_EQ(Command(PAGE_OPEN, 0, Path("KEEP.PAG")), 0);
  const CharCell& b = *CellAt(0, 0);
  EXPECT_EQ(b.rotation, 12);
  EXPECT_EQ(b.blur, 4);
  EXPECT_EQ(b.edge2Type, 1);
  EXPECT_EQ(b.shadow3X, -2);
  EXPECT_EQ(b.edge2Top, (ColourRecord{9, 9, 9, 9, 9, 0}));
  // Opening keeps the attributes in effect before it.
  EXPECT_EQ(StatusValue(ATTR_ROTATION), 12);
}

TEST_F(PageStreamTest, CharacterCodesThatAreNotPlainBytesGoOutAsWords) {
  Put(0, 0, 128);
  Put(0, 1, 300);
  Put(0, 2, 129);
  Put(0, 3, 255);
  Put(0, 4, 13);
  const std::string file = Saved("CODES.PAG");
  // Codes 128, 300 and 13 go out as a mark and a word, 300 being 01 2C since 1 * 256 + 44 = 300.
  // Codes 129 and 255 stay single bytes, so the word form is not simply for everything above 127.
  EXPECT_NE(file.find(Bytes(
                {kWordCharacter, 0x00, 0x80, kWordCharacter, 0x01, 0x2C, 0x81, 0xFF, kWordCharacter, 0x00, 0x0D})),
            std::string::npos);
}

TEST_F(PageStreamTest, LogoCharactersKeepTheirPictureSlotsAndThePageMarker) {
  TypefaceMemory& tm = g_engine.typefaceMemory;
  Put(0, 0, 'a');
  Put(0, 1, 255).typeface = 12;
  Put(0, 2, 'b');
  CellForWrite(0, 0)->typeface = 3;
  CellForWrite(0, 2)->typeface = 0;  // typed before any typeface was chosen
  // Slots are stored from index 0 and numbered from 1 in cells, so typeface 12 is slots[11]. In
  // the file it is picture slot 2, as the saved name record below shows: the picture slots follow
  // the ten typeface slots.
  std::strcpy(tm.slots[11].path, "LOGOS\\STATION.TGA");
  g_engine.files.pageMarker = true;
  const std::string file = Saved("LOGO.PAG");
  EXPECT_NE(file.find(Escape(PageRecord::Logo) + Bytes({0x01})), std::string::npos);
  // The first line feed ends the name and the second ends the settings line. Without the first, a
  // reader could not tell where the path stops.
  EXPECT_NE(file.find("\r" + Escape(PageRecord::PictureSlotName) + Bytes({0x00, 0x02}) + "LOGOS\\STATION.TGA\n\n"),
            std::string::npos);
  // The slot holds no picture: no embedded data.
  EXPECT_EQ(file.find(static_cast<char>(CodeByte(PageRecord::EmbeddedPicture))), std::string::npos);
  ASSERT_EQ(Command(PAGE_OPEN, 0, Path("LOGO.PAG")), 0);
  EXPECT_TRUE(g_engine.files.pageMarker);
  EXPECT_EQ(CellAt(0, 1)->typeface, 12);
  EXPECT_EQ(CellAt(0, 1)->code, 255);
  EXPECT_EQ(CellAt(0, 2)->code, 'b');
  EXPECT_EQ(CellAt(0, 0)->typeface, 3);
  EXPECT_EQ(CellAt(0, 2)->typeface, 0);
  EXPECT_EQ(std::string(tm.slots[11].path), "LOGOS\\STATION.TGA");
  g_engine.files.pageMarker = false;
  // The marker is the one thing changed since the first save, so the five missing bytes are its
  // record and the line around it.
  EXPECT_EQ(Saved("LOGO2.PAG").size(), file.size() - 5);  // no marker record
}

TEST_F(PageStreamTest, RecordsWithNumbersOutOfRangeAreDropped) {
  TypefaceMemory& tm = g_engine.typefaceMemory;
  const CharCell preset1 = g_engine.attributes.presets[1];
  // Typeface slots 0 and 11, picture slot 5 and presets 61 (00 3D) and 0 all lie outside their
  // tables. They share one settings line with valid records, so the reader must get past each
  // dropped one and still reach the end mark.
  const std::string stream = "\r" + Escape(PageRecord::TypefaceSlotName) + Bytes({0x00, 0x00}) + "ZERO\n" +  //
                             Escape(PageRecord::TypefaceSlotName) + Bytes({0x00, 0x0B}) + "ELEVEN\n" +       //
                             Escape(PageRecord::PictureSlotName) + Bytes({0x00, 0x05}) + "FIVE\n" +          //
                             Escape(PageRecord::PresetStyle) + Bytes({kPresetStyleLength, 0x00, 0x3D}) +     //
                             Escape(PageRecord::PresetStyle) + Bytes({kPresetStyleLength, 0x00, 0x00}) +     //
                             Escape(PageRecord::BackgroundMode) + Bytes({0x00}) +                            //
                             Escape(PageRecord::UnusedWordList) + Bytes({0x02, 0x00, 0x07, 0x00, 0x08, '\n', kEndMark});
  scratch.Write("RANGE.PAG", stream);
  SetStatus(ST_BACKGROUND_OPTION, 3);
  ASSERT_EQ(Command(PAGE_OPEN, 0, Path("RANGE.PAG")), 0);
  // Looks through the whole table, because a number that slipped past the range check could land
  // in a slot other than the one it names.
  for (const TypefaceSlot& slot : tm.slots) {
    EXPECT_STRNE(slot.path, "ZERO");
    EXPECT_STRNE(slot.path, "ELEVEN");
    EXPECT_STRNE(slot.path, "FIVE");
  }
  EXPECT_EQ(std::memcmp(&g_engine.attributes.presets[1], &preset1, sizeof preset1), 0);
  EXPECT_EQ(StatusValue(ST_BACKGROUND_OPTION), 0);  // cleared by the read, no word to take
  // A dropped record must leave the host alone too: this callback would announce a style or
  // typeface that was not taken.
  for (const auto& c : host.callbacks) EXPECT_NE(c.code, CB_STYLES_TYPEFACE);
}

TEST_F(PageStreamTest, TextFileWrapsAtTheFirstSpacePastColumn100) {
  ASSERT_EQ(Command(PAGE_OPEN, 0, Fixture("text_wrap.TXT")), 0);
  // "word word ..." : the space at column 104 is the first past 100; it is dropped.
  std::string line;
  // Builds 4 + 29 * 5 = 149 characters with spaces at 4, 9 and so on to 99 and 104. The space at
  // 99 is too early to wrap at, so row 0 keeps 104 characters and row 1 gets the 44 that start at
  // 105.
  for (int i = 0; i < 30; ++i) line += i ? " word" : "word";
  EXPECT_EQ(RowText(0), line.substr(0, 104));
  EXPECT_EQ(RowText(1), line.substr(105));
  EXPECT_EQ(RowText(2), "shortline");  // LF alone is ignored
  EXPECT_EQ(RowText(3), "");
  EXPECT_EQ(g_engine.state.cursorRow, 0);
}

TEST_F(PageStreamTest, CrawlPageTurnsEveryLineBreakIntoASpace) {
  scratch.Write("CRAWL.PAG", "\r" + Escape(PageRecord::PageType) + "\x05\nA\r\nB\r\n" + Bytes({kEndMark}));
  g_engine.state.pageType = 0;
  ASSERT_EQ(Command(PAGE_OPEN, 0, Path("CRAWL.PAG")), 0);
  EXPECT_EQ(g_engine.state.pageType, 5);
  // Reads twelve cells whatever the row length, so the zero code after the text can be checked as
  // well. For the same reason the expected strings below state their length: a literal alone would
  // end at its zero character.
  auto codes = [] {
    std::string text;
    for (int32_t col = 0; col < 12; ++col) text += static_cast<char>(CellAt(0, col)->code);
    return text;
  };
  EXPECT_EQ(codes().substr(0, 5), std::string("A B \0", 5));
  Put(0, 4, 'C');
  Saved("CRAWL2.PAG");
  ASSERT_EQ(Command(PAGE_OPEN, 0, Path("CRAWL2.PAG")), 0);
  // The row end, the end of the body, the box section and the closing line
  // each add a space.
  EXPECT_EQ(codes().substr(0, 10), std::string("A B C    \0", 10));
}

TEST_F(PageStreamTest, RowsPastTheLastKeepAddingToIt) {
  std::string bytes;
  // There must be more line breaks than rows, so raise the number if kRowCount ever grows past it.
  // By then "end" falls on the last row, and the line break after it has no further row to go to,
  // so "XY" overwrites its first two letters.
  for (int i = 0; i < 1030; ++i) bytes += "\r\n";
  bytes += "end\r\nXY" + Bytes({kEndMark});
  scratch.Write("LONG.PAG", bytes);
  ASSERT_EQ(Command(PAGE_OPEN, 0, Path("LONG.PAG")), 0);
  EXPECT_EQ(RowText(kRowCount - 1), "XYd");  // the column starts again at 0
  EXPECT_EQ(RowText(kRowCount - 2), "");
}

// A file with more text than the cell store holds: the page keeps what
// fitted, the rest is dropped with one message, and the read ends as usual.
// Rows of 256 letters and no spaces fill every block of their row, so the
// store runs out on row 255 after 224 columns; a few rows more show that the
// rest is dropped.
TEST_F(PageStreamTest, TextBeyondTheCellStoreIsDroppedWithOneMessage) {
  // One block of the store is not available for text. Dividing the others by the blocks of a row
  // gives 255 full rows, 0 to 254, and the blocks left over times the cells in each give the 224
  // columns of row 255.
  constexpr int32_t kUsableBlocks = kBlockCount - 1;
  constexpr int32_t kFullRows = kUsableBlocks / kRowSlots;
  constexpr int32_t kLastRowColumns = kUsableBlocks % kRowSlots * kBlockCells;
  auto line = [](int32_t row) {
    std::string text(kRowColumns, ' ');
    // Shifts the alphabet by one letter per row, so row 1 starts with 'B' and text placed one row
    // or column off is noticed. With no space in it, a line also cannot wrap past column 100 in
    // the text file case.
    for (int32_t col = 0; col < kRowColumns; ++col) text[col] = static_cast<char>('A' + (row + col) % 26);
    return text;
  };
  std::string body;
  for (int32_t row = 0; row < kFullRows + 4; ++row) body += line(row) + "\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::string firstRow;  // what row 0 holds at the end
    int32_t filledRows;    // rows that hold their whole line; the next holds what fitted of its own
  };
  // In the second file the height record goes in at offset 300 of the text. A line takes 258 bytes
  // with its line break, so that is column 42 of row 1, well before the store runs out.
  const Case cases[] = {
      {"FULL.TXT", body, line(0), kFullRows},
      // A page file: settings lines first and an attribute change in the text.
      {"FULL.PAG",
       "\r" + Escape(PageRecord::Format) + Bytes({kPlainFormat, '\n'}) + "\r" + Escape(PageRecord::PageType) +
           Bytes({0x00, '\n'}) + body.substr(0, 300) + Escape(PageRecord::Height) + Bytes({0x00, 0x30}) +
           body.substr(300) + Bytes({kEndMark}),
       line(0), kFullRows},
      // A page clear frees the store: what follows it is placed again.
      {"CLEARED.PAG", body + Bytes({kClearPageMark}) + "AFTER\r\n" + Bytes({kEndMark}), "AFTER", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scratch.Write(c.name, c.bytes);
    // Callbacks add up across commands, so they are cleared to make the counts below belong to one
    // file.
    host.callbacks.clear();
    ASSERT_EQ(Command(PAGE_OPEN, 0, Path(c.name)), 0);
    EXPECT_EQ(RowText(0), c.firstRow);
    for (int32_t row = 1; row < kRowCount; ++row) {
      // Rows before filledRows hold their whole line, that row holds the part that fitted, and
      // later rows are empty. For the cleared page filledRows is 0, and as the loop starts at 1,
      // each row after "AFTER" must be empty.
      const std::string expected = row < c.filledRows    ? line(row)
                                   : row == c.filledRows ? line(row).substr(0, kLastRowColumns)
                                                         : "";
      ASSERT_EQ(RowText(row), expected) << "row " << row;
    }
    int32_t fullMessages = 0;
    int32_t loaded = 0;
    for (const testing::RecordedCallback& cb : host.callbacks) {
      fullMessages += cb.code == CB_ERROR && cb.text == "TEXT BUFFER FULL";
      loaded += cb.code == CB_PAGE_LOADED;
    }
    EXPECT_EQ(fullMessages, 1);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(FileErrors(), 0);
    EXPECT_EQ(g_engine.state.cursorRow, 0);
  }
}

TEST_F(PageStreamTest, ColourItemsReachPairsAndPalette) {
  auto item = [](int w, std::initializer_list<int> bytes) {
    std::string s = Escape(PageRecord::ColourItem) + Bytes({w >> 8, w & 0xFF});
    for (int b : bytes) s += static_cast<char>(b);
    return s;
  };
  auto& colours = g_engine.state.currentColours;
  colours.fill(ColourRecord{});
  // The low bits of the item word pick the target: with the top bit set a pair of colours, without
  // it a palette entry, as in 0x6005 for entry 5. Bits 14 and 13 announce a fifth and a sixth
  // byte. Where those are absent the colour gets 255 and 0, as with the four bytes of 0x8003.
  const std::string stream = "\r" + item(0x8003, {10, 20, 30, 40}) + item(0xE006, {1, 2, 3, 4, 5, 6}) +
                             item(0x80C1, {7, 7, 7, 7}) + item(0xC301, {8, 8, 8, 8, 99}) +
                             item(0x6005, {50, 60, 70, 80, 90, 3}) + item(0x0040, {1, 1, 1, 1}) +
                             item(0x8007, {2, 2, 2, 2}) + "\n" + Bytes({kEndMark});
  scratch.Write("COLOURS.PAG", stream);
  EngineFile file;
  ASSERT_EQ(FileOpen(file, Path("COLOURS.PAG").c_str(), FILE_READ), 0);
  // Calls the reader directly because PAGE_OPEN keeps the attributes in effect before it, so the
  // colours read here would no longer be current after that command.
  ASSERT_EQ(ReadPageStream(file), 0);
  (void)FileClose(file.handle);
  auto at = [&](int32_t attr) { return colours[static_cast<size_t>(attr - ATTR_CHARACTER_TOP)]; };
  EXPECT_EQ(at(ATTR_EDGE2_TOP), (ColourRecord{10, 20, 30, 40, 255, 0}));
  EXPECT_EQ(at(ATTR_EDGE2_BOTTOM), (ColourRecord{10, 20, 30, 40, 255, 0}));
  EXPECT_EQ(at(ATTR_SHADOW3_TOP), (ColourRecord{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(at(ATTR_SHADOW3_BOTTOM), (ColourRecord{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(at(ATTR_CHARACTER_BOTTOM), (ColourRecord{7, 7, 7, 7, 255, 0}));  // bits 6-7: bottom only
  EXPECT_EQ(at(ATTR_CHARACTER_TOP), (ColourRecord{8, 8, 8, 8, 99, 0}));      // bits 8-9: top only
  EXPECT_EQ(g_engine.attributes.palette[5], (ColourRecord{50, 60, 70, 80, 90, 3}));
  // Searches all the colours, since an unchecked pair number 7 could write to any neighbour and
  // not just to an expected place.
  for (int32_t attr = ATTR_CHARACTER_TOP; attr <= ATTR_SHADOW3_BOTTOM; ++attr) {
    EXPECT_NE(at(attr), (ColourRecord{2, 2, 2, 2, 255, 0}));  // pair 7 is no pair
  }
}

TEST_F(PageStreamTest, ForeignFormatScalesAndConvertsLumaColours) {
  ASSERT_EQ(Command(PAGE_OPEN, 0, Fixture("scaled_luma.PAG")), 0);
  // Format 0x35: low bits 5 scale by 17/16; bits 4-5 set: luma colours.
  EXPECT_EQ(g_engine.state.tabStops[0], (160 * 17 + 8) / 16);
  const CharCell& x = *CellAt(0, 0);
  EXPECT_EQ(x.code, 'X');
  EXPECT_EQ(x.characterTop, (ColourRecord{0, 0, 0, 255, 255, 0}));
  EXPECT_EQ(x.edge1Top, (ColourRecord{248, 248, 248, 77, 9, 0}));

  // Format 0x11: low bits 1 scale by 14/16.
  scratch.Write("SCALE.PAG", "\r" + Escape(PageRecord::Format) + Bytes({0x11, '\n'}) + "\r" +
                                 Escape(PageRecord::TabStops) + Bytes({0x00, 0xA0, 0x00, 0x00, '\n', kEndMark}));
  ASSERT_EQ(Command(PAGE_OPEN, 0, Path("SCALE.PAG")), 0);
  EXPECT_EQ(g_engine.state.tabStops[0], (160 * 14 + 8) / 16);
}

// Rows are compared from row 0 on, and rows beyond the list are not looked at. The error texts
// must match the whole list, so an empty one means that no file error may be reported.
struct HostileCase {
  const char* fixture;
  std::vector<std::string> rows;
  std::vector<std::string> fileErrors;  // a background name read is looked for
};

// Files cut short or built to mislead end on the stream's end with the page
// holding what was read before; nothing reads past a record or the file.
TEST_F(PageStreamTest, TruncatedAndHostileFilesStillLoad) {
  const HostileCase cases[] = {
      {"no_end_mark.PAG", {"abc", "def"}, {}},
      {"truncated_string.PAG", {"Hi"}, {"Can not read background image\nBACKGROUND-WITHOUT-LF"}},
      {"huge_lengths.PAG", {"ok"}, {}},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.fixture);
    host.callbacks.clear();
    ASSERT_EQ(Command(PAGE_OPEN, 0, Fixture(c.fixture)), 0);
    for (size_t i = 0; i < c.rows.size(); ++i) {
      std::string text = RowText(static_cast<int32_t>(i));
      // This fixture is held to its first two characters; what its bad lengths leave behind them
      // in the row is not fixed by the test.
      if (std::string(c.fixture) == "huge_lengths.PAG") text = text.substr(0, 2);
      EXPECT_EQ(text, c.rows[i]);
    }
    EXPECT_EQ(FileErrorTexts(), c.fileErrors);
  }
  ASSERT_EQ(Command(PAGE_OPEN, 0, Fixture("hostile_records.PAG")), 0);
  EXPECT_EQ(RowText(kRowCount - 1).substr(0, 4), "last");
  EXPECT_EQ(g_engine.state.cursorRow, LayerFirstRow(0));
  // The page can be saved and read again.
  const std::string saved = Saved("AFTER.PAG");
  ASSERT_EQ(Command(PAGE_OPEN, 0, Path("AFTER.PAG")), 0);
  EXPECT_EQ(Saved("AFTER2.PAG"), saved);
}

// Relative row moves add up record by record: a file of many of them, each
// the largest a word takes, leaves the row's left edge far off the raster
// but in range, and the page opens, composes and saves as any other.
TEST_F(PageStreamTest, RelativeRowMovesWithoutEndStayInRange) {
  // One header line of row layout records, each moving row 0 right by 32767.
  std::string bytes = "\r";
  const std::string farRight =
      Escape(PageRecord::RowLayout) + Bytes({row_layout::kRelative | row_layout::kLeft, 0x7F, 0xFF});
  // The count is chosen to pass 32 bits: 70000 * 32767 is 2293690000, above the largest int32_t of
  // 2147483647. With fewer than about 65540 records a plain sum would still fit and the test would
  // lose its point.
  for (int32_t i = 0; i < 70000; ++i) bytes += farRight;
  bytes += "\nok";
  bytes += static_cast<char>(kEndMark);
  const std::string path = Path("FARRIGHT.PAG");
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
  }
  ASSERT_EQ(Command(PAGE_OPEN, 0, path), 0);
  EXPECT_EQ(RowText(0), "ok");
  // The lower bound shows that the moves do add up beyond a single record, and the upper one that
  // the sum is held at the limit.
  EXPECT_GT(Row(0).left, 32767);
  EXPECT_LE(Row(0).left, kFarthestRowPosition);
  EXPECT_EQ(Command(SYS_IDLE), 0);
  EXPECT_FALSE(Saved("FARRIGHT2.PAG").empty());
  EXPECT_EQ(FileErrors(), 0);
}

// A layer record may place its rows at any 32-bit baseline: the reader holds
// it where a row may lie, so laying the page out and saving it stay in range.
TEST_F(PageStreamTest, LayerPositionsFarOffThePageStayInRange) {
  // Both values lie 100 short of the ends of the 32-bit range, so a row height or spacing added to
  // an unlimited baseline would overflow in one direction or the other.
  for (const int32_t position : {INT32_MIN + 100, INT32_MAX - 100}) {
    SCOPED_TRACE(position);
    const auto p = static_cast<uint32_t>(position);
    // Row 0 in the text layer, row 1 in layer 5 at the position.
    std::string bytes = "five\r\n\r";
    bytes += {static_cast<char>(kEscapeMark), static_cast<char>(CodeByte(PageRecord::LayerPosition)),
              static_cast<char>(kLayerPositionLength), 0, 5};
    // Sends the position high byte first, from the unsigned copy so that a negative value keeps
    // its bit pattern. INT32_MIN + 100 becomes 80 00 00 64.
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(p >> shift);
    bytes += "\nsix";
    bytes += static_cast<char>(kEndMark);
    const std::string path = Path("FARLAYER.PAG");
    std::ofstream(path, std::ios::binary) << bytes;
    ASSERT_EQ(Command(PAGE_OPEN, 0, path), 0);
    EXPECT_EQ(RowText(0), "five");
    EXPECT_EQ(RowText(1), "six");
    // Widens before taking the absolute value, because the smallest int32_t has no positive
    // counterpart. The extra 1024 leaves room for the distance that layout may put between the
    // held position and the baseline.
    EXPECT_LE(std::abs(int64_t{Row(1).baseline}), kFarthestRowPosition + 1024);
    EXPECT_FALSE(Saved("FARLAYER2.PAG").empty());
    EXPECT_EQ(FileErrors(), 0);
  }
}

// Every row of this page is read into layer 5, none into the text layer:
// the cursor starts on an existing row, in that row's layer, and what is
// typed next lands in the page.
TEST_F(PageStreamTest, PageWithoutTextLayerRowsPutsTheCursorOnItsFirstRow) {
  ASSERT_EQ(Command(PAGE_OPEN, 0, Fixture("other_layer.PAG")), 0);
  const EngineState& s = g_engine.state;
  EXPECT_EQ(s.cursorRow, 0);
  EXPECT_EQ(s.anchorRow, 0);
  EXPECT_EQ(s.cursorCol, 0);
  ASSERT_GE(Row(0).layer, 0);
  EXPECT_EQ(s.currentLayer, Row(0).layer);
  EXPECT_EQ(RowText(0), "five");
  EXPECT_EQ(Command(SYS_SHOW_CURSOR), 0);
  // Typing replaces the characters under the cursor, so "five" turns into "xyve" and the cursor
  // ends at column 2. This fails if the cursor was left in a layer that has no row.
  EXPECT_EQ(Command(KEY_CHAR, 'x'), 0);
  EXPECT_EQ(Command(KEY_CHAR, 'y'), 0);
  EXPECT_EQ(RowText(0), "xyve");
  EXPECT_EQ(s.cursorRow, 0);
  EXPECT_EQ(s.cursorCol, 2);
  // Home twice goes to the start of the layer and, with no text layer, stays there.
  EXPECT_EQ(Command(KEY_HOME), 0);
  EXPECT_EQ(Command(KEY_HOME), 0);
  EXPECT_EQ(s.cursorRow, 0);
  EXPECT_EQ(s.cursorCol, 0);
  EXPECT_EQ(Command(SYS_SHOW_CURSOR), 0);
}

TEST_F(PageStreamTest, StillPageFixtureReadsAsWritten) {
  ASSERT_EQ(Command(PAGE_OPEN, 0, Fixture("still_page.PAG")), 0);
  EXPECT_EQ(g_engine.state.pageDuration, 30);
  EXPECT_EQ(g_engine.state.pageType, 6);
  EXPECT_EQ(StatusValue(ST_DWELL), 600);
  EXPECT_EQ(g_engine.state.tabStops[1], 300);
  const CharCell& a = *CellAt(0, 0);
  EXPECT_EQ(a.code, 'A');
  EXPECT_EQ(a.typeface, 1);
  EXPECT_EQ(a.height, 36);
  EXPECT_EQ(a.characterTop, (ColourRecord{200, 10, 20, 255, 255, 0}));
  EXPECT_EQ(CellAt(0, 2)->fineX, 3);
  EXPECT_EQ(CellAt(0, 2)->fineY, -2);
  // 256 does not fit in a byte, so finding it shows that both bytes of a word character were used.
  // It is also why this row is checked cell by cell and not through RowText.
  EXPECT_EQ(CellAt(0, 3)->code, 256);
  EXPECT_EQ(CellAt(0, 3)->height, 50);
  EXPECT_EQ(CellAt(0, 4)->code, 128);
  EXPECT_EQ(Row(0).ascent, 40);
  EXPECT_EQ(Row(0).left, g_engine.state.leftMargin + 12);
  EXPECT_EQ(RowText(1), "second row");
  // The typeface the page names is not there: the loader reports it.
  EXPECT_EQ(FileErrors(), 1);
  EXPECT_EQ(StatusText(ST_PROJECT_NAME), std::string("NEWS"));
}

// A path with no file is a new page, not an error: the command returns 0, reports nothing, erases
// the old text and takes the defaults. The three defaults differ from one another so that a mix-up
// between them shows.
TEST_F(PageStreamTest, MissingPageStartsBlankWithTheDefaults) {
  Put(0, 0, 'x');
  EngineState& s = g_engine.state;
  s.defaultDuration = 77;
  s.defaultDwell = 88;
  s.defaultPageType = 3;
  ASSERT_EQ(Command(PAGE_OPEN, 0, Path("NONE.PAG")), 0);
  EXPECT_EQ(RowLength(0), 0);
  EXPECT_EQ(s.pageDuration, 77);
  EXPECT_EQ(StatusValue(ST_DURATION), 77);
  EXPECT_EQ(StatusValue(ST_DWELL), 88);
  EXPECT_EQ(s.pageType, 3);
  EXPECT_EQ(FileErrors(), 0);
}

TEST_F(PageStreamTest, DefaultPathIsPagesDirectoryAndPageName) {
  SetStatusText(ST_PAGES_DIRECTORY, scratch.path().c_str());
  SetStatusText(ST_PAGE_NAME, "INTRO");
  Put(0, 0, 'i');
  ASSERT_EQ(Command(PAGE_SAVE), 0);
  EXPECT_FALSE(scratch.File("INTRO.PAG").empty());
  EraseAllRows();
  ASSERT_EQ(Command(PAGE_OPEN), 0);
  EXPECT_EQ(RowText(0), "i");
}

TEST_F(PageStreamTest, LongPagePathsRoundTripWhole) {
  for (size_t length : {100u, 150u, 200u, 255u}) {
    SCOPED_TRACE(length);
    const std::string path = PathOfLength(length, "election_night_results_lower_third", ".PAG");
    // Gives each length its own letter, 'w' for 100 and 'u' for 150, so a page read from another
    // length's file would be noticed.
    const char letter = static_cast<char>('a' + length % 26);
    EraseAllRows();
    Put(0, 0, static_cast<uint16_t>(letter));
    ASSERT_EQ(Command(PAGE_SAVE_AS, 1, path), 0);
    EXPECT_TRUE(std::filesystem::exists(path));
    EraseAllRows();
    ASSERT_EQ(Command(PAGE_OPEN, 0, path), 0);
    EXPECT_EQ(RowText(0), std::string(1, letter));
  }
  // The default path: the pages directory and a page name of over 100
  // characters, neither of them cut.
  const std::filesystem::path path = PathOfLength(255, "late_night_headlines_and_the_weather", ".PAG");
  // The total length alone would not prove much: the page name itself must pass 100 characters for
  // this part to test that it is not cut.
  ASSERT_GT(path.stem().string().size(), 100u);
  SetStatusText(ST_PAGES_DIRECTORY, path.parent_path().c_str());
  SetStatusText(ST_PAGE_NAME, path.stem().c_str());
  EraseAllRows();
  Put(0, 0, 'w');
  ASSERT_EQ(Command(PAGE_SAVE), 0);
  EXPECT_TRUE(std::filesystem::exists(path));
  EraseAllRows();
  ASSERT_EQ(Command(PAGE_OPEN), 0);
  EXPECT_EQ(RowText(0), "w");
  EXPECT_EQ(FileErrors(), 0);
}

// Unlike a missing file, a path one character over the limit must fail before the page is cleared.
// The command still returns 0, and the reason reaches the host as the value of the last callback.
TEST_F(PageStreamTest, OpeningAPathTooLongForTheEngineKeepsThePage) {
  Put(0, 0, 'k');
  const std::string path = PathOfLength(kLongestPath + 1, "election_night_results_lower_third", ".PAG");
  ASSERT_EQ(Command(PAGE_OPEN, 0, path), 0);
  EXPECT_EQ(RowText(0), "k");
  ASSERT_EQ(FileErrors(), 1);
  EXPECT_EQ(host.callbacks.back().value, ENAMETOOLONG);
}

TEST_F(PageStreamTest, SaveAsAsksOnceBeforeReplacing) {
  scratch.Write("OLD.PAG", "old");
  Put(0, 0, 'n');
  host.answerYes = false;
  // Refusing gives -1 and leaves the old file as it was, so a caller can tell a cancelled save
  // from a finished one.
  EXPECT_EQ(Command(PAGE_SAVE_AS, 0, Path("OLD.PAG")), -1);
  EXPECT_EQ(scratch.File("OLD.PAG"), "old");
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "Text Page Already exists\nOverwrite it?");
  host.answerYes = true;
  EXPECT_EQ(Command(PAGE_SAVE_AS, 0, Path("OLD.PAG")), 0);
  EXPECT_NE(scratch.File("OLD.PAG"), "old");
  EXPECT_EQ(host.boxes.size(), 2u);
  // Nonzero value, PAGE_SAVE and a new file do not ask.
  EXPECT_EQ(Command(PAGE_SAVE_AS, 1, Path("OLD.PAG")), 0);
  EXPECT_EQ(Command(PAGE_SAVE, 0, Path("OLD.PAG")), 0);
  EXPECT_EQ(Command(PAGE_SAVE_AS, 0, Path("NEW.PAG")), 0);
  EXPECT_EQ(host.boxes.size(), 2u);
}

TEST_F(PageStreamTest, FailedWriteLeavesThePreviousFile) {
  scratch.Write("KEPT.PAG", "previous page");
  for (int i = 0; i < 200; ++i) Put(i / 50, i % 50, 'a' + i % 26);
  // The write is made to fail at once, early, and further into the file. The page has to take more
  // than 600 bytes when saved, or the last case would succeed; shortening the text above can break
  // that.
  for (int64_t budget : {0, 100, 600}) {
    SCOPED_TRACE(budget);
    host.callbacks.clear();
    SetWriteFailureAfter(budget, ENOSPC);
    EXPECT_EQ(Command(PAGE_SAVE, 0, Path("KEPT.PAG")), 0);
    // Turns the forced failure off again before anything else is written, since the setting would
    // otherwise stay in force for later writes.
    SetWriteFailureAfter(-1, 0);
    EXPECT_EQ(scratch.File("KEPT.PAG"), "previous page");
    EXPECT_EQ(FileErrors(), 1);
    // The new contents go to a file of this name first, and a failed write must remove it. If the
    // writer's suffix changes, change it here as well, or the check passes without testing
    // anything.
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / "KEPT.PAG.new~"));
  }
}

TEST_F(PageStreamTest, SaveBeforeReplacingFollowsThePreference) {
  SetStatusText(ST_PAGES_DIRECTORY, scratch.path().c_str());
  SetStatusText(ST_PAGE_NAME, "AUTO");
  struct Answer {
    bool yes;
    std::vector<std::string> asked;
  } answer{false, {}};
  // Takes its state through the context pointer instead of capturing it. Each question is
  // recorded, so the test can also tell when none was asked.
  auto ask = [](void* context, const char* question) {
    auto* a = static_cast<Answer*>(context);
    a->asked.push_back(question);
    return a->yes;
  };
  const auto saved = [&] { return std::filesystem::exists(scratch.path() / "AUTO.PAG"); };
  // An unmodified page is never saved.
  EXPECT_FALSE(SavePageBeforeReplacing(AutoSavePages::Always, ask, &answer));
  EXPECT_FALSE(saved());
  UI_Command(KEY_CHAR, 'a', nullptr);
  EXPECT_FALSE(SavePageBeforeReplacing(AutoSavePages::Never, ask, &answer));
  EXPECT_FALSE(SavePageBeforeReplacing(AutoSavePages::AskFirst, ask, &answer));
  EXPECT_FALSE(saved());
  answer.yes = true;
  EXPECT_TRUE(SavePageBeforeReplacing(AutoSavePages::AskFirst, ask, &answer));
  EXPECT_TRUE(saved());
  ASSERT_EQ(answer.asked.size(), 2u);
  EXPECT_EQ(answer.asked[0], "Do you want to save the changes to the current page?");
  // Removes the file so that finding it again below proves a fresh save and not the one from the
  // question.
  std::filesystem::remove(scratch.path() / "AUTO.PAG");
  // Saving does not clear the modified mark.
  EXPECT_TRUE(SavePageBeforeReplacing(AutoSavePages::Always, ask, &answer));
  EXPECT_TRUE(saved());
  EXPECT_EQ(answer.asked.size(), 2u);
}

TEST_F(PageStreamTest, DisplayTypeCommands) {
  EngineState& s = g_engine.state;
  struct Case {
    FunctionCode code;
    int32_t entry38;
    int16_t type;
  };
  // The first three cases take the type from the status value. The crawl and roll commands ignore
  // it and set 5 and 4 themselves, which is why the status value starts at 0 there and must be
  // updated to match.
  const Case cases[] = {
      {PAGE_TAKE_DISPLAY_TYPE, 2, 2},  //
      {PAGE_TAKE_DISPLAY_TYPE, 5, 5},  //
      {PAGE_TAKE_DISPLAY_TYPE, 4, 4},  //
      {PAGE_MAKE_CRAWL, 0, 5},         //
      {PAGE_MAKE_ROLL, 0, 4},          //
  };
  for (const Case& c : cases) {
    // Starts away from row 0, so the check below shows that changing the type moves the cursor
    // back to the top.
    s.cursorRow = 3;
    SetStatus(ST_LOWER_THIRD, 1);
    SetStatus(ST_DISPLAY_TYPE, c.entry38);
    EXPECT_EQ(Command(c.code), 0);
    EXPECT_EQ(s.pageType, c.type);
    EXPECT_EQ(StatusValue(ST_DISPLAY_TYPE), c.type);
    EXPECT_EQ(s.cursorRow, 0);
    // Type 4 turns the lower third off, whether it was set by the roll command or taken from the
    // status value; the other types leave it on.
    EXPECT_EQ(StatusValue(ST_LOWER_THIRD), c.type == 4 ? 0 : 1);
  }
  SetStatus(ST_DURATION, 99);
  EXPECT_EQ(Command(PAGE_TAKE_DURATION), 0);
  EXPECT_EQ(s.pageDuration, 99);
  EXPECT_EQ(Command(PAGE_EXPORT), 0);
  // A code with no name here is accepted quietly and returns 0, like the commands that have one.
  EXPECT_EQ(Command(static_cast<FunctionCode>(0x309)), 0);
}

}  // namespace
}  // namespace quillion
