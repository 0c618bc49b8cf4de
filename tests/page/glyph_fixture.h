// Page tests with a real typeface: DejaVu Sans, converted at build time, in
// typeface slot 1 and chosen as the current typeface, so that typed
// characters have glyphs, advances and ink.
#pragma once

#include <cstdio>

#include "edit_fixture.h"
#include "render/rasteriser.h"
#include "typeface/typeface_memory.h"

namespace quillion::testing {

class GlyphPageTest : public EditTest {
 protected:
  int32_t FontMemoryMegabytes() const override { return 4; }
  void SetUp() override {
    EditTest::SetUp();
    SetStatusValue(ST_TYPEFACE_SLOT, 1);
    std::snprintf(g_engine.typefaceMemory.slots[0].path, kSlotPathSize, "%s", QUILLION_TEST_TYPEFACE);
    ASSERT_EQ(Cmd(SET_LOAD_TYPEFACE), 0);
    ASSERT_NE(g_engine.typefaceMemory.slots[0].data, nullptr) << QUILLION_TEST_TYPEFACE;
    SetStatusValue(ST_TYPEFACE, 1);
  }

  // The ink of a row's visible characters across the page, from each glyph's
  // outline bounds placed at its pen position.
  struct InkSpan {
    int32_t left = INT32_MAX, right = INT32_MIN;
  };
  static InkSpan RowInk(int32_t row) {
    InkSpan ink;
    RowWalker walk(row);
    while (walk.col + 1 < kRowColumns && walk.Next()) {
      GlyphBox box;
      if (!IsVisibleCell(*walk.cell) || !GlyphInkBounds(g_engine.typefaceMemory, g_engine.render, *walk.cell, box)) {
        continue;
      }
      ink.left = std::min(ink.left, walk.cellX + box.left);
      ink.right = std::max(ink.right, walk.cellX + box.right);
    }
    return ink;
  }
  // How far the row's glyphs reach above and below the baseline.
  static void GlyphReach(int32_t row, int32_t& above, int32_t& below) {
    above = below = 0;
    for (int32_t c = 0; c < RowLength(row); ++c) {
      GlyphBox box;
      if (GlyphInkBounds(g_engine.typefaceMemory, g_engine.render, *CellAt(row, c), box)) {
        above = std::max(above, -box.top);
        below = std::max(below, box.bottom);
      }
    }
  }
};

}  // namespace quillion::testing
