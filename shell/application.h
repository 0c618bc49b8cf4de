// The application object: start-up in its order (settings file, command
// line, engine start, main window, timer, first page), idle processing
// between messages, and the end (the close query, the settings written, the
// engine shut down).
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "host/tick_pacer.h"
#include "shell/display_check.h"
#include "shell/qt_clipboard.h"
#include "shell/session.h"

namespace quillion {

class MainWindow;

class Application final : public QObject {
  Q_OBJECT

 public:
  // settingsPath: the program settings file (empty: the usual place).
  explicit Application(const std::string& settingsPath = {});
  ~Application() override;

  // words: the command line without the program name and the shell's own
  // options. False when the program must end at once.
  // prepareNewDirectory: a start directory that holds no project yet gets
  // the DEFAULT project with a converted typeface (the first start).
  // resume: false forgets a sequence that was running when the program last
  // ended instead of resuming it.
  bool Start(const std::vector<std::string>& words, bool prepareNewDirectory = false, bool resume = true);
  MainWindow* Window() const { return window_.get(); }
  Session& session() { return session_; }
  // Idle passes until the engine has nothing left to draw and every marked
  // status entry has been shown (at most limit passes).
  int32_t IdleUntilQuiet(int32_t limit = 1000);
  // Ends the program as closing the main window does; false when refused.
  bool Exit();
  // The screen the display check measures; unset, the main window's.
  std::function<ScreenMeasure()> measureScreen;
  // One event of the 33 ms timer: while a sequence runs, one on-air tick for
  // every period the clock says has passed since the last, each followed by
  // the sequencing poll.
  void Tick();
  // The monotonic clock the timer reads; tests drive it by hand.
  void SetClock(std::function<TickPacer::Clock::time_point()> clock) { clock_ = std::move(clock); }

 private:
  // The engine's platform services, reading the settings given.
  void InstallServices(IniFile& settings);
  void RequestIdle();
  void IdlePass();
  bool HasIdleWork();
  void ShowPicture();
  void WriteExitSettings();

  Session session_;
  QtClipboard clipboard_;
  std::unique_ptr<MainWindow> window_;
  QTimer tick_;
  QTimer idle_;
  TickPacer pacer_;
  std::function<TickPacer::Clock::time_point()> clock_ = [] { return TickPacer::Clock::now(); };
  bool exited_ = false;
};

}  // namespace quillion
