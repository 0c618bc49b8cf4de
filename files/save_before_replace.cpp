#include "files/save_before_replace.h"

#include "engine/commands.h"
#include "engine/entry.h"
#include "page/undo_buffer.h"

namespace quillion {

bool SavePageBeforeReplacing(AutoSavePages preference, bool (*ask)(void* context, const char* question),
                             void* context) {
  if (!PageIsModified()) return false;
  switch (preference) {
    case AutoSavePages::Always:
      break;
    case AutoSavePages::AskFirst:
      if (ask == nullptr || !ask(context, kAutoSaveQuestion)) return false;
      break;
    case AutoSavePages::Never:
      return false;
  }
  Dispatch(PAGE_SAVE, 0, nullptr);
  return true;
}

}  // namespace quillion
