// The catalogue of page types: every page carries one number that says both
// what kind of page it is and how it replaces the page on air before it.
//
// 0 is a cut, 4 and 5 make a roll or a crawl page, and the other numbers
// name transitions. 0..63 have fixed names; the irises 46..63 follow the rule
// 46 + 9 x closing + position. 64..126 are the block reveals, built by rule:
// with k = number - 64, order k / 30 (scan, zig zag, random) and r = k mod 30,
// scan and zig zag reveals have size r / 10 and start r mod 10, random
// reveals size r alone (124..126). A block reveal's name is its order's
// prefix, its size text and, except for random reveals, its start text.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quillion {

inline constexpr int32_t kLastPageType = 126;
// A name is cut to this many characters.
inline constexpr size_t kTransitionNameLength = 50;

// Page types with a meaning beyond their transition.
inline constexpr int32_t kCutPage = 0;
inline constexpr int32_t kRollPage = 4;
inline constexpr int32_t kCrawlPage = 5;
inline constexpr int32_t kSparkle = 31;

// Iris transitions: the position 0..8 runs Upper Left, Left, Lower Left,
// Top, Center, Bottom, Upper Right, Right, Lower Right.
inline constexpr int32_t kFirstIris = 46;
inline constexpr int32_t kLastIris = 63;
inline constexpr int32_t kIrisPositions = 9;

// Block reveals: orders, sizes and start digits.
inline constexpr int32_t kFirstBlockReveal = 64;
inline constexpr int32_t kFirstRandomBlock = 124;
enum class BlockOrder : int32_t { Scan, ZigZag, Random };
inline constexpr int32_t kBlockOrders = 3;
inline constexpr int32_t kBlockSizes = 3;    // Small, Med., Big
inline constexpr int32_t kBlockStarts = 10;  // Upper Right .. Lower Left

// The families the Page Transitions tab offers, in its list's order; None
// for a number that belongs to none of them.
enum class TransitionFamily : int32_t { None = -1, Cut, Wipe, Block, Iris, Sparkle };

// Writes the name of the page type into buffer, cut to the buffer less its
// terminator and to kTransitionNameLength characters, and always
// terminated. A negative number leaves the buffer as it was; a number with
// no name reads "Unknown Display Type".
void TransitionName(std::span<char> buffer, int32_t number);
// The same as a string.
[[nodiscard]] std::string TransitionName(int32_t number);

// The family the tab shows for a number.
[[nodiscard]] TransitionFamily FamilyOf(int32_t number);
// True for the twelve wipe numbers of the Wipe panel.
[[nodiscard]] bool IsWipe(int32_t number);
[[nodiscard]] bool IsIris(int32_t number);
[[nodiscard]] bool IsBlockReveal(int32_t number);
// True for roll and crawl pages, whose duration is their speed.
[[nodiscard]] bool IsMovingPage(int32_t number);

[[nodiscard]] int32_t IrisNumber(bool closing, int32_t position);
// A block reveal's number; the start is ignored for random reveals.
[[nodiscard]] int32_t BlockNumber(BlockOrder order, int32_t size, int32_t start);

// A block reveal's parts (its start is 0 for a random reveal).
struct BlockParts {
  BlockOrder order;
  int32_t size;
  int32_t start;
};
[[nodiscard]] BlockParts BlockPartsOf(int32_t number);

}  // namespace quillion
