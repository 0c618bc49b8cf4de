// Typefaces as the hosts get them: a TrueType font converted into a FACE
// file with its preview picture, and a FACE file loaded into a typeface slot
// as the typeface dialog does (the current typeface number becomes the slot,
// the slot's path the file, then the load command).
#pragma once

#include <cstdint>
#include <string>

namespace quillion {

// Converts the TrueType font source into the FACE file destination, the
// preview picture drawn by the rasteriser; null on success, else the
// converter's message (shown under kTrueTypeErrorTitle).
[[nodiscard]] const char* ConvertTypeface(const char* source, const char* destination, const char* faceName);

// The FACE file a TrueType font is converted into: the font's base name
// with ".FAC" ("DejaVuSans-Bold.ttf" gives "DejaVuSans-Bold.FAC").
[[nodiscard]] std::string FaceFileNameFor(const std::string& fontPath);

// Makes the slot the engine's current typeface number, which the load and
// remove commands act on; false before the engine has started.
[[nodiscard]] bool SetCurrentTypefaceSlot(int32_t slot);

// Readies a slot for the load command: checks the slot and the path's
// length, makes the slot current and stores the path in it. False with a
// reason when the slot or path cannot be used, and nothing is changed.
[[nodiscard]] bool PrepareTypefaceSlot(int32_t slot, const std::string& path, std::string& reason);

// Readies the slot and runs the load command; false with a reason when the
// slot or path cannot be used, otherwise the command's answer is in result.
[[nodiscard]] bool LoadTypefaceSlot(int32_t slot, const std::string& path, int16_t& result, std::string& reason);

}  // namespace quillion
