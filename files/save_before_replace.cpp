/*
 * Decides from the page's state, the preference and possibly an answer whether to send the page
 * save command.
 */
#include "files/save_before_replace.h"

#include "core/commands.h"
#include "files/command_groups.h"
#include "page/undo_buffer.h"

namespace quillion {

bool SavePageBeforeReplacing(AutoSavePages preference, bool (*ask)(void* context, const char* question),
                             void* context) {
  if (!PageIsModified()) return false;
  switch (preference) {
    case AutoSavePages::Always: break;
    case AutoSavePages::AskFirst:
      // Without an ask function the answer counts as no, and the page is not saved.
      if (ask == nullptr || !ask(context, kAutoSaveQuestion)) return false;
      break;
    case AutoSavePages::Never: return false;
  }
  PageCommand(PAGE_SAVE, 0, nullptr);
  return true;
}

}  // namespace quillion
