// Start-up and shutdown of the engine.
//
// SYS_START runs once: it keeps the shell's tables, allocates the two large
// memories that live as long as the engine (the typeface pool and the cell
// store), initialises every subsystem, sets up the display and the background
// picture, starts an empty page, loads the project settings and starts an
// empty page again so that their defaults apply. Nothing here is ever resized; SYS_SHUTDOWN frees it all at the end.
#include "engine/startup.h"

#include <algorithm>
#include <cstring>

#include "compose/compose.h"
#include "core/callback.h"
#include "engine/engine.h"
#include "files/project_settings.h"
#include "onair/transition_effects.h"
#include "page/attributes.h"
#include "page/new_page.h"
#include "page/page_links.h"
#include "page/text_buffer.h"
#include "page/typeface_link.h"
#include "platform/platform.h"
#include "render/background_picture.h"
#include "render/render_state.h"
#include "typeface/typeface_memory.h"

namespace quillion {

namespace {

bool AllocatePool(BlockAllocator& memory) {
  const IniFile& settings = *Platform().programSettings;
  TypefaceMemory& tm = g_engine.typefaceMemory;
  uint32_t size = TypefacePoolSize(settings.GetInt("PREFERENCES", "FONT_MEMORY_SIZE", 4));
  tm.pool = static_cast<std::byte*>(memory.Allocate(size));
  if (tm.pool == nullptr) {
    ShowError(kPoolRetryMessage);
    size = kFallbackPoolSize;
    tm.pool = static_cast<std::byte*>(memory.Allocate(size));
  }
  if (tm.pool == nullptr) {
    InitTypefaceMemory(tm, nullptr, 0);
    ShowError(kPoolFailedMessage);
    return false;
  }
  // All slots and the render cache start empty.
  InitTypefaceMemory(tm, tm.pool, size);
  return true;
}

// A start that cannot go on returns the two large memories.
void FreeStoreAndPool(BlockAllocator& memory) {
  memory.Free(g_engine.cellStore);
  g_engine.cellStore = nullptr;
  memory.Free(g_engine.typefaceMemory.pool);
  g_engine.typefaceMemory = {};
}

}  // namespace

int32_t EngineStart(const StartupParams* params) {
  if (g_engine.state.engineStarted || g_engine.shutDown) return -1;
  if (params == nullptr || params->statusTable == nullptr || params->sequenceList == nullptr ||
      params->cueName == nullptr || params->sequenceCount == nullptr) {
    return -1;
  }
  g_engine.params = *params;

  BlockAllocator& memory = *Platform().memory;
  if (!AllocatePool(memory)) return -1;
  g_engine.cellStore = static_cast<std::byte*>(memory.Allocate(kCellStoreSize));
  if (g_engine.cellStore == nullptr) {
    ShowError(kCellStoreFailedMessage);
    memory.Free(g_engine.typefaceMemory.pool);
    g_engine.typefaceMemory = {};
    return -1;
  }

  EngineState& s = g_engine.state;
  s.tabStops.fill(0);
  InitTextBuffer(g_engine.cellStore);
  ConnectTypefaceMemory();
  ResetCurrentColours(s);
  ResetPalette();
  LayoutRows(0, 0);
  FillPresets();
  if (!SetUpDisplay()) {
    FreeStoreAndPool(memory);
    return -1;
  }
  // The background picture and the scratch its loads read into take the
  // display picture's size.
  const FrameDescription frame = g_engine.compose.display.Describe();
  if (!CreateBackgrounds(g_engine.background, memory, frame.width, frame.height)) {
    ShowError(kBackgroundFailedMessage);
    ReleaseDisplay();
    FreeStoreAndPool(memory);
    return -1;
  }
  g_engine.compose.display.SetTransitionFactory(MakeTransitionEffect);
  InitRenderState(g_engine.render);
  if (!g_engine.undo.Create(memory)) ShowError(kUndoFailedMessage);
  NewPageReset();

  // The cue name starts as the first characters of the (still empty) path buffer.
  std::memcpy(g_engine.params.cueName, s.pathBuffer.data(), 9);
  const int32_t result = LoadProjectAtStart();
  NewPageReset();
  s.engineStarted = true;
  return result;
}

void EngineShutdown() {
  BlockAllocator& memory = *Platform().memory;
  ReleaseSlots(g_engine.typefaceMemory);
  if (g_engine.typefaceMemory.pool != nullptr) memory.Free(g_engine.typefaceMemory.pool);
  g_engine.typefaceMemory = {};
  if (g_engine.cellStore != nullptr) memory.Free(g_engine.cellStore);
  g_engine.cellStore = nullptr;
  g_engine.undo.Destroy(memory);
  DestroyBackgrounds(g_engine.background, memory);
  ReleaseDisplay();
  g_engine.state.engineStarted = false;
  g_engine.shutDown = true;
}

}  // namespace quillion
