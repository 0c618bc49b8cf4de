// Vertical layout: where each row's baseline lies, and how tall each row is.
//
// A row occupies SpaceAbove + Ascent + 1 + Descent + SpaceBelow scanlines, its
// baseline SpaceAbove + Ascent + 1 below its top. Layer 0 is stacked from the
// top margin (less the roll offset); any other layer from where its first row
// stands. Ascent and Descent follow the row's content: fitting sets them to
// what the content needs (with a minimum) and clears the spacing; the height
// check after rendering keeps the row's pitch and moves any room the content
// does not use into the spacing, so that rows never jump because a row was
// drawn again; growth is taken from the spacing where the mode allows it, and
// otherwise the rows below move down.
//
// The spacing may be negative: rows then overlap. Moving rows up or down also
// moves the composed scanlines with them, so that the picture does not have
// to be composed again.
#pragma once

#include <cstdint>

namespace quillion {

// GrowRow modes.
inline constexpr int32_t kGrowAfterMove = 0;    // the row was moved or restored: the rows below follow
inline constexpr int32_t kGrowAfterChange = 1;  // drawn again after an ordinary change: take room from the spacing
inline constexpr int32_t kGrowTyping = -1;      // typing: take room from the spacing if a row of the layer follows

// The minimum heights of a fitted row, with and without content.
inline constexpr int32_t kMinAscent = 8;
inline constexpr int32_t kMinDescent = 3;
inline constexpr int32_t kEmptyAscent = 17;
inline constexpr int32_t kEmptyDescent = 6;

struct PositioningState {
  int32_t lowerThirdSavedMargin = -1;  // TopMargin before lower third went on; -1 while off
};

// The engine's positioning state.
PositioningState& Positioning();

// How far a row's content reaches above and below its baseline, with the
// running vertical offsets of its cells: layout extents and ink (edges and
// shadows included).
struct RowContent {
  bool any = false;  // some cell holds a character or a picture
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t inkAbove = 0;
  int32_t inkBelow = 0;
};
[[nodiscard]] RowContent MeasureRow(int32_t row);
// The heights a fitted row takes: the content's, at least the minimums.
[[nodiscard]] int32_t FittedAscent(const RowContent& content);
[[nodiscard]] int32_t FittedDescent(const RowContent& content);

// Recomputes Baseline of the layer's rows from row on (every layer when
// layer is negative).
void LayoutRows(int32_t row, int32_t layer);
// Make the row's heights fit its content and clear its spacing.
void FitRowAbove(int32_t row);
void FitRowBelow(int32_t row);
// Makes the row's heights fit its content and clears its spacing.
void FitRowToContent(int32_t row);
// Gives the row room for content of these extents. Answers -1 when the rows
// were laid out again, 0 when nothing moved, 1 when the row lies wholly
// outside the raster (it is then left as it is).
int32_t GrowRow(int32_t row, int32_t ascent, int32_t descent, int32_t mode);
// The height check once a row has been rendered: ink extents from the
// content, unused room into the spacing, GrowRow, and the scanlines of the
// row's old and new spans marked for composing. Answers as GrowRow.
int32_t CheckRowHeight(int32_t row, int32_t mode);
// The same for a just-typed character (mode kGrowTyping, nothing marked);
// true when the rows were laid out again.
bool GrowRowForTyping(int32_t row);
// Change a row's spacing by d scanlines; the rows below move with it.
void AddSpaceAbove(int32_t row, int32_t d);
void AddSpaceBelow(int32_t row, int32_t d);

// Scrolls the composed scanlines from first on by dy (no-op for dy 0 or
// when first lies below the raster; a first above it scrolls from 0).
void ScrollScanlinesFrom(int32_t first, int32_t dy);

}  // namespace quillion
