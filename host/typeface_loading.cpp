#include "host/typeface_loading.h"

#include <algorithm>

#include "engine/commands.h"
#include "engine/engine.h"
#include "engine/entry.h"
#include "render/preview_picture.h"
#include "typeface/truetype_converter.h"

namespace quillion {

const char* ConvertTypeface(const char* source, const char* destination, const char* faceName) {
  return Convert(source, destination, faceName, StorePreviewPicture);
}

bool LoadTypefaceSlot(int32_t slot, const std::string& path, int16_t& result, std::string& reason) {
  if (slot < 1 || slot > kTypefaceSlotCount) {
    reason = "no typeface slot " + std::to_string(slot);
    return false;
  }
  TypefaceSlot& s = g_engine.typefaceMemory.slots[static_cast<size_t>(slot - 1)];
  if (path.size() >= sizeof s.path) {
    reason = "path longer than " + std::to_string(sizeof s.path - 1) + " characters";
    return false;
  }
  if (g_engine.params.statusTable == nullptr) {
    reason = "the engine has not started";
    return false;
  }
  // The dialog writes the entry as the shell's own control does: marked
  // changed, without a callback.
  StatusEntry& current = g_engine.params.statusTable[ST_TYPEFACE_SLOT];
  current.value = static_cast<int16_t>(slot);
  current.changed = -1;
  std::copy(path.begin(), path.end(), s.path);
  s.path[path.size()] = '\0';
  result = SignedResult(UI_Command(SET_LOAD_TYPEFACE, 0, nullptr));
  return true;
}

}  // namespace quillion
