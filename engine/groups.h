// The handlers of the command groups, one per group, for the dispatch table.
// Each takes the unchanged (code, value, data) and switches on the low byte;
// a low byte the group does not define answers 0 and changes nothing.
#pragma once

#include <cstdint>

#include "files/command_groups.h"
#include "images/picture_commands.h"
#include "onair/on_air_state.h"
#include "page/command_groups.h"

namespace quillion {

int32_t SystemCommand(int32_t code, int32_t value, void* data);      // group 0
int32_t TextEffectCommand(int32_t code, int32_t value, void* data);  // group 6

}  // namespace quillion
