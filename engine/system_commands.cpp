// Command group 0: start-up, shutdown, idle work and the page-wide requests.
#include <cstring>

#include "compose/compose.h"
#include "core/commands.h"
#include "engine/engine.h"
#include "engine/groups.h"
#include "engine/startup.h"
#include "files/page_list.h"
#include "page/cursor.h"
#include "page/cursor_overlay.h"
#include "page/page_links.h"
#include "page/text_buffer.h"
#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

// SYS_IDLE: a bounded amount of background work per call, in a fixed order:
// typeface-memory compaction, row rendering, clearing of released frame
// buffer lines, and the copy of changed scanlines to the display.
int32_t Idle() {
  CompactMemory(g_engine.typefaceMemory, CompactMode::Step);
  ComposeIdleStep();
  return 0;
}

struct PickColourRecord {
  int32_t x;
  int32_t y;
  uint8_t colour[4];  // red, green, blue, key
};

// SYS_PICK_COLOR: the composed pixel under (x, y) as red, green, blue and
// key; all zero outside the frame buffer's 1024 x 1024.
int32_t PickColour(void* data) {
  if (data == nullptr) return 0;
  PickColourRecord record;
  std::memcpy(&record, data, sizeof record);
  const PickedPixel p = PixelAt(g_engine.compose.frame, record.x, record.y);
  record.colour[0] = p.red;
  record.colour[1] = p.green;
  record.colour[2] = p.blue;
  record.colour[3] = p.key;
  std::memcpy(data, &record, sizeof record);
  return 0;
}

}  // namespace

int32_t SystemCommand(int32_t code, int32_t value, void* data) {
  switch (code) {
    case SYS_IDLE: return g_engine.state.engineStarted ? Idle() : 0;
    case SYS_START: return EngineStart(static_cast<const StartupParams*>(data));
    case SYS_SHOW_CURSOR: return ShowCursorCommand();
    case SYS_HIDE_CURSOR: return HideCursorCommand();
    case SYS_SHUTDOWN: EngineShutdown(); return 0;
    case SYS_PICK_COLOR: return PickColour(data);
    case SYS_CLICK: return ClickCommand(data);
    case SYS_DRAG: return DragCommand(value, data);
    case SYS_REDRAW: RedrawEverything(); return 0;
    case SYS_LAYER_FIRST_ROW: return LayerFirstRow(value);
    case SYS_CURSOR_EXTENT: return CursorExtentCommand(data);
    case SYS_LOAD_SEQUENCE_LIST: return LoadSequenceList(static_cast<const char*>(data));
    default: return 0;
  }
}

}  // namespace quillion
