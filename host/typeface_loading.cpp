/*
 * Converts TrueType fonts into FACE files and loads FACE files into typeface slots. Loading
 * depends on the status table shared with the engine: PrepareTypefaceSlot makes the slot current
 * and stores its path, and LoadTypefaceSlot then sends the command.
 */
#include "host/typeface_loading.h"

#include <filesystem>

#include "engine/entry.h"
#include "platform/assert.h"
#include "render/preview_picture.h"
#include "typeface/truetype_converter.h"

namespace quillion {

std::string FaceFileNameFor(const std::string& fontPath) {
  const std::string base = std::filesystem::path(fontPath).stem().string();
  // Only the last extension goes, so "a.b.ttf" gives "a.b.FAC"; a path without a file name gives
  // "TYPEFACE.FAC".
  return (base.empty() ? std::string("TYPEFACE") : base) + ".FAC";
}

const char* ConvertTypeface(const char* source, const char* destination, const char* faceName) {
  return Convert(source, destination, faceName, StorePreviewPicture);
}

bool SetCurrentTypefaceSlot(int32_t slot) {
  StatusEntry* const table = ReadStartupParams().statusTable;
  if (table == nullptr) return false;
  // The dialog writes the entry as the shell's own control does: marked
  // changed, without a callback.
  StatusEntry& current = table[ST_TYPEFACE_SLOT];
  current.value = static_cast<int16_t>(slot);
  current.changed = -1;
  return true;
}

bool PrepareTypefaceSlot(int32_t slot, const std::string& path, std::string& reason) {
  if (slot < 1 || slot > TypefaceSlotCount()) {
    reason = "no typeface slot " + std::to_string(slot);
    return false;
  }
  if (path.size() > LongestTypefacePath()) {
    reason = "path longer than " + std::to_string(LongestTypefacePath()) + " characters";
    return false;
  }
  // Comes after the slot and length checks because it is the first step that changes anything.
  if (!SetCurrentTypefaceSlot(slot)) {
    reason = "the engine has not started";
    return false;
  }
  const bool pathSet = SetTypefaceSlotPath(slot, path);
  QUILLION_ASSERT(pathSet);  // slot and length were checked above
  (void)pathSet;
  return true;
}

bool LoadTypefaceSlot(int32_t slot, const std::string& path, int16_t& result, std::string& reason) {
  if (!PrepareTypefaceSlot(slot, path, reason)) return false;
  // The command is sent with 0 rather than the slot number, so the slot must already be current.
  // On the false return above, result is left untouched.
  result = SignedResult(UI_Command(SET_LOAD_TYPEFACE, 0, nullptr));
  return true;
}

}  // namespace quillion
