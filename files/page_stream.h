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

#include "core/char_cell.h"
#include "core/colour_record.h"
#include "core/file_io.h"
#include "files/page_record.h"

namespace quillion {

inline constexpr uint8_t kEscapeMark = 0x01;
inline constexpr uint8_t kEndMark = 0x1A;
inline constexpr uint8_t kClearPageMark = 0x0C;  // form feed: the page starts again empty
inline constexpr uint8_t kWordCharacter = 0x80;  // a character code follows as a word

// A write template is a list of record codes ended by PageRecord::None. Four
// codes stand for whole sections rather than one record: the box section
// (the page holds no boxes), the preset styles, the current attributes and
// the page body. Three of them share their value with a record.
inline constexpr PageRecord kBoxSection = PageRecord::BoxSecondForm;
inline constexpr PageRecord kPresetSection = PageRecord::PresetStyle;
inline constexpr PageRecord kCurrentAttributeSection = static_cast<PageRecord>(0xFE);
inline constexpr PageRecord kPageBodySection = PageRecord::PageMarker;

inline constexpr PageRecord kPageTemplate[] = {
    PageRecord::PageDuration,
    PageRecord::PageType,
    PageRecord::DwellDuration,
    PageRecord::TabStops,
    PageRecord::LowerThird,
    kPageBodySection,
    kBoxSection,
    PageRecord::BackgroundName,
    PageRecord::BackgroundMode,
    PageRecord::ProjectName,
    PageRecord::None,
};
inline constexpr PageRecord kSettingsTemplate[] = {
    kPresetSection,
    kCurrentAttributeSection,
    PageRecord::Margins,
    PageRecord::TabStops,
    PageRecord::LowerThird,
    PageRecord::MarginsShown,
    PageRecord::TabsShown,
    PageRecord::PageDuration,
    PageRecord::DwellDuration,
    PageRecord::PagesDirectory,
    PageRecord::TypefacesDirectory,
    PageRecord::PictureDirectory,
    PageRecord::PageListName,
    PageRecord::TypefaceSlotName,
    PageRecord::BackgroundMode,
    PageRecord::BackgroundName,
    PageRecord::ColourItem,
    PageRecord::None,
};

// Reads one stream from the open file into the page and the settings;
// 0, or the file error code when a read failed (what was placed stays).
[[nodiscard]] int32_t ReadPageStream(EngineFile& file);
// Writes one stream; 0, or the file error code of the first failed write.
[[nodiscard]] int32_t WritePageStream(EngineFile& file, const PageRecord* writeTemplate);

// The current attributes (status entries 0..35 and the current colours),
// kept across an operation that changes them.
struct SavedAttributes {
  std::array<int16_t, 36> values{};
  std::array<ColourRecord, 12> colours{};
};
SavedAttributes SaveCurrentAttributes();
void RestoreCurrentAttributes(const SavedAttributes& saved);

// Picture directories of PictureDirectory records by sub-code 1..6, as status entries.
inline constexpr std::array<int32_t, 7> kPictureDirectoryEntry{0, 45, 44, 43, 46, 47, 42};

// Colour conversion of streams stored as luma and colour differences.
ColourRecord ColourFromLuma(uint8_t y, uint8_t v, uint8_t u, uint8_t opacity);

}  // namespace quillion
