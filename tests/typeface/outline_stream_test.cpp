/*
 * Checks how outline streams are written and read back, and how a glyph's stream is found inside a
 * FACE block. Encode and Decode reduce streams to plain lists of bytes or steps, so that tests can
 * compare whole vectors. Pulled and Recorder collect steps from the pulling reader and the pushing
 * ReadOutline, which are run against each other on random streams. HandFace builds small blocks by
 * hand, where the header and table lead to a record and the record's stated length bounds its
 * stream.
 */
#include "typeface/outline_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "typeface/face_file.h"
#include "typeface/glyph_lookup.h"

namespace quillion {
namespace {

std::vector<uint8_t> Encode(void (*write)(OutlineBuffer&)) {
  std::vector<uint8_t> bytes(256);
  OutlineBuffer out{bytes.data(), bytes.size(), 0, false};
  write(out);
  bytes.resize(out.size);
  return bytes;
}

// For moves and lines, x and y hold the absolute position after the step, not the delta. The
// defaulted comparison covers all three fields, which is what makes vectors of steps comparable.
struct Step {
  OutlineStep op;
  int32_t x, y;
  bool operator==(const Step&) const = default;
};

std::vector<Step> Decode(std::span<const uint8_t> stream, OutlineStep* last = nullptr) {
  std::vector<Step> steps;
  OutlineReader r(stream);
  OutlineStep s;
  while ((s = r.Next()) != OutlineStep::End && s != OutlineStep::Malformed) steps.push_back({s, r.x(), r.y()});
  if (last) *last = s;
  return steps;
}

// One byte holds 0x70 plus the value, so 111 becomes 0xDF. Beyond 111 either way the number takes
// two bytes, high byte first, holding 0xE800 plus the value: -112 gives 0xE790 and 2046 gives
// 0xEFFE.
TEST(OutlineNumbers, TakeOneOrTwoBytesAndReadBack) {
  const struct {
    int32_t value;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {0, {0x70}},          {-111, {0x01}},       {111, {0xDF}},        {112, {0xE8, 0x70}},
      {-112, {0xE7, 0x90}}, {-256, {0xE7, 0x00}}, {2046, {0xEF, 0xFE}}, {-2046, {0xE0, 0x02}},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes(4);
    OutlineBuffer out{bytes.data(), bytes.size(), 0, false};
    AppendOutlineNumber(out, c.value);
    bytes.resize(out.size);
    EXPECT_EQ(bytes, c.bytes) << c.value;
    // As the x of a relative move from (0, 0), followed by y = 0.
    bytes.push_back(0x70);
    bytes.push_back(OP_END);
    EXPECT_EQ(Decode(bytes), (std::vector<Step>{{OutlineStep::Move, c.value, 0}})) << c.value;
  }
}

TEST(OutlinePairs, LongPairsSplitIntoPiecesThatSumExactly) {
  for (auto [dx, dy] : {std::pair{4095, 3}, {-40000, 32767}, {2047, -2047}, {2046, -2046}}) {
    std::vector<uint8_t> bytes(512);
    OutlineBuffer out{bytes.data(), bytes.size(), 0, false};
    out.Put(OP_LINE_REL);
    AppendOutlinePair(out, dx, dy);
    out.Put(OP_END);
    ASSERT_FALSE(out.overflowed);
    bytes.resize(out.size);
    const std::vector<Step> steps = Decode(bytes);
    ASSERT_FALSE(steps.empty());
    int32_t px = 0, py = 0;
    for (const Step& s : steps) {
      EXPECT_LE(std::abs(s.x - px), kOutlineLimit);
      EXPECT_LE(std::abs(s.y - py), kOutlineLimit);
      px = s.x;
      py = s.y;
    }
    EXPECT_EQ(px, dx);
    EXPECT_EQ(py, dy);
  }
  // (4095, 3) halves to (2047, 1) and (2048, 2), both still too long.
  const std::vector<uint8_t> bytes = Encode([](OutlineBuffer& o) { AppendOutlinePair(o, 4095, 3); });
  EXPECT_EQ(bytes.size(), 4u * 3);  // four pairs of a two-byte and a one-byte number
}

TEST(OutlineReader, FollowsModesPartsAndEnd) {
  // clang-format off
  const std::vector<uint8_t> stream = {
      OP_PART1,                     // kind 1
      OP_MOVE_ABS, 0xE8, 0xC8, 0x7A,  // (200, 10)
      OP_LINE_REL, 0x7A, 0x70,      // (+10, 0)
      OP_LINE_ABS, 0x70, 0x70,      // (0, 0)
      0xF9, 0x71, 0x71, 0x75, 0x76,  // a two-pair curve step: only the last pair counts
      OP_MOVE_REL, 0x6F, 0x6F,      // (-1, -1) from there
      OP_END, 0x99,                 // anything after the end is never read
  };
  // clang-format on
  OutlineReader r(stream);
  ASSERT_EQ(r.Next(), OutlineStep::Part);
  EXPECT_EQ(r.kind(), 1);
  // Dropping the first byte removes the part mark and leaves the moves and lines. Relative pairs
  // add to the last position: (200, 10) plus (10, 0) is (210, 10), and (5, 6) plus (-1, -1) is (4,
  // 5).
  EXPECT_EQ(Decode(std::span(stream).subspan(1)), (std::vector<Step>{{OutlineStep::Move, 200, 10},
                                                                     {OutlineStep::Line, 210, 10},
                                                                     {OutlineStep::Line, 0, 0},
                                                                     {OutlineStep::Line, 5, 6},
                                                                     {OutlineStep::Move, 4, 5}}));
  OutlineStep last;
  Decode(stream, &last);
  EXPECT_EQ(last, OutlineStep::End);
}

TEST(OutlineReader, RejectsStreamsThatRunOutOrBreakAPair) {
  const std::vector<std::vector<uint8_t>> broken = {
      {},                           // nothing at all
      {OP_LINE_REL, 0x70},          // x without y
      {OP_LINE_REL, 0xE8},          // half a two-byte number
      {OP_LINE_REL, 0x70, OP_END},  // a command where y belongs
      {OP_MOVE_ABS, 0x70, 0x70},    // no OP_END
  };
  for (const auto& stream : broken) {
    OutlineStep last;
    Decode(stream, &last);
    EXPECT_EQ(last, OutlineStep::Malformed) << stream.size();
    OutlineReader r(stream);
    while (r.Next() != OutlineStep::Malformed) {
    }
    EXPECT_EQ(r.Next(), OutlineStep::Malformed);  // and stays so
  }
}

// ReadOutline pushes the steps OutlineReader hands out, and ends the same.
struct Recorder {
  std::vector<Step> steps;
  size_t stopAfter = SIZE_MAX;
  // The step that reaches stopAfter is still recorded before false is returned: with 3, the third
  // call is the last one wanted. The SIZE_MAX default in effect never stops.
  bool Add(Step s) {
    steps.push_back(s);
    return steps.size() < stopAfter;
  }
  bool Move(int32_t x, int32_t y) { return Add({OutlineStep::Move, x, y}); }
  bool Line(int32_t x, int32_t y) { return Add({OutlineStep::Line, x, y}); }
  bool Part(int32_t kind) { return Add({OutlineStep::Part, kind, 0}); }
};

// Unlike Decode, this keeps a part's kind in x with y zero, the same layout Recorder uses, so the
// two lists can be compared.
std::vector<Step> Pulled(std::span<const uint8_t> stream, OutlineStep& last) {
  std::vector<Step> steps;
  OutlineReader r(stream);
  while ((last = r.Next()) != OutlineStep::End && last != OutlineStep::Malformed) {
    steps.push_back(last == OutlineStep::Part ? Step{last, r.kind(), 0} : Step{last, r.x(), r.y()});
  }
  return steps;
}

TEST(ReadOutline, PushesWhatOutlineReaderHandsOut) {
  std::mt19937 rng(99);
  auto pick = [&](uint32_t n) { return rng() % n; };
  for (int i = 0; i < 20000; ++i) {
    // Mostly numbers, some of them two bytes long, every command now and
    // then (relative lines most, which have a loop of their own), and an end
    // that may be missing or cut into.
    std::vector<uint8_t> s;
    for (uint32_t n = pick(60); n > 0; --n) {
      const uint32_t k = pick(16);
      if (k == 0) s.push_back(pick(2) ? uint8_t{OP_LINE_REL} : static_cast<uint8_t>(0xF1 + pick(15)));
      else if (k < 4) s.insert(s.end(), {static_cast<uint8_t>(0xE0 + pick(16)), static_cast<uint8_t>(pick(256))});
      else s.push_back(static_cast<uint8_t>(pick(0xE0)));
    }
    if (pick(4) != 0) s.push_back(OP_END);
    if (pick(4) == 0 && !s.empty()) s.resize(pick(static_cast<uint32_t>(s.size())));
    OutlineStep last;
    const std::vector<Step> want = Pulled(s, last);
    Recorder all;
    const OutlineEnd end = ReadOutline(s, all);
    ASSERT_EQ(all.steps, want) << i;
    ASSERT_EQ(end, last == OutlineStep::End ? OutlineEnd::End : OutlineEnd::Malformed) << i;
    // With no steps there is nothing to stop at, and pick(0) would divide by zero.
    if (want.empty()) continue;
    // A sink that says stop is not called again.
    Recorder some;
    // Any step from the first to the last may be the stopping one. Stopping at the last step must
    // still give Stopped, not the stream's own ending.
    some.stopAfter = 1 + pick(static_cast<uint32_t>(want.size()));
    ASSERT_EQ(ReadOutline(s, some), OutlineEnd::Stopped);
    ASSERT_EQ(some.steps, std::vector<Step>(want.begin(), want.begin() + static_cast<std::ptrdiff_t>(some.stopAfter)));
  }
}

// A FACE block by hand: the header, page 0's table and records placed at
// the given word offsets.
struct HandFace {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(2048, 0);
  // tableByte is a byte position, while word, the stored value, counts 16-bit units. The entry for
  // 'A' in a table at byte 48 lies at 48 + 4 * 65 = 308.
  void Entry(uint32_t tableByte, uint32_t index, uint32_t word) {
    LeU32 v;
    v.set(word);
    std::memcpy(&bytes[tableByte + 4 * index], &v, 4);
  }
  // field24 counts words, so 24 puts the table at byte 48. Zero pages means there is no directory.
  // The block's 2048 bytes are stored as 1024 words.
  void Header(int16_t pages, int32_t field24) {
    FaceHeader h{};
    h.pageCount.set(pages);
    h.tableOffset.set(field24);
    h.lengthWords.set(static_cast<int32_t>(bytes.size() / 2));
    std::memcpy(bytes.data(), &h, sizeof h);
  }
  // lengthWords is stored as given, not worked out from the stream, so a test can make the two
  // disagree. The advance of 77 marks the record a lookup should find.
  void Record(uint32_t word, int16_t lengthWords, std::vector<uint8_t> stream) {
    GlyphRecordHead head{};
    head.lengthWords.set(lengthWords);
    head.advance.set(77);
    std::memcpy(&bytes[2 * word], &head, sizeof head);
    std::memcpy(&bytes[2 * word + 16], stream.data(), stream.size());
  }
};

TEST(FaceLookup, OddStreamLosesItsLastEndButStillEnds) {
  HandFace f;
  f.Header(0, 24);
  f.Entry(48, 'A', 600);
  // Five stream bytes: the record is 8 + 5 / 2 = 10 words long.
  f.Record(600, 10, {OP_MOVE_ABS, 0x70, 0x70, OP_END, OP_END});
  GlyphView g;
  ASSERT_TRUE(FindGlyphInFace(f.bytes, 'A', g));
  EXPECT_EQ(g.advance, 77);
  // Ten words are 20 bytes, and the 16-byte head leaves four for the stream: the second OP_END is
  // cut off and the first still closes it.
  ASSERT_EQ(g.outline.size(), 4u);
  OutlineStep last;
  EXPECT_EQ(Decode(g.outline, &last).size(), 1u);
  EXPECT_EQ(last, OutlineStep::End);
  // Without a directory, page 0's table serves every page by the low byte.
  ASSERT_TRUE(FindGlyphInFace(f.bytes, 0x141, g));
  EXPECT_EQ(g.advance, 77);
  EXPECT_FALSE(FindGlyphInFace(f.bytes, 'B', g));
}

TEST(FaceLookup, OffsetsLeadingOutsideTheBlockAreNoGlyph) {
  struct Case {
    const char* what;
    void (*make)(HandFace&);
  } cases[] = {
      {"record past the end", [](HandFace& f) { f.Entry(48, 'A', 1020); }},
      {"record offset huge", [](HandFace& f) { f.Entry(48, 'A', 0x7FFFFFFF); }},
      {"length past the end",
       [](HandFace& f) {
         f.Entry(48, 'A', 1000);
         f.Record(1000, 100, {OP_END});
       }},
      {"length shorter than the head",
       [](HandFace& f) {
         f.Entry(48, 'A', 600);
         f.Record(600, 3, {OP_END});
       }},
      {"directory outside",
       [](HandFace& f) {
         f.Header(2, 1000);
         f.Entry(48, 'A', 600);
       }},
      {"table outside",
       [](HandFace& f) {
         f.Header(2, 800);
         // Page 0 gets the table at byte 48, where 'A' has no entry in this case; page 1 leads
         // 0x40000000 words out, which is what the lookup of 0x141 meets.
         f.Entry(1600, 0, 24);
         f.Entry(1600, 1, 0x40000000);
       }},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh block with a header and a nine-word record at word 600, so no
    // case sees another's changes. make runs last because it may overwrite the header or the
    // record.
    HandFace f;
    f.Header(0, 24);
    f.Record(600, 9, {OP_END, OP_END});
    c.make(f);
    GlyphView g;
    EXPECT_FALSE(FindGlyphInFace(f.bytes, 'A', g)) << c.what;
    EXPECT_FALSE(FindGlyphInFace(f.bytes, 0x141, g)) << c.what;
  }
  GlyphView g;
  EXPECT_FALSE(FindGlyphInFace({}, 'A', g));
}

}  // namespace
}  // namespace quillion
