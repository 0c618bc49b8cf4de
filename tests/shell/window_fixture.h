// The running application for window tests: a fresh directory to start in,
// the engine reset, the recording command sink and the scripted prompter,
// and the operator's ways into the window (menu items, typing, keys).
// A test class derives from it and calls SetUpWindow and TearDownWindow
// from its init and cleanup slots.
#pragma once

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "shell/application.h"
#include "shell/editing_view.h"
#include "shell/main_window.h"
#include "shell_fixture.h"

namespace quillion::testing {

class WindowTest : public QObject {
 protected:
  QTemporaryDir dir_;
  std::unique_ptr<Application> app_;
  RecordingCommands commands_;
  ScriptedPrompts prompts_;
  std::string previousDirectory_;

  MainWindow& Window() { return *app_->Window(); }
  EditingView& View() { return *Window().View(); }
  QString SettingsPath() const { return dir_.filePath("QUILLION.INI"); }
  static const EngineState& State() { return ReadEngineState(); }

  void SetUpWindow() {
    char buffer[4096];
    previousDirectory_ = ::getcwd(buffer, sizeof buffer) ? buffer : "/";
    QVERIFY(dir_.isValid());
    QVERIFY(::chdir(dir_.path().toLocal8Bit().constData()) == 0);
    ResetEngine();
    InstallPrompter(&prompts_);
    commands_.sent.clear();
    prompts_ = ScriptedPrompts{};
  }
  void TearDownWindow() {
    app_.reset();
    ResetEngine();
    InstallPrompter(nullptr);
    QVERIFY(::chdir(previousDirectory_.c_str()) == 0);
    QDir(dir_.path()).removeRecursively();
    QDir().mkpath(dir_.path());
  }

  void Start(const std::vector<std::string>& words = {}, bool prepareNewDirectory = false) {
    app_ = std::make_unique<Application>(SettingsPath().toStdString());
    app_->session().commands = &commands_;
    QVERIFY(app_->Start(words, prepareNewDirectory));
    QVERIFY(QTest::qWaitForWindowExposed(&Window()));
    View().setFocus();
    app_->IdleUntilQuiet();
  }
  void Trigger(int32_t id) {
    QAction* action = Window().Action(id);
    QVERIFY(action != nullptr);
    action->trigger();
    app_->IdleUntilQuiet();
  }
  void Type(const QString& text) {
    QTest::keyClicks(&View(), text);
    app_->IdleUntilQuiet();
  }
  // QTest presses and releases a modifier around the key, as an operator
  // pressing Shift+key does.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&View(), key, modifiers);
    app_->IdleUntilQuiet();
  }
  // Keys pressed while Shift is held down once.
  void ShiftKeys(std::initializer_list<Qt::Key> keys) {
    const auto send = [this](QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers) {
      QKeyEvent event(type, key, modifiers);
      QApplication::sendEvent(&View(), &event);
    };
    send(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    for (Qt::Key key : keys) {
      send(QEvent::KeyPress, key, Qt::ShiftModifier);
      send(QEvent::KeyRelease, key, Qt::ShiftModifier);
      app_->IdleUntilQuiet();
    }
    send(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    app_->IdleUntilQuiet();
  }
};

}  // namespace quillion::testing
