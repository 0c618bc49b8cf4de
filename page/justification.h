// Centring and justification between the safe-title margins.
//
// Across, a row stands at its Left plus the spacing of its characters; its
// extent runs from the smaller of Left and its first visible character's
// start to the end of its last visible character (XAtColumn). Centring and
// justifying move Left (and, for both margins, spread the gap over the
// tracking). Down, a layer's ink runs from the top of its highest row's ink
// to the bottom of its lowest; centring and justifying it move all its rows
// by one amount, taken up by the first row's height so that the layout
// stacked from the top margin agrees.
#pragma once

#include <cstdint>

namespace quillion {

void CenterRow(int32_t row);
void JustifyLeft(int32_t row);
void JustifyRight(int32_t row);
void JustifyBoth(int32_t row);

// Ink of the layer's rows that hold blocks (a negative layer: the rows from 0
// while their layer is not negative). last is the last such row, -1 when
// there is none (top is then 1,000,000 and bottom -1,000,000).
struct LayerInk {
  int32_t top = 1000000;
  int32_t bottom = -1000000;
  int32_t last = -1;
};
[[nodiscard]] LayerInk LayerExtent(int32_t layer);

enum class VerticalEdge { Top, Bottom };
// Nothing on a roll page or when the layer has no ink.
void CenterVertical(int32_t layer);
void JustifyTopOrBottom(int32_t layer, VerticalEdge which);

}  // namespace quillion
