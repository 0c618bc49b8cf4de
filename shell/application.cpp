#include "shell/application.h"

#include <unistd.h>

#include <QApplication>
#include <climits>

#include "engine/entry.h"
#include "host/first_start.h"
#include "platform/platform.h"
#include "shell/auto_sequence.h"
#include "shell/clip_receiver_x11.h"
#include "shell/command_line.h"
#include "shell/editing_view.h"
#include "shell/main_window.h"
#include "shell/prompter.h"

namespace quillion {
namespace {

// Whole passes over the status table, five entries a pass.
constexpr int32_t kRefreshPasses = (kStatusEntryCount + 4) / 5;

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) ? buffer : ".";
}

}  // namespace

Application::Application(const std::string& settingsPath) {
  session_.settingsPath = ProgramSettingsPath(settingsPath);
  UseProgramSettings(session_.settingsPath);
  session_.settings.Load(session_.settingsPath);
  InstallServices(session_.settings);
  session_.host.Install();
  InstallClipReceiverNotice();
  tick_.setTimerType(Qt::PreciseTimer);
  tick_.setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(TickPacer::kPeriod));
  connect(&tick_, &QTimer::timeout, this, &Application::Tick);
  idle_.setInterval(0);
  idle_.setSingleShot(true);
  connect(&idle_, &QTimer::timeout, this, &Application::IdlePass);
}

Application::~Application() {
  window_.reset();
  if (session_.engineStarted) UI_Command(SYS_SHUTDOWN, 0, nullptr);
  InstallCallback(nullptr, nullptr);
  InstallPlatform(PlatformServices{});
}

bool Application::Start(const std::vector<std::string>& words, bool prepareNewDirectory, bool resume) {
  session_.commandLineGiven = !words.empty();
  // The main window first, then its timer.
  window_ = std::make_unique<MainWindow>(session_);
  window_->onCommand = [this] { RequestIdle(); };
  window_->onCloseRequest = [this] { return Exit(); };
  session_.host.onCursorReport = [this](const CursorReport& r) { window_->ShowCursorReport(r); };
  session_.host.onRedrawEntry = [this](int32_t entry) { window_->RedrawStatusEntry(entry); };
  window_->showMaximized();
  tick_.start();
  if (!tick_.isActive()) {
    Prompts().Ask(MessageIcon::Error, "Error", "System Timer not available", Buttons::Ok);
  }

  // Directories, project and the resumed sequence.
  IniFile& s = session_.settings;
  session_.applicationDirectory = CurrentDirectory();
  s.Set("PROJECTS", "APPLICATION_DIRECTORY", session_.applicationDirectory);
  session_.temporaryDirectory = s.GetText("PROJECTS", "TEMPORARY_DIRECTORY", session_.applicationDirectory);
  session_.projectName = s.GetText("PROJECTS", "LAST_PROJECT", "DEFAULT");
  session_.autoSequencing = s.GetText("PROJECTS", "AUTO_SEQUENCING", "");
  if (!resume && !session_.autoSequencing.empty()) {
    // Not resumed now, nor at the next start.
    session_.autoSequencing.clear();
    s.Set("PROJECTS", "AUTO_SEQUENCING", "");
    (void)session_.SaveSettings();
  }

  StartChoice choice;
  choice.applicationDirectory = session_.applicationDirectory;
  choice.projectName = session_.projectName;
  ApplyCommandLine(words, choice);
  session_.applicationDirectory = choice.applicationDirectory;
  session_.projectName = choice.projectName;

  session_.autoPageSave = s.GetInt("PREFERENCES", "AUTO_PAGE_SAVE", kNeverSave);
  if (session_.autoPageSave < kAlwaysSave || session_.autoPageSave > kNeverSave) session_.autoPageSave = kNeverSave;
  // The display check, before anything is prepared on disk: answered No,
  // the program ends here.
  const DisplayCheck display =
      CheckDisplay(measureScreen ? measureScreen() : MeasureScreen(window_->screen()), session_.settings);
  if (!ConfirmDisplay(display)) return false;
  if (::chdir(session_.applicationDirectory.c_str()) != 0) {
    Prompts().Ask(MessageIcon::Error, "Error",
                  QString::fromStdString("Cannot enter the directory\n" + session_.applicationDirectory), Buttons::Ok);
    return false;
  }
  FirstStart firstStart;
  if (prepareNewDirectory) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    firstStart = PrepareFirstStart(session_.applicationDirectory, FindTrueTypeFont(DefaultFontFolders()));
    QApplication::restoreOverrideCursor();
    if (firstStart.needed) session_.projectName = "DEFAULT";
  }
  s.Set("PROJECTS", "LAST_PROJECT", session_.projectName);
  // A new directory has no project to load at start: it is made once the
  // engine runs.
  session_.host.SetStatusText(ST_PROJECT_NAME, firstStart.needed ? std::string() : session_.projectName);

  // The engine sets up its picture from the settings it starts with; the
  // operator's own stay as they are.
  IniFile startSettings = s;
  TakeCheckedRaster(startSettings, display);
  InstallServices(startSettings);
  const int16_t started =
      SignedResult(UI_Command(SYS_START, 0, session_.host.StartupRecord(session_.applicationDirectory)));
  InstallServices(s);
  if (started < 0) return false;
  session_.engineStarted = true;
  CompleteFirstStart(session_.applicationDirectory, firstStart);
  if (!firstStart.message.empty()) {
    Prompts().Ask(MessageIcon::Error, "Quillion", QString::fromStdString(firstStart.message), Buttons::Ok);
  }

  if (!choice.pagePath.empty()) {
    // A page path too long for the engine is refused; the program runs on without it.
    if (!session_.RefusePath(choice.pagePath)) {
      session_.host.SetStatusText(ST_PAGE_NAME, choice.pageName);
      QApplication::setOverrideCursor(Qt::WaitCursor);
      session_.SendPath(PAGE_OPEN, 0, choice.pagePath);
      QApplication::restoreOverrideCursor();
      session_.lastPagePath = choice.pagePath;
    }
  } else if (choice.projectNamed) {
    session_.Send(EDIT_NEW_PAGE);
  }
  window_->UpdateTitle();
  window_->UpdateEnabling();
  window_->RefreshProjectManager();
  // A sequence that was running when the program ended resumes at once:
  // Auto Sequence is posted, to run once start-up is over.
  if (!session_.autoSequencing.empty()) {
    QMetaObject::invokeMethod(
        window_.get(), [window = window_.get()] { window->RunCommand(ID_AUTO_SEQUENCE); }, Qt::QueuedConnection);
  }
  RequestIdle();
  return true;
}

void Application::InstallServices(IniFile& settings) {
  InstallPlatform(PlatformServices{&SystemBlockAllocator(), &settings, &clipboard_});
}

bool Application::HasIdleWork() {
  // On air the sequencing poll runs on every idle pass.
  if (session_.host.AutoSequenceRunning()) return true;
  if (!CursorShown() || EngineHasIdleWork()) return true;
  for (const StatusEntry& e : session_.host.tables().status) {
    if (e.changed != 0) return true;
  }
  return false;
}

void Application::RequestIdle() {
  if (!idle_.isActive()) idle_.start();
}

// One pass per turn of the event loop, so input is never kept waiting.
// Nothing is sent while an export is being written: its notice is painted
// from inside the engine's command.
void Application::IdlePass() {
  if (!session_.engineStarted || session_.host.ExportRunning()) return;
  ShellIdle(session_.host);
  ShowPicture();
  if (HasIdleWork()) idle_.start();
}

// The idle renderer goes on copying scanlines to the display picture after
// the command that caused them: the view takes them after every pass.
void Application::ShowPicture() {
  if (window_) window_->RefreshPicture();
  if (window_ && window_->Sequence()) window_->Sequence()->Refresh();
}

int32_t Application::IdleUntilQuiet(int32_t limit) {
  if (!session_.engineStarted) return 0;
  int32_t passes = 0;
  do {
    ShellIdle(session_.host);
    ++passes;
  } while (HasIdleWork() && passes < limit);
  for (int32_t i = 0; i < kRefreshPasses; ++i) ShellIdle(session_.host);
  ShowPicture();
  return passes;
}

void Application::Tick() {
  const int32_t due = pacer_.TicksDue(clock_());
  if (!session_.engineStarted || session_.host.ExportRunning()) return;
  if (session_.host.AutoSequenceRunning()) {
    for (int32_t i = 0; i < due && session_.host.AutoSequenceRunning(); ++i) {
      (void)TickOnAir();
      Dispatch(AIR_POLL, 0, nullptr);
    }
  } else {
    Dispatch(SYS_IDLE, 0, nullptr);
  }
  ShowPicture();
  if (HasIdleWork()) RequestIdle();
}

bool Application::Exit() {
  if (exited_ || !window_) return true;
  if (!window_->QueryClose()) return false;
  exited_ = true;
  window_->WriteLayoutSettings();
  WriteExitSettings();
  return true;
}

void Application::WriteExitSettings() {
  IniFile& s = session_.settings;
  s.Set("PROJECTS", "LAST_PROJECT", session_.projectName);
  s.Set("PROJECTS", "TEMPORARY_DIRECTORY", session_.temporaryDirectory);
  s.Set("PROJECTS", "LAST_PAGE", session_.PageName());
  s.Set("PROJECTS", "LAST_PAGE_PATH", session_.lastPagePath);
  if (!session_.SaveSettings()) {
    Prompts().Ask(MessageIcon::Error, "File Access Error",
                  QString::fromStdString("The settings could not be written to\n" + session_.settingsPath),
                  Buttons::Ok);
  }
}

}  // namespace quillion
