// The current attributes and the characters: applying, grabbing, stepping,
// mouse scaling and the preset styles (command group 4), and the colour
// palette.
#pragma once

#include <array>
#include <cstdint>

#include "core/char_cell.h"
#include "core/colour_record.h"
#include "page/text_buffer.h"

namespace quillion {

inline constexpr int32_t kPaletteSize = 64;
inline constexpr int32_t kPresetSlots = 61;  // 0..60; 1..60 are the user's

struct AttributeState {
  std::array<ColourRecord, kPaletteSize> palette{};
  std::array<CharCell, kPresetSlots> presets{};
  int32_t scaleReferenceY = 0;  // from the overlay's handle to where the drag began
  int32_t scaleReferenceX = 0;
};

// The engine's palette, preset styles and mouse scaling.
AttributeState& PageAttributes();

// The eight apply scopes, by ATTR_SET_SCOPE value.
inline constexpr std::array<uint16_t, 8> kScopeBits{0x0001, 0x0002, 0x1002, 0x0004, 0x2004, 0x0008, 0x4008, 0x8010};

struct CellRange {
  Position start;
  Position end;  // inclusive
};
// The stretch of text a scope covers; false when it is empty. The selection
// ends are put in reading order first. forStep: the rules of ATTR_STEP (the
// separator before a word is included, and a separator under the cursor does
// not empty a word scope).
[[nodiscard]] bool ScopeRange(uint16_t scope, CellRange& range, bool forStep = false);

// The palette the Colors tab reads and edits in place (kPaletteSize entries).
ColourRecord* ColourPaletteTable();

// SYS_START: palette reset and every preset slot filled with the current values.
void ResetPalette();
void FillPresets();

// Group 4 parts shared with the preset styles.
void ApplyToScope(uint32_t attributeMask, uint32_t colourMask);
void GrabFromCursor(uint32_t attributeMask, uint32_t colourMask);
int32_t PresetCommand(int32_t code, int32_t value, void* data);

// A cell that holds a character or a picture. Text typed before any typeface
// was chosen has typeface 0 but a code, and counts too.
inline bool HoldsCharacter(const CharCell& cell) { return !IsEmptyCell(cell); }

}  // namespace quillion
