// The command groups the file subsystem answers, in the same form as the
// page model's (page/command_groups.h).
#pragma once

#include <cstdint>

namespace quillion {

int32_t PageCommand(int32_t code, int32_t value, void* data);  // group 3: page properties and page files
int32_t SettingsCommand(int32_t code, int32_t value,
                        void* data);  // group 10: project, settings, typeface files, margins

}  // namespace quillion
