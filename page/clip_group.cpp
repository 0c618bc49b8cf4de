// Command group 7: undo, and the clipboard's commands.
#include "engine/commands.h"
#include "engine/engine.h"
#include "engine/groups.h"
#include "page/clipboard.h"

namespace quillion {

bool UndoHasSteps() { return g_engine.undo.HasSteps(); }
bool PageIsModified() { return g_engine.undo.IsModified(); }
void EndUndoCoalescing() { g_engine.undo.EndCoalescing(); }

int32_t UndoClipCommand(int32_t code, int32_t, void*) {
  switch (code) {
    case CLIP_UNDO: g_engine.undo.Undo(); break;
    case CLIP_COPY: return ClipCopy();
    case CLIP_PASTE: return ClipPaste();
    case CLIP_CAN_PASTE: return ClipCanPaste();
    default: break;
  }
  return 0;
}

}  // namespace quillion
