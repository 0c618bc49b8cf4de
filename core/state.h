// Engine-wide values that more than one subsystem reads or writes, and the
// record the shell hands over at start-up.
//
// The engine is built in layers, each folder including only those below it:
//
//   platform   the Linux services behind the engine (memory, files, paths,
//              the clipboard, settings files)
//   core       what every subsystem shares: these values, the status table,
//              callbacks to the shell, file routines, the byte cursor, the
//              command codes, the character cell and colour records
//   typeface   typeface memory, FACE files, the converter, the render cache
//   render     the glyph rasteriser, edges, cell images, pixel pictures
//   page       the page model: text buffer, cursor, editing, attributes,
//              layout, undo and the clipboard
//   compose    composing the page into the frame and the display picture
//   files      page files, page lists, project settings
//   onair      the on-air display
//   engine     the command entry point, its dispatch table, start-up, and the
//              one Engine that holds every subsystem's state
//
// A subsystem reaches its own state through the accessor its header declares
// (Shared() here, PageText() in the page model, ...); the engine's top layer
// defines them over the one Engine. A lower layer that must tell a higher one
// something (the page model asking composition to redraw) goes through the
// narrow interface it declares for it (page/page_links.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/colour_record.h"
#include "core/status.h"

namespace quillion {

inline constexpr int32_t kSequenceNames = 256;
inline constexpr int32_t kSequenceNameSize = 100;
inline constexpr int32_t kCueNameSize = 101;
inline constexpr int32_t kPathBufferSize = 256;
// The longest file path the engine and the hosts take, in bytes: what the
// path buffer holds besides its terminator. A longer path is refused, never cut.
inline constexpr size_t kLongestPath = kPathBufferSize - 1;
inline constexpr int32_t kTabStopCount = 16;
inline constexpr int32_t kCurrentColourCount = 12;
inline constexpr int32_t kMaxRasterWidth = 1024;
inline constexpr int32_t kMaxRasterHeight = 768;

// Handed to SYS_START. Everything behind it belongs to the shell and stays
// valid for the life of the engine; the engine keeps the pointers.
struct StartupParams {
  StatusEntry* statusTable = nullptr;  // kStatusEntryCount entries
  char* sequenceList = nullptr;        // kSequenceNames names of kSequenceNameSize bytes
  char* cueName = nullptr;             // kCueNameSize bytes
  int32_t* sequenceCount = nullptr;
  int32_t reserved = 0;  // stored, never read
  const char* startDirectory = nullptr;
};

struct EngineState {
  bool engineStarted = false;
  int32_t cursorRow = 0;
  int32_t cursorCol = 0;
  int32_t anchorRow = 0;
  int32_t anchorCol = 0;
  int32_t currentLayer = 0;
  int32_t rollOffset = 0;
  int32_t currentBox = -1;  // no command creates boxes, so it stays -1
  int16_t pageType = 6;
  int16_t pageDuration = 30;
  int16_t defaultPageType = 6;
  int16_t defaultDuration = 30;
  int16_t defaultDwell = 600;
  int16_t topMargin = 48;
  int16_t bottomMargin = 435;
  int16_t leftMargin = 220;
  int16_t rightMargin = 1450;
  int32_t rasterWidth = 640;
  int32_t rasterHeight = 480;
  uint16_t applyScope = 0;
  std::array<int32_t, kTabStopCount> tabStops{};
  std::array<char, kPathBufferSize> pathBuffer{};
  // In attribute-number order: entry i is the colour of attribute 24 + i.
  std::array<ColourRecord, kCurrentColourCount> currentColours{};
};

// The engine's shared values and the start-up record the shell handed over.
EngineState& Shared();
StartupParams& StartupRecord();

inline constexpr int32_t kDefaultAdvance = 32;   // a cell without a glyph
inline constexpr int32_t kTabStopLimit = 30000;  // stops at or beyond it are never used

// The smallest tab stop right of x; false when there is none.
bool NextTabStop(int32_t x, int32_t& stop);

// The current colours every start and new project begins with.
void ResetCurrentColours(EngineState& state);

// Leaves path in the state's path buffer. A path longer than kLongestPath
// leaves the buffer empty: it is refused when used, and a cut copy would
// name another file.
void KeepInPathBuffer(EngineState& state, std::string_view path);

}  // namespace quillion
