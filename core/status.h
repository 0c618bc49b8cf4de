// The shell's status table as the engine sees it.
//
// The shell owns 67 entries that hold the current value of every character
// attribute and page setting. It hands the table to the engine at start-up;
// the engine reads the entries directly and, whenever it writes one, tells the
// shell through callback code 4 so that the control showing it is redrawn.
#pragma once

#include <cstdint>

namespace quillion {

inline constexpr int32_t kStatusEntryCount = 67;
inline constexpr int32_t kStatusTextSize = 256;  // bytes of a text entry's buffer

enum StatusKind : int16_t {
  STATUS_TEXT = 0,
  STATUS_NUMBER = 1,  // kept within minimum..maximum
  STATUS_CHOICE = 2,  // choice or flag, not bounded
};

struct StatusEntry {
  int16_t value = 0;
  int16_t size = 0;  // text entries: the maximum text length
  int16_t maximum = 0;
  int16_t minimum = 0;
  int16_t kind = STATUS_NUMBER;
  char* text = nullptr;  // text entries: a kStatusTextSize-byte buffer
  int16_t changed = 0;   // nonzero: the control showing it must be redrawn
};

// Entry numbers that more than one subsystem uses. Entries 0..35 are the
// current character attributes by attribute number.
enum StatusNumber : int32_t {
  ST_HEIGHT = 0,
  ST_TYPEFACE = 6,
  ST_FIRST_COLOUR = 24,
  ST_LAST_COLOUR = 35,
  ST_DURATION = 36,
  ST_DWELL = 37,
  ST_DISPLAY_TYPE = 38,
  ST_PAGE_NAME = 39,
  ST_PAGES_DIRECTORY = 40,
  ST_FIRST_DIRECTORY = 41,
  ST_LAST_DIRECTORY = 47,
  ST_BACKGROUND_FILE = 48,
  ST_BACKGROUND_OPTION = 49,
  ST_BACKGROUND_X = 50,
  ST_BACKGROUND_Y = 51,
  ST_PAGE_LIST_NAME = 52,
  ST_PROJECT_NAME = 53,
  ST_INSERT_MODE = 54,
  ST_LOWER_THIRD = 55,
  ST_FADED_IN = 56,
  ST_MARGINS_SHOWN = 57,
  ST_TABS_SHOWN = 58,
  ST_TYPEFACE_SLOT = 59,
  ST_AIR_PAUSE = 60,
  ST_PICTURE_SIZE_1 = 61,
  ST_PICTURE_SIZE_2 = 62,
  ST_PICTURE_NAME = 63,
  ST_HANDLES_SHOWN = 64,
  ST_BOX_SETTING = 65,
  ST_SELECTED_BOX = 66,
};

// Engine side. Entry numbers outside 0..66 are ignored (reads give 0 or "").
void SetStatus(int32_t entry, int32_t value);         // write, then callback 4
void SetStatusBounded(int32_t entry, int32_t value);  // write within min..max, then callback 4
void RefreshStatus(int32_t entry);                    // callback 4 only
int32_t StatusValue(int32_t entry);
const char* StatusText(int32_t entry);  // never null
// Copies text into a text entry (at most its size) and sends callback 4.
void SetStatusText(int32_t entry, const char* text);

}  // namespace quillion
