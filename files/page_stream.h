// The page stream: the byte format of page files (".PAG"), project settings
// files (".SET") and plain text pages (".TXT").
//
// Printable bytes are characters of the page, CR LF ends a row, and
// attributes, layout and settings travel as records after an escape byte
// (0x01). Words are 16-bit big-endian. A stream ends with 0x1A; the physical
// end of the file ends it too. Records are sized by their code, so a reader
// skips what it does not know.
#pragma once

#include <array>
#include <cstdint>

#include "engine/file_io.h"
#include "page/colour_record.h"
#include "page/char_cell.h"

namespace quillion {

inline constexpr uint8_t kEscapeMark = 0x01;
inline constexpr uint8_t kEndMark = 0x1A;
inline constexpr uint8_t kWordCharacter = 0x80;
inline constexpr uint8_t kPlainFormat = 0x14;

// Codes of a write template that are whole sections rather than records.
inline constexpr uint8_t kBoxSection = 0x42;
inline constexpr uint8_t kPresetSection = 0x43;
inline constexpr uint8_t kCurrentAttributeSection = 0xFE;
inline constexpr uint8_t kPageBodySection = 0xFF;

// Zero-terminated code lists.
inline constexpr uint8_t kPageTemplate[] = {0x1E, 0x2F, 0x2D, 0x28, 0x22, 0xFF, 0x42, 0x37, 0x3E, 0x33, 0};
inline constexpr uint8_t kSettingsTemplate[] = {0x43, 0xFE, 0x29, 0x28, 0x22, 0x24, 0x25, 0x1E, 0x2D,
                                                0x30, 0x31, 0x36, 0x32, 0x39, 0x3E, 0x37, 0x3C, 0};

// Reads one stream from the open file into the page and the settings;
// 0, or the file error code when a read failed (what was placed stays).
[[nodiscard]] int32_t ReadPageStream(EngineFile& file);
// Writes one stream; 0, or the file error code of the first failed write.
[[nodiscard]] int32_t WritePageStream(EngineFile& file, const uint8_t* writeTemplate);

// The current attributes (status entries 0..35 and the current colours),
// kept across an operation that changes them.
struct SavedAttributes {
  std::array<int16_t, 36> values{};
  std::array<ColourRecord, 12> colours{};
};
SavedAttributes SaveCurrentAttributes();
void RestoreCurrentAttributes(const SavedAttributes& saved);

// Picture directories of record 0x36 by sub-code 1..6, as status entries.
inline constexpr std::array<int32_t, 7> kPictureDirectoryEntry{0, 45, 44, 43, 46, 47, 42};

// Colour conversion of streams stored as luma and colour differences.
ColourRecord ColourFromLuma(uint8_t y, uint8_t v, uint8_t u, uint8_t opacity);

}  // namespace quillion
