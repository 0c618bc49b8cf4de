// The handlers of the command groups. Each takes the unchanged (code, value,
// data) and switches on the low byte; a low byte the group does not define
// answers 0 and changes nothing.
#pragma once

#include <cstdint>

namespace quillion {

int32_t SystemCommand(int32_t code, int32_t value, void* data);      // group 0
int32_t KeyCommand(int32_t code, int32_t value, void* data);         // group 1
int32_t EditCommand(int32_t code, int32_t value, void* data);        // group 2
int32_t PageCommand(int32_t code, int32_t value, void* data);        // group 3
int32_t AttributeCommand(int32_t code, int32_t value, void* data);   // group 4
int32_t PositionCommand(int32_t code, int32_t value, void* data);    // group 5
int32_t TextEffectCommand(int32_t code, int32_t value, void* data);  // group 6
int32_t UndoClipCommand(int32_t code, int32_t value, void* data);    // group 7
int32_t SettingsCommand(int32_t code, int32_t value, void* data);    // group 10

}  // namespace quillion
