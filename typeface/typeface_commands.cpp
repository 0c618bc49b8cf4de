#include "typeface/typeface_commands.h"

#include "core/callback.h"
#include "core/status.h"
#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

// The slot of the current typeface number, or -1 when the number is not one
// of 1..10 (the shell sets it before every typeface command).
int32_t CurrentSlot() {
  const int32_t n = StatusValue(ST_TYPEFACE_SLOT);
  return (n >= 1 && n <= kTypefaceSlotCount) ? n - 1 : -1;
}

void Reload(int32_t slot, const char* extension) {
  TypefaceMemory& tm = Typefaces();
  RemoveSlot(tm, slot);
  CallBack(CB_TYPEFACE_LOADED, 0, tm.slots[static_cast<size_t>(slot)].path);
  LoadSlotFile(tm, slot, extension);
}

}  // namespace

int32_t LoadTypefaceCommand(bool fntFile) {
  const int32_t slot = CurrentSlot();
  if (slot < 0) return 0;
  Reload(slot, fntFile ? ".FNT" : ".FAC");
  if (fntFile) CallBack(CB_CUE_CURRENT, 0, nullptr);
  return 0;
}

int32_t UnloadTypefaceCommand() {
  const int32_t slot = CurrentSlot();
  if (slot < 0) return 0;
  TypefaceMemory& tm = Typefaces();
  RemoveSlot(tm, slot);
  // The file goes with the typeface: pages saved from now on name none for
  // the slot, so opening one does not load it again.
  tm.slots[static_cast<size_t>(slot)].path[0] = '\0';
  SetStatus(ST_TYPEFACE_SLOT, slot + 1 >= kTypefaceSlotCount ? 1 : slot + 2);
  RefreshStatus(ST_TYPEFACE);
  if (tm.page.layOutPage != nullptr) tm.page.layOutPage();
  return 0;
}

int32_t LoadTextureCommand(int32_t n) {
  if (n < 1 || n > kSlotCount - kFirstPictureSlot) return 0;
  Reload(kFirstPictureSlot - 1 + n, ".TXR");
  return 0;
}

}  // namespace quillion
