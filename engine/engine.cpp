/*
 * Holds the one engine object and hands out references to its parts, so that lower layers reach
 * their state without knowing the whole. Resetting releases the allocated memories and then
 * rebuilds the object in place.
 */
#include "engine/engine.h"

#include <memory>

#include "compose/compose.h"
#include "platform/platform.h"

namespace quillion {

Engine g_engine;

// Each subsystem reaches its part of the one Engine through these.
EngineState& Shared() { return g_engine.state; }
StartupParams& StartupRecord() { return g_engine.params; }
CallbackTarget& InstalledCallback() { return g_engine.callback; }
BackgroundPollState& PollState() { return g_engine.poll; }
TypefaceMemory& Typefaces() { return g_engine.typefaceMemory; }
RenderState& RenderBuffers() { return g_engine.render; }
// This address outlasts a reset, because the engine is rebuilt in the same storage.
TextBuffer* const kPageText = &g_engine.text;
std::byte*& CellStore() { return g_engine.cellStore; }
KeyboardState& Keys() { return g_engine.keys; }
AttributeState& PageAttributes() { return g_engine.attributes; }
UndoBuffer& PageUndo() { return g_engine.undo; }
PositioningState& Positioning() { return g_engine.positioning; }
ComposeState& Composition() { return g_engine.compose; }
BackgroundState& Backgrounds() { return g_engine.background; }
FilesState& FileBuffers() { return g_engine.files; }
OnAirControl& AirControl() { return g_engine.air; }

void ResetEngine() {
  BlockAllocator& memory = *Platform().memory;
  // The memories go back first: the only pointers to them shown here lie in the object, and
  // rebuilding it sets them to null.
  if (g_engine.typefaceMemory.pool != nullptr) memory.Free(g_engine.typefaceMemory.pool);
  if (g_engine.cellStore != nullptr) memory.Free(g_engine.cellStore);
  g_engine.undo.Destroy(memory);
  DestroyBackgrounds(g_engine.background, memory);
  ReleaseDisplay();
  // Destroying and constructing in place puts each member back to its default, including the
  // started flag, so Dispatch again refuses everything but SYS_START.
  std::destroy_at(&g_engine);
  std::construct_at(&g_engine);
}

}  // namespace quillion
