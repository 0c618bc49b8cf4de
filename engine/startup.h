#pragma once

#include <cstdint>

#include "core/state.h"

namespace quillion {

// SYS_START: -1 on failure, 0 when the project settings were loaded, 1 when not.
int32_t EngineStart(const StartupParams* params);
// SYS_SHUTDOWN.
void EngineShutdown();

// The texts of start-up's messages.
inline constexpr const char* kPoolRetryMessage =
    "Unable to Allocated font memory\nWill attemp to allocate smaller amount";
inline constexpr const char* kPoolFailedMessage = "Can not Allocated font memory\n";
inline constexpr const char* kCellStoreFailedMessage = "FatalError\n\nUnable to allocate memory\nfor the Text Buffer";
inline constexpr const char* kBackgroundFailedMessage =
    "FatalError\n\nUnable to allocate memory\nfor the Background Image";
inline constexpr const char* kUndoFailedMessage = "Error\nUnable to allocate memory\nfor the Undo Buffer";

}  // namespace quillion
