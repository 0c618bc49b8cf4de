/*
 * Maps attribute numbers to the fields of a cell, so that callers can handle attributes by number.
 * Colours go through a table of member pointers and come back as a reference to the record inside
 * the cell; the scalar attributes go through a pair of switches, one widening a field to int32_t,
 * the other narrowing it back. Neither path touches changedMask or cacheKey, so recording a change
 * is left to the caller.
 */
#include "core/char_cell.h"

#include <array>

namespace quillion {
namespace {

// Each colour attribute's record, attribute 24 first. The records are not
// stored in attribute order: the second edge follows the second shadow.
constexpr std::array<ColourRecord CharCell::*, 12> kColourFields{
    &CharCell::characterTop, &CharCell::characterBottom, &CharCell::edge1Top,   &CharCell::edge1Bottom,
    &CharCell::edge2Top,     &CharCell::edge2Bottom,     &CharCell::shadow1Top, &CharCell::shadow1Bottom,
    &CharCell::shadow2Top,   &CharCell::shadow2Bottom,   &CharCell::shadow3Top, &CharCell::shadow3Bottom,
};

}  // namespace

ColourRecord& CellColour(CharCell& cell, int32_t attribute) {
  // Attribute 28 gives index 4, edge2Top, although that record lies behind the shadow records in
  // the cell. The remainder keeps the index within the table: 36 comes round to characterTop.
  const size_t index = static_cast<size_t>(attribute - ATTR_CHARACTER_TOP) % kColourFields.size();
  return cell.*kColourFields[index];
}

const ColourRecord& CellColour(const CharCell& cell, int32_t attribute) {
  const size_t index = static_cast<size_t>(attribute - ATTR_CHARACTER_TOP) % kColourFields.size();
  return cell.*kColourFields[index];
}

// Signed fields keep their sign when widened. Numbers outside 0..23, the colours included, give 0,
// which looks the same as a stored 0.
int32_t CellAttribute(const CharCell& c, int32_t attribute) {
  switch (attribute) {
    case ATTR_HEIGHT: return c.height;
    case ATTR_WIDTH: return c.width;
    case ATTR_ITALIC: return c.italic;
    case ATTR_ROTATION: return c.rotation;
    case ATTR_KERNING: return c.kerning;
    case ATTR_BLUR: return c.blur;
    case ATTR_TYPEFACE: return c.typeface;
    case ATTR_EDGE1_TYPE: return c.edge1Type;
    case ATTR_EDGE1_DIRECTION: return c.edge1Direction;
    case ATTR_EDGE1_DEPTH: return c.edge1Depth;
    case ATTR_EDGE1_BLUR: return c.edge1Blur;
    case ATTR_EDGE2_TYPE: return c.edge2Type;
    case ATTR_EDGE2_DIRECTION: return c.edge2Direction;
    case ATTR_EDGE2_DEPTH: return c.edge2Depth;
    case ATTR_EDGE2_BLUR: return c.edge2Blur;
    case ATTR_SHADOW1_SHAPE: return c.shadow1Shape;
    case ATTR_SHADOW1_X: return c.shadow1X;
    case ATTR_SHADOW1_Y: return c.shadow1Y;
    case ATTR_SHADOW2_SHAPE: return c.shadow2Shape;
    case ATTR_SHADOW2_X: return c.shadow2X;
    case ATTR_SHADOW2_Y: return c.shadow2Y;
    case ATTR_SHADOW3_SHAPE: return c.shadow3Shape;
    case ATTR_SHADOW3_X: return c.shadow3X;
    case ATTR_SHADOW3_Y: return c.shadow3Y;
    default: return 0;
  }
}

void SetCellAttribute(CharCell& c, int32_t attribute, int32_t v) {
  // The casts keep the low bits and do not clamp: 300 becomes 44 as u8, and 200 becomes -56 as s8.
  // Callers must limit the range first.
  const auto u8 = static_cast<uint8_t>(v);
  const auto s8 = static_cast<int8_t>(v);
  switch (attribute) {
    // The 16-bit fields narrow from v itself; going through u8 would cut a height of 300 to 44.
    case ATTR_HEIGHT: c.height = static_cast<int16_t>(v); break;
    case ATTR_WIDTH: c.width = static_cast<uint16_t>(v); break;
    case ATTR_ITALIC: c.italic = s8; break;
    case ATTR_ROTATION: c.rotation = static_cast<int16_t>(v); break;
    case ATTR_KERNING: c.kerning = s8; break;
    case ATTR_BLUR: c.blur = u8; break;
    case ATTR_TYPEFACE: c.typeface = u8; break;
    case ATTR_EDGE1_TYPE: c.edge1Type = u8; break;
    case ATTR_EDGE1_DIRECTION: c.edge1Direction = u8; break;
    case ATTR_EDGE1_DEPTH: c.edge1Depth = u8; break;
    case ATTR_EDGE1_BLUR: c.edge1Blur = u8; break;
    case ATTR_EDGE2_TYPE: c.edge2Type = u8; break;
    case ATTR_EDGE2_DIRECTION: c.edge2Direction = u8; break;
    case ATTR_EDGE2_DEPTH: c.edge2Depth = u8; break;
    case ATTR_EDGE2_BLUR: c.edge2Blur = u8; break;
    case ATTR_SHADOW1_SHAPE: c.shadow1Shape = u8; break;
    case ATTR_SHADOW1_X: c.shadow1X = s8; break;
    case ATTR_SHADOW1_Y: c.shadow1Y = s8; break;
    case ATTR_SHADOW2_SHAPE: c.shadow2Shape = u8; break;
    case ATTR_SHADOW2_X: c.shadow2X = s8; break;
    case ATTR_SHADOW2_Y: c.shadow2Y = s8; break;
    case ATTR_SHADOW3_SHAPE: c.shadow3Shape = u8; break;
    case ATTR_SHADOW3_X: c.shadow3X = s8; break;
    case ATTR_SHADOW3_Y: c.shadow3Y = s8; break;
    // Colour attributes and unknown numbers leave the cell unchanged.
    default: break;
  }
}

}  // namespace quillion
