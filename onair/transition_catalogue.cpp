/*
 * Turns a page type number into its display name, its family and its parts, and builds numbers
 * back from an iris position or a block reveal's parts. Numbers below 64 are looked up in a table
 * indexed by the number itself, while the block reveals are split into order, size and start and
 * their names joined from three short text tables. The range tests decide which of the two ways
 * applies, and the family lookup uses them too. Nothing here keeps state, so calls may come in any
 * order.
 */
#include "onair/transition_catalogue.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/assert.h"

namespace quillion {
namespace {

constexpr std::string_view kUnknown = "Unknown Display Type";

// Names of 0..63; empty where the number has none.
constexpr std::array<std::string_view, kFirstBlockReveal> kNames = {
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
    "",
    "",
    "Iris-Open from Upper Left",
    "Iris-Open from Left",
    "Iris-Open from Lower Left",
    "Iris-Open from Top",
    "Iris-Open from Center",
    "Iris-Open from Bottom",
    "Iris-Open from Upper Right",
    "Iris-Open from Right",
    "Iris-Open from Lower Right",
    "Iris-Close to Upper Left",
    "Iris-Close to Left",
    "Iris-Close to Lower Left",
    "Iris-Close to Top",
    "Iris-Close to Center",
    "Iris-Close to Bottom",
    "Iris-Close to Upper Right",
    "Iris-Close to Right",
    "Iris-Close to Lower Right",
};

// Indexed by the value of BlockOrder, so the texts must stay in the order of its enumerators.
constexpr std::array<std::string_view, kBlockOrders> kOrderTexts = {"Scan Block-", "Zig Zag-", "Random Block-"};
constexpr std::array<std::string_view, kBlockSizes> kSizeTexts = {"Small", "Med.", "Big"};
constexpr std::array<std::string_view, kBlockStarts> kStartTexts = {
    "-Upper Right", "-Right",  "-Lower Right", "-Top",  "-Spiral In",
    "-Spiral Out",  "-Bottom", "-Upper Left",  "-Left", "-Lower Left"};

// The numbers of the Wipe panel: vertical and horizontal wipes, and the four
// diagonal ones that are named but play as a cut.
constexpr int32_t kWipes[] = {6, 7, 8, 9, 36, 37, 38, 39, 40, 41, 42, 43};

// 3 sizes x 10 starts = 30 numbers for each order that has starts. The random order uses only the
// first three of its stretch.
constexpr int32_t kBlocksPerOrder = kBlockSizes * kBlockStarts;

// The number must be a block reveal. For 117 the parts are zig zag, size 2 and start 3, which
// gives "Zig Zag-Big-Top".
std::string BlockName(int32_t number) {
  const BlockParts parts = BlockPartsOf(number);
  std::string name(kOrderTexts[static_cast<size_t>(parts.order)]);
  name += kSizeTexts[static_cast<size_t>(parts.size)];
  if (parts.order != BlockOrder::Random) name += kStartTexts[static_cast<size_t>(parts.start)];
  return name;
}

}  // namespace

std::string TransitionName(int32_t number) {
  if (number < 0) return {};
  // Block names skip the cut below: the longest, such as "Scan Block-Small-Upper Right", has 28
  // characters.
  if (number >= kFirstBlockReveal && number <= kLastPageType) return BlockName(number);
  std::string_view name = number < kFirstBlockReveal ? kNames[static_cast<size_t>(number)] : kUnknown;
  // 44 and 45 have empty entries in the table and so read the same as a number above 126.
  if (name.empty()) name = kUnknown;
  return std::string(name.substr(0, kTransitionNameLength));
}

void TransitionName(std::span<char> buffer, int32_t number) {
  QUILLION_ASSERT(!buffer.empty());
  // Tested here as well because the string form returns an empty name for a negative number, which
  // would overwrite the buffer with a bare terminator. The empty test keeps size() - 1 from
  // wrapping round.
  if (number < 0 || buffer.empty()) return;
  const std::string name = TransitionName(number);
  const size_t length = std::min(name.size(), buffer.size() - 1);
  std::copy_n(name.begin(), length, buffer.begin());
  buffer[length] = '\0';
}

// The numbers jump from 9 to 36, with other transitions between, so a plain range test would not
// do.
bool IsWipe(int32_t number) { return std::find(std::begin(kWipes), std::end(kWipes), number) != std::end(kWipes); }

bool IsIris(int32_t number) { return number >= kFirstIris && number <= kLastIris; }

bool IsBlockReveal(int32_t number) { return number >= kFirstBlockReveal && number <= kLastPageType; }

bool IsMovingPage(int32_t number) { return number == kRollPage || number == kCrawlPage; }

// The groups tested do not overlap, so their order is free. Roll, crawl and named types such as
// Tumble (14) fall through to None.
TransitionFamily FamilyOf(int32_t number) {
  if (number == kCutPage) return TransitionFamily::Cut;
  if (number == kSparkle) return TransitionFamily::Sparkle;
  if (IsWipe(number)) return TransitionFamily::Wipe;
  if (IsIris(number)) return TransitionFamily::Iris;
  if (IsBlockReveal(number)) return TransitionFamily::Block;
  return TransitionFamily::None;
}

// Closing to the centre, position 4, is 46 + 9 + 4 = 59.
int32_t IrisNumber(bool closing, int32_t position) {
  QUILLION_ASSERT(position >= 0 && position < kIrisPositions);
  return kFirstIris + (closing ? kIrisPositions : 0) + position;
}

int32_t BlockNumber(BlockOrder order, int32_t size, int32_t start) {
  QUILLION_ASSERT(size >= 0 && size < kBlockSizes && start >= 0 && start < kBlockStarts);
  // Random reveals are packed one per size, so the general formula, with its ten starts per size,
  // would give wrong numbers for them.
  if (order == BlockOrder::Random) return kFirstRandomBlock + size;
  return kFirstBlockReveal + kBlocksPerOrder * static_cast<int32_t>(order) + kBlockStarts * size + start;
}

// The inverse of BlockNumber: 117 gives k = 53, so order 1 and r = 23, then size 2 and start 3.
BlockParts BlockPartsOf(int32_t number) {
  QUILLION_ASSERT(IsBlockReveal(number));
  const int32_t k = number - kFirstBlockReveal;
  const auto order = static_cast<BlockOrder>(k / kBlocksPerOrder);
  const int32_t r = k % kBlocksPerOrder;
  if (order == BlockOrder::Random) return {order, r, 0};
  return {order, r / kBlockStarts, r % kBlockStarts};
}

}  // namespace quillion
