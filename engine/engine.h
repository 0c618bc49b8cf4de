// The engine's state, all in one place: the top of the engine's layers.
//
// The engine is plain functions over this one object: each subsystem keeps
// its state in a struct of its own here, and the large memories behind them
// are allocated once, in SYS_START. Nothing else in the engine holds state.
// The subsystems sit below this header and never include it; each reaches
// its own part through the accessor its header declares, defined in
// engine.cpp (core/state.h lists the layers).
#pragma once

#include <cstddef>
#include <cstdint>

#include "compose/compose_state.h"
#include "core/background_poll.h"
#include "core/callback.h"
#include "core/state.h"
#include "engine/entry.h"
#include "files/files_state.h"
#include "onair/on_air_state.h"
#include "page/attributes.h"
#include "page/cursor.h"
#include "page/positioning.h"
#include "page/text_buffer.h"
#include "page/undo_buffer.h"
#include "render/background_picture.h"
#include "render/render_state.h"
#include "typeface/typeface_memory.h"

namespace quillion {

inline constexpr size_t kCellStoreSize = kCellStoreBytes;  // 2048 blocks of 32 cells of 116 bytes

struct Engine {
  bool shutDown = false;
  bool cursorShown = false;  // ShellIdle asked for the overlay; the entry point removes it
  StartupParams params;
  EngineState state;
  TypefaceMemory typefaceMemory;
  RenderState render;          // the rasteriser's work buffers
  ComposeState compose;        // frame buffer, row scheduler, display picture
  BackgroundState background;  // the page's background picture and the scratch loads read into
  std::byte* cellStore = nullptr;
  TextBuffer text;            // the page's rows and cells, over the cell store
  KeyboardState keys;         // saved anchor and the cursor overlay
  AttributeState attributes;  // colour palette, preset styles, mouse scaling
  UndoBuffer undo;
  PositioningState positioning;  // lower-third mode
  FilesState files;              // page stream buffers
  BackgroundPollState poll;
  OnAirControl air;
  CallbackTarget callback;
};

extern Engine g_engine;

}  // namespace quillion
