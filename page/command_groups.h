// The command groups the page model answers. Each takes the unchanged
// (code, value, data) and switches on the low byte; a low byte the group does
// not define answers 0 and changes nothing.
#pragma once

#include <cstdint>

namespace quillion {

int32_t KeyCommand(int32_t code, int32_t value, void* data);        // group 1: keyboard and cursor
int32_t EditCommand(int32_t code, int32_t value, void* data);       // group 2: text editing
int32_t AttributeCommand(int32_t code, int32_t value, void* data);  // group 4: attributes and preset styles
int32_t PositionCommand(int32_t code, int32_t value, void* data);   // group 5: positioning and justification
int32_t UndoClipCommand(int32_t code, int32_t value, void* data);   // group 7: undo and clipboard

}  // namespace quillion
