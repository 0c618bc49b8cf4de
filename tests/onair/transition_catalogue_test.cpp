// The page types' names and the numbering of the irises and block reveals.
#include "onair/transition_catalogue.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace quillion {
namespace {

// Names of 0..63 as the operator reads them; 44 and 45 have none.
const char* const kFixedNames[] = {
    "Cut",
    "Row Reveal",
    "Word Reveal",
    "Character Reveal",
    "Roll",
    "Crawl",
    "Wipe from Top to Bottom",
    "Wipe from Bottom to Top",
    "Wipe Up & Down from Center",
    "Wipe To Center-Vertical",
    "Flip Old Page Up",
    "Flip Old Page Down",
    "Flip New Page Up",
    "Flip New Page Down",
    "Tumble",
    "Rotate New Page On",
    "Rotate Old Page Off",
    "Roll Up",
    "Roll Down",
    "Push Up",
    "Push Down",
    "Squeeze Up",
    "Squeeze Down",
    "Spring Up",
    "Spring Down",
    "Climb",
    "Fall",
    "Fold Up",
    "Fold Down",
    "Unfold Up",
    "Unfold Down",
    "Sparkle",
    "Open",
    "Close",
    "Fade In",
    "Fade Out",
    "Wipe from Upper Right",
    "Wipe from Right to Left",
    "Wipe from Lower Right",
    "Wipe from Upper Left",
    "Wipe from Left to Right",
    "Wipe from Lower Left",
    "Wipe Left & Right from Center",
    "Wipe In from the Sides",
    "Unknown Display Type",
    "Unknown Display Type",
};

// Every name of 46..126, built forwards from the parts of each rule.
std::vector<std::string> RuleNames() {
  // The order of the pushes is the numbering: the caller appends this list behind the 46 fixed
  // names, so entry i here stands for number 46 + i. A reordered loop would shift names without
  // changing their count.
  std::vector<std::string> names;
  // Two verbs by nine places fill 46..63. The verb is the outer loop, so opening takes 46..54 and
  // closing 55..63; Center, at index 4, lands on 50 and 59.
  for (const char* verb : {"Iris-Open from ", "Iris-Close to "}) {
    for (const char* place :
         {"Upper Left", "Left", "Lower Left", "Top", "Center", "Bottom", "Upper Right", "Right", "Lower Right"}) {
      names.push_back(std::string(verb) + place);
    }
  }
  // Numbers 64..123 read as 64 + 30 x prefix + 10 x size + start. Zig Zag, Small, Spiral Out is 64
  // + 30 + 0 + 5 = 99.
  for (const char* prefix : {"Scan Block-", "Zig Zag-"}) {
    for (const char* size : {"Small", "Med.", "Big"}) {
      for (const char* start : {"-Upper Right", "-Right", "-Lower Right", "-Top", "-Spiral In", "-Spiral Out",
                                "-Bottom", "-Upper Left", "-Left", "-Lower Left"}) {
        names.push_back(std::string(prefix) + size + start);
      }
    }
  }
  // A random order has no starting place, so a size takes one number instead of ten: 124, 125 and
  // 126.
  for (const char* size : {"Small", "Med.", "Big"}) names.push_back(std::string("Random Block-") + size);
  return names;
}

// The buffer is filled with marks up to its last byte, which stays zero. A short name written
// without its own terminator comes back with marks behind it and fails the comparison, yet reading
// it as a string still ends inside the array.
std::string NameInBuffer(int32_t number) {
  std::array<char, kTransitionNameLength + 1> buffer{};
  std::memset(buffer.data(), '#', buffer.size() - 1);
  TransitionName(buffer, number);
  return buffer.data();
}

TEST(TransitionCatalogue, NamesEveryNumberFromZeroToTheLast) {
  std::vector<std::string> expected(std::begin(kFixedNames), std::end(kFixedNames));
  for (const std::string& name : RuleNames()) expected.push_back(name);
  // 46 fixed names, 18 irises, 60 ordered blocks and 3 random ones make 127. The check is fatal
  // because the loop below indexes the list by number.
  ASSERT_EQ(expected.size(), static_cast<size_t>(kLastPageType + 1));
  for (int32_t n = 0; n <= kLastPageType; ++n) {
    EXPECT_EQ(NameInBuffer(n), expected[static_cast<size_t>(n)]) << n;
    EXPECT_EQ(TransitionName(n), expected[static_cast<size_t>(n)]) << n;
  }
}

TEST(TransitionCatalogue, ReadsTheWorkedExamples) {
  // These names are literals that do not pass through RuleNames, so a slip in the order of its
  // loops shows up here.
  const struct {
    int32_t number;
    const char* name;
  } examples[] = {
      {64, "Scan Block-Small-Upper Right"},
      {99, "Zig Zag-Small-Spiral Out"},
      {113, "Zig Zag-Med.-Lower Left"},
      {117, "Zig Zag-Big-Top"},
      {124, "Random Block-Small"},
      {125, "Random Block-Med."},
      {126, "Random Block-Big"},
      {50, "Iris-Open from Center"},
      {59, "Iris-Close to Center"},
      {44, "Unknown Display Type"},
  };
  for (const auto& e : examples) EXPECT_EQ(NameInBuffer(e.number), e.name) << e.number;
}

TEST(TransitionCatalogue, NumbersOutsideTheCatalogue) {
  for (int32_t n : {127, 200, 32767}) EXPECT_EQ(NameInBuffer(n), "Unknown Display Type") << n;
  for (int32_t n : {127, -1}) EXPECT_EQ(FamilyOf(n), TransitionFamily::None) << n;

  // A negative number leaves the buffer alone, terminator and all.
  for (int32_t n : {-1, -32768}) {
    // Eight letters with no terminator: the arrays are compared whole, so even a single zero
    // written at the front would show.
    std::array<char, 8> buffer = {'k', 'e', 'e', 'p', 'i', 'n', 'g', 'X'};
    const std::array<char, 8> before = buffer;
    TransitionName(buffer, n);
    EXPECT_EQ(buffer, before) << n;
  }
}

TEST(TransitionCatalogue, CutsANameToTheBufferAndTerminatesIt) {
  std::array<char, 8> buffer;
  buffer.fill('#');
  TransitionName(buffer, 6);
  // Eight bytes hold seven characters of "Wipe from Top to Bottom" and the terminator.
  EXPECT_STREQ(buffer.data(), "Wipe fr");
  // One byte has room for the terminator alone. It held the W of the previous name, so finding
  // zero there proves the write.
  TransitionName(std::span<char>(buffer.data(), 1), 64);
  EXPECT_EQ(buffer[0], '\0');
}

TEST(TransitionCatalogue, IrisAndBlockNumbersFollowTheirRules) {
  // The number is 46 + 9 for a closing iris + the place: closing at place 8 gives 46 + 9 + 8 = 63.
  EXPECT_EQ(IrisNumber(false, 0), 46);
  EXPECT_EQ(IrisNumber(false, 4), 50);
  EXPECT_EQ(IrisNumber(true, 8), 63);
  // Splitting a number and joining its parts must give it back, for the three random reveals as
  // well.
  for (int32_t n = kFirstBlockReveal; n <= kLastPageType; ++n) {
    const BlockParts p = BlockPartsOf(n);
    EXPECT_EQ(BlockNumber(p.order, p.size, p.start), n) << n;
  }
  // 117 - 64 = 53 splits into 1 x 30 + 2 x 10 + 3: the second order, the third size, start 3.
  const BlockParts big = BlockPartsOf(117);
  EXPECT_EQ(big.order, BlockOrder::ZigZag);
  EXPECT_EQ(big.size, 2);
  EXPECT_EQ(big.start, 3);
  // A random reveal is chosen by its size alone.
  for (int32_t start = 0; start < kBlockStarts; ++start) {
    EXPECT_EQ(BlockNumber(BlockOrder::Random, 1, start), 125);
  }
}

TEST(TransitionCatalogue, FamiliesOfTheTab) {
  // The cases sit mostly at the edges of the ranges, where an off-by-one would show. A family
  // groups numbers by kind and does not promise an effect: 36 counts as a wipe here, though
  // PlaysAsCut lists it.
  const struct {
    int32_t number;
    TransitionFamily family;
  } cases[] = {
      {0, TransitionFamily::Cut},      {1, TransitionFamily::None},    {4, TransitionFamily::None},
      {6, TransitionFamily::Wipe},     {9, TransitionFamily::Wipe},    {10, TransitionFamily::None},
      {31, TransitionFamily::Sparkle}, {36, TransitionFamily::Wipe},   {43, TransitionFamily::Wipe},
      {44, TransitionFamily::None},    {46, TransitionFamily::Iris},   {63, TransitionFamily::Iris},
      {64, TransitionFamily::Block},   {126, TransitionFamily::Block},
  };
  for (const auto& c : cases) EXPECT_EQ(FamilyOf(c.number), c.family) << c.number;
  EXPECT_TRUE(IsMovingPage(4));
  EXPECT_TRUE(IsMovingPage(5));
  EXPECT_FALSE(IsMovingPage(6));
}

}  // namespace
}  // namespace quillion
