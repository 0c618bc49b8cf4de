/*
 * Passes the engine's callbacks on to the prompter or to the handlers set in the public on...
 * members. It also owns the export notice, whose existence is what ExportRunning() reports, and
 * writes texts into the status table.
 */
#include "shell/shell_host.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "shell/export_progress.h"
#include "shell/prompter.h"

namespace quillion {

// Defined here, where ExportProgress is a complete type, as the unique_ptr to it needs.
ShellHost::ShellHost() = default;
ShellHost::~ShellHost() = default;

void ShellHost::ShowMessage(const MessageBox& box) {
  Prompts().Ask(box.icon, QString::fromLatin1(box.title.c_str()), QString::fromLatin1(box.text.c_str()), Buttons::Ok);
}

bool ShellHost::AskQuestion(const MessageBox& box) {
  return Prompts().Ask(box.icon, QString::fromLatin1(box.title.c_str()), QString::fromLatin1(box.text.c_str()),
                       Buttons::YesNo) == Answer::Yes;
}

// The fatal box has been shown: nothing of the engine can be trusted any more.
void ShellHost::EndProcess() { std::_Exit(1); }

void ShellHost::RedrawStatusEntry(int32_t entry) {
  // Calling an empty std::function throws, so each handler is tested first; an unset one drops the
  // notice.
  if (onRedrawEntry) onRedrawEntry(entry);
}

void ShellHost::ShowCursorReport(const CursorReport& report) {
  if (onCursorReport) onCursorReport(report);
}

void ShellHost::RedrawStyleSamples(int32_t typeface) {
  if (onRedrawStyles) onRedrawStyles(typeface);
}

void ShellHost::ShowOnAirMessage(const MessageBox& box, bool stopped) {
  if (onAirMessage) onAirMessage(box, stopped);
}

void ShellHost::SequenceNotice() {
  if (onSequenceNotice) onSequenceNotice();
}

void ShellHost::ShowExportProgress(bool shown) {
  if (!shown) {
    // Destroying the notice also makes ExportRunning() false.
    progress_.reset();
    return;
  }
  // A repeated call keeps the notice that already stands.
  if (progress_) return;
  progress_ = std::make_unique<ExportProgress>();
  progress_->ShowNow();
}

void ShellHost::SetStatusText(int32_t entry, const std::string& text) {
  if (entry < 0 || entry >= kStatusEntryCount) return;
  StatusEntry& e = tables().status[static_cast<size_t>(entry)];
  if (e.text == nullptr) return;
  // The upper bound keeps the closing NUL at index kStatusTextSize - 1 or below; a negative size
  // counts as 0 and leaves an empty text.
  const size_t limit = static_cast<size_t>(std::clamp<int32_t>(e.size, 0, kStatusTextSize - 1));
  const size_t length = std::min(text.size(), limit);
  std::memcpy(e.text, text.data(), length);
  e.text[length] = '\0';
  e.changed = -1;
}

}  // namespace quillion
