// Handing a written VmClip to the VM video system.
//
// The receiver keeps a list of new clips in section PRN_CLIP_UPDATE of its
// settings file VM.INI: COUNT is the number of the next entry, and each entry
// is a key "IMAGE" with four digits whose value is the clip's path followed
// by its play mode and length:
//
//   still  <path>,0,7200,0,0
//   roll   <path>,1,<length>,0,0    length = (whole height + raster height) × k
//   crawl  <path>,3,<length>,0,0    length = (crawl length + raster width) × k
//
// with k = 6 for rasters taller than 500 rows, else 5. The counter runs
// through the four digits: a COUNT above 9999 goes on from its last four
// digits, and a negative or unreadable one counts as 0.
//
// The settings file is replaced as a whole only when every byte is written,
// so a failed update leaves it as it was; only then is the receiver sent its
// notice (platform/platform.h).
#pragma once

#include <cstdint>
#include <string>

#include "images/vm_clip.h"

namespace quillion {

// The entry's number for the COUNT read from the file.
[[nodiscard]] int32_t VmClipEntryNumber(int32_t count);
// The entry's value: extent is the roll's whole height plus the raster height,
// or the crawl's length plus the raster width; a still clip ignores it.
[[nodiscard]] std::string VmClipEntryValue(const std::string& clipPath, VmClipKind kind, int64_t extent,
                                           int32_t rasterHeight);

// Adds the clip to the settings file at iniPath (created with its directory
// when missing) and notifies the receiver. False, the file and the receiver
// untouched, when the file cannot be read or written.
[[nodiscard]] bool NoteVmClip(const std::string& iniPath, const std::string& clipPath, VmClipKind kind, int64_t extent,
                              int32_t rasterHeight);

}  // namespace quillion
