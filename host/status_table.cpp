#include "host/status_table.h"

#include <cstring>

namespace quillion {
namespace {

struct InitialEntry {
  int16_t value;
  int16_t minimum;
  int16_t maximum;
  int16_t kind;
};

constexpr int16_t T = STATUS_TEXT;
constexpr int16_t N = STATUS_NUMBER;
constexpr int16_t C = STATUS_CHOICE;

// Entry by entry: initial value, range and kind.
// clang-format off
constexpr std::array<InitialEntry, kStatusEntryCount> kInitial{{
    {32, 10, 250, N},     // 0 Height
    {100, 10, 500, N},    // 1 Width
    {0, -45, 45, N},      // 2 Italic
    {0, -360, 360, N},    // 3 Rotation
    {0, -100, 100, N},    // 4 Kerning
    {2, 2, 12, N},        // 5 Blur
    {0, 0, 10, N},        // 6 Typeface
    {4, 0, 16, C},        // 7 Edge1Type
    {0, 0, 16, C},        // 8 Edge1Direction
    {4, 0, 99, N},        // 9 Edge1Depth
    {2, 2, 12, N},        // 10 Edge1Blur
    {0, 0, 16, C},        // 11 Edge2Type
    {0, 0, 16, C},        // 12 Edge2Direction
    {4, 0, 99, N},        // 13 Edge2Depth
    {2, 2, 12, N},        // 14 Edge2Blur
    {0, 0, 16, C},        // 15 Shadow1Shape
    {0, -100, 100, N},    // 16 Shadow1X
    {0, -100, 100, N},    // 17 Shadow1Y
    {0, 0, 16, C},        // 18 Shadow2Shape
    {0, -100, 100, N},    // 19 Shadow2X
    {0, -100, 100, N},    // 20 Shadow2Y
    {0, 0, 16, C},        // 21 Shadow3Shape
    {0, -100, 100, N},    // 22 Shadow3X
    {0, -100, 100, N},    // 23 Shadow3Y
    {0, 0, 0, C}, {0, 0, 0, C}, {0, 0, 0, C}, {0, 0, 0, C},  // 24..27 colour records
    {0, 0, 0, C}, {0, 0, 0, C}, {0, 0, 0, C}, {0, 0, 0, C},  // 28..31
    {0, 0, 0, C}, {0, 0, 0, C}, {0, 0, 0, C}, {0, 0, 0, C},  // 32..35
    {30, 1, 9999, N},     // 36 transition duration, or a roll or crawl speed (1..99)
    {30, 10, 9999, N},    // 37 dwell duration
    {0, 0, 32767, C},     // 38 display type
    {0, 0, 0, T},         // 39 page name
    {0, 0, 0, T},         // 40 pages directory
    {0, 0, 0, T}, {0, 0, 0, T}, {0, 0, 0, T}, {0, 0, 0, T},  // 41..44 directories
    {0, 0, 0, T}, {0, 0, 0, T}, {0, 0, 0, T},                // 45..47
    {0, 0, 0, T},         // 48 background picture file
    {0, 0, 32767, C},     // 49 background picture option
    {0, -1000, 1000, N},  // 50 background x
    {0, -1000, 1000, N},  // 51 background y
    {0, 0, 0, T},         // 52 page-list name
    {0, 0, 0, T},         // 53 project name
    {0, 0, 1, C},         // 54 insert mode
    {0, 0, 1, C},         // 55 lower-third mode
    {0, 0, 1, C},         // 56 on-air picture faded in
    {0, 0, 1, C},         // 57 margins shown
    {0, 0, 1, C},         // 58 tab stops shown
    {0, 0, 10, N},        // 59 current typeface slot
    {0, 0, 1, C},         // 60 on-air pause
    {48, 0, 250, N},      // 61 picture size
    {100, 0, 640, N},     // 62 picture size
    {0, 0, 0, T},         // 63 picture name
    {0, 0, 1, C},         // 64 cursor handles shown
    {0, 0, 30000, N},     // 65 background colour box setting
    {0, 0, 30000, N},     // 66 selected background colour box
}};
// clang-format on

}  // namespace

void InitHostTables(HostTables& tables) {
  for (int32_t i = 0; i < kStatusEntryCount; ++i) {
    const InitialEntry& init = kInitial[static_cast<size_t>(i)];
    StatusEntry& e = tables.status[static_cast<size_t>(i)];
    auto& text = tables.texts[static_cast<size_t>(i)];
    text.fill('\0');
    e.value = init.value;
    e.minimum = init.minimum;
    e.maximum = init.maximum;
    e.kind = init.kind;
    e.size = init.kind == STATUS_TEXT ? static_cast<int16_t>(kStatusTextSize - 1) : 0;
    e.text = init.kind == STATUS_TEXT ? text.data() : nullptr;
    e.changed = 0;
  }
  tables.sequenceList.fill('\0');
  tables.cueName.fill('\0');
  tables.sequenceCount = 0;
  tables.sequenceIndex = 0;
}

StartupParams& MakeStartupParams(HostTables& tables) {
  tables.params.statusTable = tables.status.data();
  tables.params.sequenceList = tables.sequenceList.data();
  tables.params.cueName = tables.cueName.data();
  tables.params.sequenceCount = &tables.sequenceCount;
  tables.params.reserved = 0;
  tables.params.startDirectory = tables.startDirectory.c_str();
  return tables.params;
}

std::string SequenceName(const HostTables& tables, int32_t index) {
  if (index < 0 || index >= kSequenceNames) return {};
  const char* name = tables.sequenceList.data() + static_cast<size_t>(index) * kSequenceNameSize;
  return std::string(name, strnlen(name, kSequenceNameSize));
}

}  // namespace quillion
