// The desktop shell's answers to the engine's callback: message boxes
// through the prompter, and the status bar and marked entries through the
// main window.
#pragma once

#include <functional>

#include "host/host.h"

namespace quillion {

class ShellHost final : public Host {
 public:
  std::function<void(int32_t)> onRedrawEntry;
  std::function<void(const CursorReport&)> onCursorReport;

  void ShowMessage(const MessageBox& box) override;
  bool AskQuestion(const MessageBox& box) override;
  void EndProcess() override;
  void RedrawStatusEntry(int32_t entry) override;
  void ShowCursorReport(const CursorReport& report) override;

  // A text entry of the status table, as the shell writes it (cut to the
  // entry's size) and marked changed.
  void SetStatusText(int32_t entry, const std::string& text);
};

}  // namespace quillion
