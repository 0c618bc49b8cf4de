#include "engine/engine.h"

#include <cstring>
#include <memory>

#include "render/compose.h"
#include "platform/platform.h"

namespace quillion {

Engine g_engine;

void ResetCurrentColours(EngineState& state) {
  state.currentColours.fill(kOpaqueBlack);
  state.currentColours[0] = kOpaqueWhite;  // character face, top
  state.currentColours[1] = kOpaqueWhite;  // character face, bottom
}

void KeepInPathBuffer(EngineState& state, std::string_view path) {
  const size_t kept = path.size() <= kLongestPath ? path.size() : 0;
  std::memcpy(state.pathBuffer.data(), path.data(), kept);
  state.pathBuffer[kept] = '\0';
}

void ResetEngine() {
  BlockAllocator& memory = *Platform().memory;
  if (g_engine.typefaceMemory.pool != nullptr) memory.Free(g_engine.typefaceMemory.pool);
  if (g_engine.cellStore != nullptr) memory.Free(g_engine.cellStore);
  g_engine.undo.Destroy(memory);
  ReleaseDisplay();
  std::destroy_at(&g_engine);
  std::construct_at(&g_engine);
}

}  // namespace quillion
