// Page lists (".PGL"): the pages of a project in the order they go on air.
//
// In memory a page list is the shell's sequence list, 256 names of 100 bytes.
// On disk it is one name per line, each followed by CR LF, and one 0x1A byte
// after the last line. The list ends at the first name that is empty (or
// starts with a control character) or reads " --END--"; that end marker is
// never written.
#pragma once

#include <cstdint>
#include <string>

namespace quillion {

inline constexpr const char* kPageListEndMarker = " --END--";

// SYS_LOAD_SEQUENCE_LIST: reads the file (null: the default page-list path)
// into the sequence list and answers the number of names read.
int32_t LoadSequenceList(const char* path);
// SET_SAVE_PAGE_LIST: writes the sequence list to the file (null: the
// default page-list path).
int32_t SavePageList(const char* path);

// The default page-list path, also left in the engine's path buffer when it
// fits (a longer one is refused when used): the pages directory, "\" when that
// is longer than 3 characters, the list's name up to its first character below
// '0', and ".PGL". Empty when the list has no name.
std::string DefaultPageListPath();

}  // namespace quillion
