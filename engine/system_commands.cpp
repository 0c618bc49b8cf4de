// Command group 0: start-up, shutdown, idle work and the page-wide requests.
#include <cstring>

#include "engine/commands.h"
#include "engine/engine.h"
#include "engine/groups.h"
#include "engine/startup.h"
#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

// SYS_IDLE: a bounded amount of background work per call, in a fixed order:
// typeface-memory compaction, row rendering, clearing of released frame
// buffer lines, and the copy of changed scanlines to the display. Only the
// compaction step is built into this engine yet.
int32_t Idle() {
  CompactMemory(g_engine.typefaceMemory, CompactMode::Step);
  return 0;
}

struct PickColourRecord {
  int32_t x;
  int32_t y;
  uint8_t colour[4];  // red, green, blue, key
};

// SYS_PICK_COLOR: the composed pixel under (x, y). Outside the frame buffer's
// 1024 x 1024 the answer is all zero; inside, it is the frame buffer's pixel,
// and until page composition is built every pixel of the page is still zero.
int32_t PickColour(void* data) {
  if (data == nullptr) return 0;
  PickColourRecord record;
  std::memcpy(&record, data, sizeof record);
  std::memset(record.colour, 0, sizeof record.colour);
  std::memcpy(data, &record, sizeof record);
  return 0;
}

}  // namespace

int32_t SystemCommand(int32_t code, int32_t, void* data) {
  switch (code) {
    case SYS_IDLE:
      return g_engine.state.engineStarted ? Idle() : 0;
    case SYS_START:
      return EngineStart(static_cast<const StartupParams*>(data));
    case SYS_SHOW_CURSOR:
      g_engine.overlayDrawn = true;
      return 0;
    case SYS_HIDE_CURSOR:
      g_engine.overlayDrawn = false;
      return 0;
    case SYS_SHUTDOWN:
      EngineShutdown();
      return 0;
    case SYS_PICK_COLOR:
      return PickColour(data);
    case SYS_LOAD_SEQUENCE_LIST:
    case SYS_CLICK:
    case SYS_DRAG:
    case SYS_REDRAW:
    case SYS_LAYER_FIRST_ROW:
    case SYS_CURSOR_EXTENT:
      // Their subsystems are not built into this engine yet.
      return 0;
    default:
      return 0;
  }
}

}  // namespace quillion
