// The typeface-file commands of command group 10.
//
// The shell puts a file's path into the slot of the current typeface number
// (status entry 59) and then sends a load command; the slot is emptied and
// loaded again from that path with the command's extension.
#pragma once

#include <cstdint>

namespace quillion {

// SET_LOAD_TYPEFACE (".FAC") and SET_LOAD_TYPEFACE_FNT (".FNT", which then
// also asks the shell for the cue name, callback 6).
int32_t LoadTypefaceCommand(bool fntFile);
// SET_UNLOAD_TYPEFACE: empties the current slot, forgets its path and moves
// on to the next.
int32_t UnloadTypefaceCommand();
// SET_LOAD_TEXTURE: texture n = 1..4 into picture slot 9 + n.
int32_t LoadTextureCommand(int32_t n);

}  // namespace quillion
