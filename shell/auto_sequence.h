// Auto Sequence: a page list on air, one page after another, until the
// operator stops it.
//
// The command asks for the list (or, when a sequence was running as the
// program last ended, takes that one again without asking), keeps the page
// being edited safe, and opens the sequencing window. That window is modal,
// so the main window's menus wait while it runs; it lists the pages with the
// one on air selected, holds the "Stop Auto Sequence" button and a status
// line for the errors of the sequence, which must not stand as boxes in
// front of the output. The output windows are its children and so stay
// usable. Stopping leaves on air and puts everything back as it was: the
// page list name, the pages directory, the page that was open and its name.
// The settings file names the running list (AUTO_SEQUENCING) for exactly as
// long as the sequence runs, written at once, so that a program that ends
// during a sequence resumes it at the next start.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "core/char_cell.h"
#include "shell/output_window.h"
#include "shell/session.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace quillion {

// Settings of the on-air output, section PREFERENCES.
inline constexpr const char* kOutputScreenKey = "OUTPUT_SCREEN";
inline constexpr const char* kOutputScaleToFitKey = "OUTPUT_SCALE_TO_FIT";
inline constexpr const char* kKeyOutputScreenKey = "KEY_OUTPUT_SCREEN";

class AutoSequenceWindow final : public QDialog {
  Q_OBJECT

 public:
  explicit AutoSequenceWindow(QWidget* parent);
  QListWidget* List() const { return list_; }
  QLabel* StatusLine() const { return status_; }
  QPushButton* StopButton() const { return stop_; }
  void AddMessage(const QString& text);

 private:
  QListWidget* list_;
  QLabel* status_;
  QPushButton* stop_;
};

class AutoSequence final : public QObject {
  Q_OBJECT

 public:
  // autoSave: the automatic page save of the main window (true when saved).
  AutoSequence(Session& session, QWidget& mainWindow, std::function<bool()> autoSave);
  ~AutoSequence() override;

  // Steps 1 and 2 and the window; false when the operator cancelled the
  // choice of list (nothing has changed then).
  bool Start();
  // Leaves on air and ends the command, as the Stop button does.
  void Stop();
  // After each pass of the engine: the output's changed lines, the list's
  // selection.
  void Refresh();
  bool OnAir() const { return onAir_; }

  AutoSequenceWindow* Window() const { return window_; }
  FullScreenWindow* Output() const { return output_; }
  FullScreenWindow* KeyOutput() const { return key_; }

  // Told once the command has ended and the page is back.
  std::function<void()> onEnded;

 private:
  bool ChooseList();
  void KeepEditedPage();
  void Enter();
  void OpenOutputs();
  void LeaveAir();
  void Finish();
  void PutEditedPageBack();
  void WriteResumeKey(const std::string& list);
  void ShowMessage(const MessageBox& box, bool stopped);

  Session& session_;
  QWidget& mainWindow_;
  std::function<bool()> autoSave_;
  AutoSequenceWindow* window_ = nullptr;
  FullScreenWindow* output_ = nullptr;
  FullScreenWindow* key_ = nullptr;
  bool onAir_ = false;
  bool finished_ = false;
  bool mainWasMaximized_ = false;
  // What the sequence changes and gives back.
  std::string listName_;
  std::string pagesDirectory_;
  std::string pageName_;
  std::string pagePath_;
  std::string keptCopy_;  // the edited page's unsaved state, while on air
  // The current character attributes: every page read on air sets them.
  std::array<int16_t, kAttributeCount> attributes_{};
  int32_t onAirIndex_ = 0;  // the list's entry on air
  // The list's entry and the take count at the engine's last notice.
  int32_t noticedIndex_ = 0;
  uint32_t noticedTakes_ = 0;
};

}  // namespace quillion
