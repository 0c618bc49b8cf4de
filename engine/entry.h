// The command entry point.
//
// The shell drives the engine through UI_Command only. Before every command
// the entry point removes the cursor overlay if ShellIdle drew it, so every
// command sees the page without it; the next idle pass draws it again.
// Dispatch is the same routing without that step and without masking the
// result; the engine and the shell's bridges use it for the second and third
// commands of one user action.
#pragma once

#include <cstdint>

#include "engine/commands.h"
#include "engine/state.h"

namespace quillion {

// The 16-bit result; callers that expect a signed result sign-extend it.
uint16_t UI_Command(FunctionCode code, int32_t value, void* data);
int32_t Dispatch(FunctionCode code, int32_t value, void* data);

inline int16_t SignedResult(uint16_t result) { return static_cast<int16_t>(result); }

// Set by ShellIdle once it has asked for the cursor overlay.
bool CursorShown();
void MarkCursorShown();
// Whether the cursor and selection overlay is on the picture now.
bool CursorOverlayDrawn();

// Read-only view of the engine state for the hosts' status bar and tests.
const EngineState& ReadEngineState();
bool EngineStarted();
// The shell puts the selection ends in reading order when Shift or the mouse
// button is released, so that the cursor end starts the selection.
void PutSelectionInReadingOrder();
// True while idle passes still have drawing to do.
bool EngineHasIdleWork();

}  // namespace quillion
