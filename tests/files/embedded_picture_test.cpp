// Pictures carried inside a page (the EmbeddedPicture record): read back
// into their slots when they are whole, passed over without harm otherwise.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "files/files_test_support.h"
#include "page/page_links.h"
#include "page/text_buffer.h"
#include "render/picture_block.h"
#include "typeface/glyph_lookup.h"
#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

using testing::Bytes;
using testing::Escape;

// A PictureBlock of a small picture, made by the block builder on a memory of
// its own.
std::string PictureBlockBytes(int32_t width, int32_t height) {
  std::vector<std::byte> pool(1 << 20);
  TypefaceMemory tm;
  InitTypefaceMemory(tm, pool.data(), static_cast<uint32_t>(pool.size()));
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0x80);
  const int32_t words = MakePictureBlock(tm, DecodedPicture{width, height, pixels.data(), ptrdiff_t{width} * 4});
  EXPECT_GT(words, 0);
  return std::string(reinterpret_cast<const char*>(tm.freePointer), 2 * static_cast<size_t>(words));
}

// The path ends with its LF, the header line with a second one.
std::string SlotName(int32_t n, const std::string& path) {
  return "\r" + Escape(PageRecord::PictureSlotName) + Bytes({0, n}) + path + "\n\n";
}
// The record with the given 24-bit length (the data's plus 2 when it is right).
std::string Embedded(int32_t n, const std::string& data, uint32_t length) {
  return "\r" + Escape(PageRecord::EmbeddedPicture) +
         Bytes({static_cast<int>(length >> 16), static_cast<int>(length >> 8 & 0xFF), static_cast<int>(length & 0xFF),
                0, n}) +
         data + "\n";
}
std::string Embedded(int32_t n, const std::string& data) {
  return Embedded(n, data, static_cast<uint32_t>(data.size() + 2));
}
// A logo character of picture n, then a letter the reader must still place.
std::string LogoThenZ(int32_t n) { return Escape(PageRecord::Logo) + Bytes({n - 1}) + "Z"; }

class EmbeddedPictureTest : public testing::FilesTest {
 protected:
  void Open(const std::string& stream) {
    scratch.Write("EMBED.PAG", stream + Bytes({'\n', kEndMark}));
    ASSERT_EQ(Command(PAGE_OPEN, 0, Path("EMBED.PAG")), 0);
  }
  static const TypefaceSlot& Slot(int32_t n) { return g_engine.typefaceMemory.slots[static_cast<size_t>(9 + n)]; }
};

TEST_F(EmbeddedPictureTest, AWholePictureFillsItsSlotNamedAfterTheSlotsPath) {
  const std::string block = PictureBlockBytes(7, 3);
  Open(SlotName(2, "LOGOS\\STATION.BMP") + Embedded(2, block) + LogoThenZ(2));
  const TypefaceSlot& slot = Slot(2);
  ASSERT_NE(slot.data, nullptr);
  EXPECT_EQ(slot.size * 2, static_cast<int32_t>(block.size()));
  EXPECT_EQ(std::memcmp(slot.data, block.data(), block.size()), 0);
  EXPECT_STREQ(slot.name, "STATION");
  const char* name = nullptr;
  int32_t height = 0, width = 0;
  ASSERT_TRUE(page_link::PictureInfo(11, name, height, width));
  EXPECT_STREQ(name, "STATION");
  EXPECT_EQ(height, 3);
  EXPECT_EQ(width, 7);
  EXPECT_EQ(CellAt(0, 1)->code, 'Z');
}

TEST_F(EmbeddedPictureTest, APictureNoCellShowsIsReleasedWhenThePageHasBeenRead) {
  Open(SlotName(1, "A.BMP") + Embedded(1, PictureBlockBytes(4, 4)) + "Z");
  EXPECT_EQ(Slot(1).data, nullptr);
  EXPECT_EQ(CellAt(0, 0)->code, 'Z');
}

TEST_F(EmbeddedPictureTest, HostileRecordsArePassedOverAndTheRestOfThePageIsRead) {
  const std::string block = PictureBlockBytes(5, 2);
  std::string longer = block;  // the length field says one word more than there is
  PictureBlockHead head;
  std::memcpy(&head, longer.data(), sizeof head);
  head.lengthWords.set(head.lengthWords.get() + 1);
  std::memcpy(longer.data(), &head, sizeof head);
  std::string shorter = block.substr(0, block.size() - 2);      // the field says one word less
  const std::string hugeLength = Embedded(1, block, 0xFFFFFF);  // far more than the pool holds
  const struct {
    const char* name;
    std::string stream;
  } cases[] = {
      {"length field too long", SlotName(1, "A.BMP") + Embedded(1, longer)},
      {"length field too short", SlotName(1, "A.BMP") + Embedded(1, shorter)},
      {"only a head", SlotName(1, "A.BMP") + Embedded(1, block.substr(0, sizeof(PictureBlockHead)))},
      {"no picture number",
       SlotName(1, "A.BMP") + "\r" + Escape(PageRecord::EmbeddedPicture) + Bytes({0, 0, 1, 'x'}) + "\n"},
      {"picture number 5", SlotName(1, "A.BMP") + Embedded(5, block)},
      {"picture number 0", SlotName(1, "A.BMP") + Embedded(0, block)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.stream + LogoThenZ(1));
    EXPECT_EQ(Slot(1).data, nullptr);
    EXPECT_EQ(CellAt(0, 0)->typeface, 11);
    EXPECT_EQ(CellAt(0, 1)->code, 'Z');
    EXPECT_EQ(g_engine.typefaceMemory.freePointer + g_engine.typefaceMemory.freeSize,
              g_engine.typefaceMemory.pool + g_engine.typefaceMemory.size);
  }
  // A length past the pool is skipped to the end of the file; the page opens.
  Open(SlotName(1, "A.BMP") + LogoThenZ(1) + hugeLength);
  EXPECT_EQ(Slot(1).data, nullptr);
  EXPECT_EQ(CellAt(0, 1)->code, 'Z');
}

TEST_F(EmbeddedPictureTest, APictureThatWouldEatTheReserveIsRefused) {
  TypefaceMemory& tm = g_engine.typefaceMemory;
  Open("");  // the memory as a page read leaves it
  // A block exactly as large as the free space less the reserve is taken;
  // one word more is not.
  const std::string block = PictureBlockBytes(3, 1);
  const std::string big = [&] {
    const size_t words = (tm.freeSize - kLoadReserve) / 2;
    std::string bytes(2 * words, '\0');
    std::memcpy(bytes.data(), block.data(), sizeof(PictureBlockHead));
    PictureBlockHead head;
    std::memcpy(&head, bytes.data(), sizeof head);
    head.lengthWords.set(static_cast<int32_t>(words));
    std::memcpy(bytes.data(), &head, sizeof head);
    return bytes;
  }();
  Open(SlotName(1, "A.BMP") + Embedded(1, big) + LogoThenZ(1));
  EXPECT_NE(Slot(1).data, nullptr);
  EXPECT_GE(tm.freeSize, kLoadReserve);
  EXPECT_LE(tm.freeSize, kLoadReserve + 1);

  std::string bigger = big + std::string(2, '\0');
  PictureBlockHead head;
  std::memcpy(&head, bigger.data(), sizeof head);
  head.lengthWords.set(head.lengthWords.get() + 1);
  std::memcpy(bigger.data(), &head, sizeof head);
  Open(SlotName(1, "A.BMP") + Embedded(1, bigger) + LogoThenZ(1));
  EXPECT_EQ(Slot(1).data, nullptr);
  EXPECT_EQ(CellAt(0, 1)->code, 'Z');
}

}  // namespace
}  // namespace quillion
