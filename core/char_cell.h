// One character of the page with every attribute it carries.
//
// A page has no attribute runs or style tables: each cell holds its own
// typeface, size, slant, spacing, edges, shadows and colours, so every change
// of attributes is a change of cells. The 116-byte layout is fixed: the undo
// buffer copies cells whole and the clipboard carries them raw, so the field
// offsets below are part of the stored formats.
//
// Each attribute has a number 0..35, which is also the status-table entry
// showing its current value, and one bit in either the 32-bit attribute mask
// (0..23 and the character code) or the 16-bit colour mask (24..35).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "core/colour_record.h"

namespace quillion {

static_assert(std::endian::native == std::endian::little, "cells are stored little-endian");

struct CharCell {
  ColourRecord characterTop;     // 24
  ColourRecord characterBottom;  // 25
  ColourRecord edge1Top;         // 26
  ColourRecord edge1Bottom;      // 27
  ColourRecord shadow1Top;       // 30
  ColourRecord shadow1Bottom;    // 31
  ColourRecord shadow2Top;       // 32
  ColourRecord shadow2Bottom;    // 33
  ColourRecord edge2Top;         // 28
  ColourRecord edge2Bottom;      // 29
  ColourRecord shadow3Top;       // 34
  ColourRecord shadow3Bottom;    // 35
  uint8_t blur;                  // 5: softness 2..12
  int8_t italic;                 // 2: slant in degrees
  int16_t rotation;              // 3: degrees
  uint8_t typeface;              // 6: 0 empty, 1..10 typeface, 11..14 picture
  int8_t kerning;                // 4: extra spacing after the character
  uint16_t code;                 // character code; 9 is a tab
  int16_t height;                // 0: height of the capital in scanlines
  uint16_t width;                // 1: percent of normal
  uint8_t edge1Blur;             // 10
  uint8_t edge1Type;             // 7
  uint8_t edge1Direction;        // 8
  uint8_t edge1Depth;            // 9
  uint8_t edge2Blur;             // 14
  uint8_t edge2Type;             // 11
  uint8_t edge2Direction;        // 12
  uint8_t edge2Depth;            // 13
  uint8_t shadow1Shape;          // 15
  int8_t shadow1X;               // 16
  int8_t shadow1Y;               // 17
  uint8_t shadow2Shape;          // 18
  int8_t shadow2X;               // 19
  int8_t shadow2Y;               // 20
  uint8_t shadow3Shape;          // 21
  int8_t shadow3X;               // 22
  int8_t shadow3Y;               // 23
  uint8_t reserved;              // written 0 on insertion, never read
  uint16_t cacheKey;             // rendered images in the render cache, 0 none
  uint32_t changedMask;          // attribute-mask bits changed since the last rendering
  int16_t fineX;                 // carried forward to the rest of the row
  int16_t fineY;
  int16_t scaleBaseHeight;  // height and width when a mouse scaling began
  uint16_t scaleBaseWidth;
};

static_assert(sizeof(CharCell) == 116);
static_assert(offsetof(CharCell, characterTop) == 0);
static_assert(offsetof(CharCell, characterBottom) == 6);
static_assert(offsetof(CharCell, edge1Top) == 12);
static_assert(offsetof(CharCell, edge1Bottom) == 18);
static_assert(offsetof(CharCell, shadow1Top) == 24);
static_assert(offsetof(CharCell, shadow1Bottom) == 30);
static_assert(offsetof(CharCell, shadow2Top) == 36);
static_assert(offsetof(CharCell, shadow2Bottom) == 42);
static_assert(offsetof(CharCell, edge2Top) == 48);
static_assert(offsetof(CharCell, edge2Bottom) == 54);
static_assert(offsetof(CharCell, shadow3Top) == 60);
static_assert(offsetof(CharCell, shadow3Bottom) == 66);
static_assert(offsetof(CharCell, blur) == 72);
static_assert(offsetof(CharCell, italic) == 73);
static_assert(offsetof(CharCell, rotation) == 74);
static_assert(offsetof(CharCell, typeface) == 76);
static_assert(offsetof(CharCell, kerning) == 77);
static_assert(offsetof(CharCell, code) == 78);
static_assert(offsetof(CharCell, height) == 80);
static_assert(offsetof(CharCell, width) == 82);
static_assert(offsetof(CharCell, edge1Blur) == 84);
static_assert(offsetof(CharCell, edge1Type) == 85);
static_assert(offsetof(CharCell, edge1Direction) == 86);
static_assert(offsetof(CharCell, edge1Depth) == 87);
static_assert(offsetof(CharCell, edge2Blur) == 88);
static_assert(offsetof(CharCell, edge2Type) == 89);
static_assert(offsetof(CharCell, edge2Direction) == 90);
static_assert(offsetof(CharCell, edge2Depth) == 91);
static_assert(offsetof(CharCell, shadow1Shape) == 92);
static_assert(offsetof(CharCell, shadow1X) == 93);
static_assert(offsetof(CharCell, shadow1Y) == 94);
static_assert(offsetof(CharCell, shadow2Shape) == 95);
static_assert(offsetof(CharCell, shadow2X) == 96);
static_assert(offsetof(CharCell, shadow2Y) == 97);
static_assert(offsetof(CharCell, shadow3Shape) == 98);
static_assert(offsetof(CharCell, shadow3X) == 99);
static_assert(offsetof(CharCell, shadow3Y) == 100);
static_assert(offsetof(CharCell, reserved) == 101);
static_assert(offsetof(CharCell, cacheKey) == 102);
static_assert(offsetof(CharCell, changedMask) == 104);
static_assert(offsetof(CharCell, fineX) == 108);
static_assert(offsetof(CharCell, fineY) == 110);
static_assert(offsetof(CharCell, scaleBaseHeight) == 112);
static_assert(offsetof(CharCell, scaleBaseWidth) == 114);

inline constexpr uint16_t kTabCode = 9;
inline constexpr uint16_t kSpaceCode = 32;
inline constexpr uint8_t kFirstPictureTypeface = 11;
inline constexpr uint8_t kLastPictureTypeface = 14;
inline constexpr uint32_t kAllChanged = 0xFFFFFFFFu;

// Attribute numbers; also the status-table entries of the current values.
enum Attribute : int32_t {
  ATTR_HEIGHT = 0,
  ATTR_WIDTH = 1,
  ATTR_ITALIC = 2,
  ATTR_ROTATION = 3,
  ATTR_KERNING = 4,
  ATTR_BLUR = 5,
  ATTR_TYPEFACE = 6,
  ATTR_EDGE1_TYPE = 7,
  ATTR_EDGE1_DIRECTION = 8,
  ATTR_EDGE1_DEPTH = 9,
  ATTR_EDGE1_BLUR = 10,
  ATTR_EDGE2_TYPE = 11,
  ATTR_EDGE2_DIRECTION = 12,
  ATTR_EDGE2_DEPTH = 13,
  ATTR_EDGE2_BLUR = 14,
  ATTR_SHADOW1_SHAPE = 15,
  ATTR_SHADOW1_X = 16,
  ATTR_SHADOW1_Y = 17,
  ATTR_SHADOW2_SHAPE = 18,
  ATTR_SHADOW2_X = 19,
  ATTR_SHADOW2_Y = 20,
  ATTR_SHADOW3_SHAPE = 21,
  ATTR_SHADOW3_X = 22,
  ATTR_SHADOW3_Y = 23,
  ATTR_CHARACTER_TOP = 24,
  ATTR_CHARACTER_BOTTOM = 25,
  ATTR_EDGE1_TOP = 26,
  ATTR_EDGE1_BOTTOM = 27,
  ATTR_EDGE2_TOP = 28,
  ATTR_EDGE2_BOTTOM = 29,
  ATTR_SHADOW1_TOP = 30,
  ATTR_SHADOW1_BOTTOM = 31,
  ATTR_SHADOW2_TOP = 32,
  ATTR_SHADOW2_BOTTOM = 33,
  ATTR_SHADOW3_TOP = 34,
  ATTR_SHADOW3_BOTTOM = 35,
};
inline constexpr int32_t kScalarAttributeCount = 24;  // attributes 0..23
inline constexpr int32_t kAttributeCount = 36;

// Attribute-mask bit of attributes 0..23, by number.
inline constexpr uint32_t kAttributeMaskBits[kScalarAttributeCount] = {
    0x00000100, 0x00000080, 0x00000040, 0x00000800, 0x01000000, 0x00004000, 0x00000400, 0x00000020,
    0x00000010, 0x00000008, 0x00002000, 0x00000004, 0x00000002, 0x00000001, 0x00001000, 0x00800000,
    0x00400000, 0x00200000, 0x00100000, 0x00080000, 0x00040000, 0x00020000, 0x00010000, 0x00008000,
};
inline constexpr uint32_t kCodeMaskBit = 0x00000200;
// Colour-mask bit of attribute 24 + i is 1 << i.
constexpr uint32_t ColourMaskBit(int32_t attribute) { return 1u << (attribute - ATTR_CHARACTER_TOP); }

// The cell's colour record of a colour attribute (24..35).
ColourRecord& CellColour(CharCell& cell, int32_t attribute);
const ColourRecord& CellColour(const CharCell& cell, int32_t attribute);
// Attributes 0..23 read as a number and written from one (narrowed to the field).
int32_t CellAttribute(const CharCell& cell, int32_t attribute);
void SetCellAttribute(CharCell& cell, int32_t attribute, int32_t value);

inline bool IsPictureCell(const CharCell& cell) {
  return cell.typeface >= kFirstPictureTypeface && cell.typeface <= kLastPictureTypeface;
}
// A cell that holds nothing at all: no typeface and no character. A typed
// character always has a code, so it counts as text even before any typeface
// is chosen (typeface 0).
inline bool IsEmptyCell(const CharCell& cell) { return cell.typeface == 0 && cell.code == 0; }
// Cells that take the current attributes when a character is put into them.
inline bool TakesCurrentAttributes(const CharCell& cell) { return cell.typeface == 0 || cell.typeface > 10; }
// Characters that draw something: a code above the space.
inline bool IsVisibleCell(const CharCell& cell) { return cell.code > kSpaceCode; }

}  // namespace quillion
