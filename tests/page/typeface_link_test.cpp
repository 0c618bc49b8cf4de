// The page's cells as the typeface memory sees them: keys collected and
// released, picture slots cleared with the cells that show them, and the
// images of a slot's typeface dropped when the slot changes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "page/page_links.h"
#include "page_fixture.h"
#include "render/compose_fixture.h"
#include "typeface/render_cache.h"

namespace quillion {
namespace {

class TypefaceLinkTest : public testing::PageTest {};

TEST_F(TypefaceLinkTest, KeyCollectionReachesEveryCell) {
  Type("AB");
  CharCell* a = AllocatedCell(0, 0);
  CharCell* b = AllocatedCell(0, 1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  TypefaceMemory& tm = g_engine.typefaceMemory;
  a->cacheKey = AllocateCacheKey(tm, false);
  b->cacheKey = 77;  // a key no layer was ever committed under
  ASSERT_NE(a->cacheKey, 0);
  // Cells whose layers are all gone lose their keys.
  CollectCacheKeys(tm);
  EXPECT_EQ(a->cacheKey, 0);
  EXPECT_EQ(b->cacheKey, 0);
}

// Another cell may show the same logo, and undo may bring the deleted one
// back: the slot keeps its picture until a scan finds no cell using it.
TEST_F(TypefaceLinkTest, DeletingAPictureCellKeepsItsSlot) {
  Type("x");
  CharCell* cell = AllocatedCell(0, 0);
  ASSERT_NE(cell, nullptr);
  cell->typeface = 12;  // the picture of slot 11
  std::byte picture[4] = {};
  g_engine.typefaceMemory.slots[11].data = picture;
  g_engine.typefaceMemory.slots[1].data = picture;  // a typeface slot is never touched
  Key(KEY_BACKSPACE);
  EXPECT_EQ(g_engine.typefaceMemory.slots[11].data, picture);
  ClearPictureSlot(Typefaces(), 1);
  EXPECT_EQ(g_engine.typefaceMemory.slots[1].data, picture);
  g_engine.typefaceMemory.slots[1].data = nullptr;
  g_engine.typefaceMemory.slots[11].data = nullptr;
}

// A page whose first row is in typeface 2 and second row in typeface 1
// (DejaVu Sans), composed until nothing is left to draw.
class SlotChangeTest : public testing::ComposeTest {
 protected:
  void LoadSlot(int32_t number, const std::string& path) {
    TypefaceSlot& slot = g_engine.typefaceMemory.slots[static_cast<size_t>(number - 1)];
    std::snprintf(slot.path, sizeof slot.path, "%s", path.c_str());
    Status(ST_TYPEFACE_SLOT) = static_cast<int16_t>(number);
    ASSERT_EQ(Key(SET_LOAD_TYPEFACE), 0);
    ASSERT_NE(slot.data, nullptr) << path;
  }
  void UnloadSlot(int32_t number) {
    Status(ST_TYPEFACE_SLOT) = static_cast<int16_t>(number);
    ASSERT_EQ(Key(SET_UNLOAD_TYPEFACE), 0);
  }
  void ComposeRows() {
    Status(ST_TYPEFACE) = 2;
    Type("Hamburg");
    Key(KEY_ENTER);
    Status(ST_TYPEFACE) = 1;
    Type("Hamburg");
    IdleUntilDone();
  }
  // What a new page with the same text draws from the slots as they are.
  std::vector<uint32_t> FreshPicture() {
    Key(EDIT_NEW_PAGE);
    ComposeRows();
    return Picture();
  }
  static std::vector<uint16_t> RowKeys(int32_t row) {
    std::vector<uint16_t> keys;
    for (int32_t c = 0; c < 7; ++c) keys.push_back(CellAt(row, c)->cacheKey);
    return keys;
  }
};

// Replacing the typeface of slot 2, or unloading it so that its cells step
// down to slot 1, shows at once what a new page would show: the row in
// typeface 2 loses its images and is drawn again, the row in typeface 1
// keeps the images it has.
TEST_F(SlotChangeTest, ChangingASlotRedrawsTheTextInItsTypeface) {
  const std::string sans = testing::DejaVuFace(), serif = QUILLION_TEST_SERIF_TYPEFACE;
  struct Case {
    const char* name;
    std::string before;  // slot 2's typeface while the page is composed
    std::string after;   // then loaded into slot 2; empty: slot 2 is unloaded
  };
  for (const Case& c : {Case{"replaced", sans, serif}, Case{"unloaded", serif, ""}}) {
    SCOPED_TRACE(c.name);
    LoadSlot(2, c.before);
    const std::vector<uint32_t> before = FreshPicture();
    const std::vector<uint16_t> changed = RowKeys(0), kept = RowKeys(1);
    for (uint16_t key : changed) ASSERT_NE(CachedBlock(g_engine.typefaceMemory.cache, key, 0), nullptr);

    if (c.after.empty()) {
      UnloadSlot(2);
      EXPECT_EQ(g_engine.text.changeFlags[1], 0) << "the row in typeface 1 needs nothing";
    } else {
      LoadSlot(2, c.after);
    }
    EXPECT_NE(g_engine.text.changeFlags[0], 0);
    for (int32_t col = 0; col < 7; ++col) {
      EXPECT_EQ(CellAt(0, col)->cacheKey, 0) << col;
      EXPECT_EQ(CachedBlock(g_engine.typefaceMemory.cache, changed[col], 0), nullptr) << col;
    }
    EXPECT_EQ(RowKeys(1), kept);
    for (uint16_t key : kept) EXPECT_NE(CachedBlock(g_engine.typefaceMemory.cache, key, 0), nullptr);

    IdleUntilDone();
    const std::vector<uint32_t> shown = Picture();
    EXPECT_TRUE(shown != before) << "the row in typeface 2 kept its old face";
    const std::vector<uint32_t> fresh = FreshPicture();
    EXPECT_EQ(shown, fresh) << testing::DiffLines(shown, fresh, g_engine.state.rasterWidth);
  }
}

}  // namespace
}  // namespace quillion
