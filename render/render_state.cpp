/*
 * Brings a RenderState to its starting point: the tables are built, the glyph buffers emptied, and
 * ready is set last.
 */
#include "render/render_state.h"

namespace quillion {

void InitRenderState(RenderState& rs) {
  BuildSineTable(rs.sine);
  BuildBlurProfiles(rs.profiles);
  rs.pointCount = 0;
  rs.chainCount = 0;
  rs.crossingCount = 0;
  rs.crossingLines = 0;
  rs.haveBounds = false;
  for (auto& row : rs.ring) row.fill(0);
  // A first column beyond the last marks a ring row as empty.
  rs.ringFirst.fill(kColumns);
  rs.ringLast.fill(-1);
  rs.columnSums.fill(0);
  rs.columnMask = ColumnMask{};
  rs.winding.fill(0);
  rs.positions = SortedSet<kEdgePositions>{};
  ForgetTextures(rs.textures);
  rs.ready = true;
}

}  // namespace quillion
