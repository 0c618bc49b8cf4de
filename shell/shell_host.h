// The desktop shell's answers to the engine's callback: message boxes
// through the prompter, and the status bar and marked entries through the
// main window.
#pragma once

#include <functional>
#include <memory>

#include "host/host.h"

namespace quillion {

class ExportProgress;

class ShellHost final : public Host {
 public:
  ShellHost();
  ~ShellHost() override;
  std::function<void(int32_t)> onRedrawEntry;
  std::function<void(const CursorReport&)> onCursorReport;
  // The running sequence, while there is one.
  std::function<bool()> sequenceRunning;
  std::function<void(const MessageBox&, bool)> onAirMessage;
  std::function<void()> onSequenceNotice;
  std::function<void(int32_t)> onRedrawStyles;

  void ShowMessage(const MessageBox& box) override;
  bool AskQuestion(const MessageBox& box) override;
  void EndProcess() override;
  void RedrawStatusEntry(int32_t entry) override;
  void ShowCursorReport(const CursorReport& report) override;
  void RedrawStyleSamples(int32_t typeface) override;
  bool AutoSequenceRunning() override { return sequenceRunning && sequenceRunning(); }
  void ShowOnAirMessage(const MessageBox& box, bool stopped) override;
  void SequenceNotice() override;
  // The "Exporting Graphic" notice stands from the start of a long export
  // to its end.
  void ShowExportProgress(bool shown) override;
  // An export is being written: the engine's command has not returned yet,
  // and nothing else may be sent to it.
  bool ExportRunning() const { return progress_ != nullptr; }

  // A text entry of the status table, as the shell writes it (cut to the
  // entry's size) and marked changed.
  void SetStatusText(int32_t entry, const std::string& text);

 private:
  std::unique_ptr<ExportProgress> progress_;
};

}  // namespace quillion
