// The page's cells as the typeface memory sees them: keys collected and
// released, picture slots cleared with the cells that show them.
#include <gtest/gtest.h>

#include "page/page_links.h"
#include "page_fixture.h"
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

TEST_F(TypefaceLinkTest, DeletingAPictureCellEmptiesItsSlot) {
  Type("x");
  CharCell* cell = AllocatedCell(0, 0);
  ASSERT_NE(cell, nullptr);
  cell->typeface = 12;  // the picture of slot 11
  std::byte picture[4] = {};
  g_engine.typefaceMemory.slots[11].data = picture;
  g_engine.typefaceMemory.slots[1].data = picture;  // a typeface slot is never touched
  Key(KEY_BACKSPACE);
  EXPECT_EQ(g_engine.typefaceMemory.slots[11].data, nullptr);
  page_link::ClearPictureSlot(1);
  EXPECT_EQ(g_engine.typefaceMemory.slots[1].data, picture);
  g_engine.typefaceMemory.slots[1].data = nullptr;
}

}  // namespace
}  // namespace quillion
