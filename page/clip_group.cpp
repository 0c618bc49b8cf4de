// Command group 7: undo, and the clipboard's commands.
#include "core/commands.h"
#include "page/clipboard.h"
#include "page/command_groups.h"
#include "page/undo_buffer.h"

namespace quillion {

bool UndoHasSteps() { return PageUndo().HasSteps(); }
bool PageIsModified() { return PageUndo().IsModified(); }
void EndUndoCoalescing() { PageUndo().EndCoalescing(); }

// The clipboard codes answer with their function's own result, so a copy that fails reaches the
// caller as -1. Undo answers 0 whether or not there was a step to take back.
int32_t UndoClipCommand(int32_t code, int32_t, void*) {
  switch (code) {
    case CLIP_UNDO: PageUndo().Undo(); break;
    case CLIP_COPY: return ClipCopy();
    case CLIP_PASTE: return ClipPaste();
    case CLIP_CAN_PASTE: return ClipCanPaste();
    default: break;
  }
  return 0;
}

}  // namespace quillion
