/*
 * Queues a finished clip for the receiving video system by adding a numbered entry to its settings
 * file. The stored count picks the entry's key, and entry and new count are saved together before
 * the notice goes out.
 */
#include "images/vm_clip_notice.h"

#include <unistd.h>

#include "platform/ini_file.h"
#include "platform/platform.h"

namespace quillion {
namespace {

constexpr const char* kUpdateSection = "PRN_CLIP_UPDATE";
constexpr const char* kCountKey = "COUNT";
constexpr const char* kEntryPrefix = "IMAGE";
constexpr int32_t kEntryNumbers = 10000;  // four decimal digits
constexpr int32_t kTallRaster = 500;
constexpr const char* kStillTail = ",0,7200,0,0";

// Play modes of an entry's value.
constexpr int32_t kRollMode = 1;
constexpr int32_t kCrawlMode = 3;

std::string EntryKey(int32_t number) {
  std::string key = kEntryPrefix;
  // Takes digits from the thousands down, so 42 gives IMAGE0042; a number above 9999 would lose
  // its higher digits.
  for (int32_t scale = 1000; scale > 0; scale /= 10) key += static_cast<char>('0' + number / scale % 10);
  return key;
}

}  // namespace

// A negative count needs its own case, since its remainder could be negative too and give no valid
// digits.
int32_t VmClipEntryNumber(int32_t count) { return count < 0 ? 0 : count % kEntryNumbers; }

std::string VmClipEntryValue(const std::string& clipPath, VmClipKind kind, int64_t extent, int32_t rasterHeight) {
  if (kind == VmClipKind::Still) return clipPath + kStillTail;
  // Exactly 500 rows still takes 5: an extent of 1000 gives 5000, but 6000 at 576 rows.
  const int64_t k = rasterHeight > kTallRaster ? 6 : 5;
  const int32_t mode = kind == VmClipKind::Roll ? kRollMode : kCrawlMode;
  return clipPath + ',' + std::to_string(mode) + ',' + std::to_string(extent * k) + ",0,0";
}

bool NoteVmClip(const std::string& iniPath, const std::string& clipPath, VmClipKind kind, int64_t extent,
                int32_t rasterHeight) {
  IniFile ini;
  // A file that is there but cannot be read would be saved over with this
  // one entry, and the receiver's other settings lost.
  if (!ini.Load(iniPath) && ::access(iniPath.c_str(), F_OK) == 0) return false;
  const int32_t number = VmClipEntryNumber(ini.GetInt(kUpdateSection, kCountKey, 0));
  ini.Set(kUpdateSection, EntryKey(number), VmClipEntryValue(clipPath, kind, extent, rasterHeight));
  // After entry 9999 this stores 10000, which the next call wraps to 0, reusing IMAGE0000.
  ini.SetInt(kUpdateSection, kCountKey, number + 1);
  if (!EnsureParentDirectory(iniPath) || !ini.Save(iniPath)) return false;
  NotifyClipReceiver();
  return true;
}

}  // namespace quillion
