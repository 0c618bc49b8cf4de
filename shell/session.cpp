/*
 * Checks and sends the shell's path commands, and works out from the undo history's revision
 * whether the page needs saving.
 */
#include "shell/session.h"

#include <cerrno>
#include <vector>

#include "engine/entry.h"
#include "page/undo_buffer.h"

#include "platform/platform.h"

namespace quillion {

bool Session::RefusePath(const std::string& path) {
  // A path of exactly kLongestPath bytes still passes.
  if (path.size() <= kLongestPath) return false;
  if (const std::optional<MessageBox> box = MessageForCallback(CB_FILE_ERROR, ENAMETOOLONG, path.c_str())) {
    host.ShowMessage(*box);
  }
  return true;
}

int32_t Session::SendPath(FunctionCode code, int32_t value, const std::string& path) {
  if (RefusePath(path)) return -1;
  // Command() takes a mutable pointer, so the path goes as a NUL-terminated copy that lives until
  // Send() returns.
  std::vector<char> buffer(path.begin(), path.end());
  buffer.push_back('\0');
  return Send(code, value, buffer.data());
}

// While savedPageRevision is empty it equals no revision, so a modified page that was never saved
// counts as unsaved.
bool Session::PageHasUnsavedChanges() const { return PageIsModified() && savedPageRevision != PageRevision(); }

void Session::NotePageSaved() { savedPageRevision = PageRevision(); }

std::string Session::PageDirectory() const {
  const std::string pages = host.StatusTextAt(ST_PAGES_DIRECTORY);
  return pages.empty() ? applicationDirectory : pages;
}

bool Session::SaveSettings() const { return EnsureParentDirectory(settingsPath) && settings.Save(settingsPath); }

}  // namespace quillion
