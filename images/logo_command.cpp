// IMG_ADD_LOGO: a picture file becomes a logo character at the cursor.
//
// The picture slots 10..13 hold the page's logos. A free one is found after
// the slots that no cell uses any more have been released; the picture is
// read into a temporary 640 x 480 frame and the rectangle it landed in
// becomes the slot's PictureBlock, so that a logo keeps its own size (a
// smaller picture does not drag the frame's margins along). The character
// is then inserted at the cursor with the current attributes and the
// picture slot as its typeface.
#include <cstdio>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/char_cell.h"
#include "core/state.h"
#include "images/picture_commands.h"
#include "images/picture_reader.h"
#include "page/cursor.h"
#include "page/editing.h"
#include "page/picture_slots.h"
#include "page/positioning.h"
#include "page/text_buffer.h"
#include "page/undo_buffer.h"
#include "render/picture_block.h"
#include "typeface/render_cache.h"
#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

constexpr const char* kTooManyLogos = "Too Many Logos on the page";
constexpr const char* kUnreadableLogo = "Can not read logo image\n";
constexpr int32_t kLogoFrameWidth = 640;
constexpr int32_t kLogoFrameHeight = 480;
constexpr int32_t kLogoReadMode = 1024;  // placement code 0
constexpr uint16_t kLogoCode = 255;
constexpr uint16_t kLogoWidth = 100;

// The temporary frame a logo is read into: 32 bits, rows bottom-up.
class LogoFrame final : public PictureTarget {
 public:
  LogoFrame() : pixels_(static_cast<size_t>(kLogoFrameWidth) * kLogoFrameHeight * 4) {}
  PictureFrame Frame(int32_t, int32_t) override {
    return PictureFrame{kLogoFrameWidth, kLogoFrameHeight, 32, kLogoFrameHeight};
  }
  uint8_t* Pixels() override { return pixels_.data(); }

  // The rectangle the picture covers, as a picture of its own.
  DecodedPicture Placed() const {
    const PlacedPicture& p = outcome.placed;
    const ptrdiff_t rowBytes = ptrdiff_t{kLogoFrameWidth} * 4;
    const ptrdiff_t bottomStored = kLogoFrameHeight - p.top - p.height;
    return DecodedPicture{p.width, p.height, pixels_.data() + bottomStored * rowBytes + ptrdiff_t{p.left} * 4,
                          rowBytes};
  }

 private:
  std::vector<uint8_t> pixels_;
};

// Releases the slots no cell uses and takes the lowest empty one; -1 when
// all four hold pictures the page uses.
int32_t FreeLogoSlot(TypefaceMemory& tm) {
  ReleaseUnusedPictureSlots();
  for (int32_t slot = kFirstPictureSlot; slot < kSlotCount; ++slot) {
    if (tm.slots[static_cast<size_t>(slot)].data == nullptr) return slot;
  }
  return -1;
}

void EmptyLogoSlot(TypefaceMemory& tm, int32_t slot) {
  TypefaceSlot& s = tm.slots[static_cast<size_t>(slot)];
  s.data = nullptr;
  s.size = 0;
  s.name[0] = '\0';
  s.path[0] = '\0';
  StampSlot(tm, slot);
  CompactMemory(tm, CompactMode::Full);
}

// Puts the logo character of the slot at the cursor. False when no cell
// could be had (the operator has been told).
bool InsertLogoCharacter(int32_t slot) {
  const EngineState& s = Shared();
  const int32_t row = s.cursorRow;
  const int32_t col = s.cursorCol;
  if (RefuseFullRow(row, col)) return false;
  // The cell is taken before the undo step is written, so that a full cell
  // store leaves no step behind.
  if (CellForWrite(row, col) == nullptr) {
    ReportBufferFull();
    return false;
  }
  PageUndo().SaveInsertion(row, col, row, col);
  if (!InsertCell(kLogoCode)) return false;
  CharCell* cell = AllocatedCell(row, col);
  if (cell == nullptr) return false;
  ApplyCurrentAttributes(*cell);
  cell->code = kLogoCode;
  cell->typeface = static_cast<uint8_t>(slot + 1);
  cell->width = kLogoWidth;
  cell->changedMask = kAllChanged;
  if (cell->cacheKey != 0) ReleaseCacheKey(Typefaces(), cell->cacheKey);
  cell->cacheKey = 0;
  MarkRowChanged(row, 1);
  return true;
}

}  // namespace

int32_t AddLogo(const char* path) {
  if (path == nullptr) path = "";
  TypefaceMemory& tm = Typefaces();
  const int32_t slot = FreeLogoSlot(tm);
  if (slot < 0) {
    ShowError(kTooManyLogos);
    return -1;
  }

  LogoFrame frame;
  const PictureResult read = ReadPicture(path, frame, kLogoReadMode);
  if (read != PICTURE_OK || frame.outcome.placed.width < 1 || frame.outcome.placed.height < 1) {
    std::string message = std::string(kUnreadableLogo) + path;
    CallBack(CB_FILE_ERROR, 0, message.data());
    return 0;
  }
  const int32_t words = MakePictureBlock(tm, frame.Placed());
  if (words == 0) return 0;

  TypefaceSlot& s = tm.slots[static_cast<size_t>(slot)];
  std::snprintf(s.path, sizeof s.path, "%s", path);
  NamePictureSlot(s);
  s.data = tm.freePointer;
  s.size = words;
  s.capHeight = 0;
  StampSlot(tm, slot);
  (void)TakeFreeBytes(tm, 2 * static_cast<size_t>(words));

  const int32_t row = Shared().cursorRow;
  if (!InsertLogoCharacter(slot)) {
    EmptyLogoSlot(tm, slot);
    return 0;
  }
  Keys().lastPictureNumber = -1;  // the picture status shows the new logo
  LayoutRows(row, -1);
  return slot + 1;
}

}  // namespace quillion
