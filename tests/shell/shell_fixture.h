// What the window tests share: a command sink that records every command
// the shell sends before the engine runs it, a prompter that answers
// message boxes and file dialogs from a script, and a base for tests that
// run the whole application in a directory of their own.
#pragma once

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/entry.h"
#include "host/input_bridges.h"
#include "page/text_buffer.h"
#include "shell/application.h"
#include "shell/editing_view.h"
#include "shell/main_window.h"
#include "shell/prompter.h"
#include "shell/tab_controls.h"

namespace quillion::testing {

// Ticks for the repeat buttons only when the test says so.
class HandTicks final : public TickSource {
 public:
  void Start(std::function<void()> onTick) override { onTick_ = std::move(onTick); }
  void Stop() override { onTick_ = nullptr; }
  bool running() const { return onTick_ != nullptr; }
  void Tick() {
    if (onTick_) onTick_();
  }

 private:
  std::function<void()> onTick_;
};

struct Sent {
  FunctionCode code;
  int32_t value;
  int32_t point[2];
  std::string text;
  ColourRecord colour{};       // the record of a colour or palette command
  std::vector<int32_t> stops;  // the tab stops SET_PUT_TABS sends
  int32_t masks[2] = {0, 0};   // the attribute and colour masks ATTR_APPLY applies
  bool inner = false;          // sent through the inner dispatch (the apply scope)
};

// Records every command the window sends, then lets the engine run it, or
// answers it from the script without running it.
class RecordingCommands final : public CommandSink {
 public:
  std::vector<Sent> sent;
  std::map<FunctionCode, int32_t> answers;
  // Also records what goes through the inner dispatch, in its place.
  bool recordInner = false;
  int32_t Command(FunctionCode code, int32_t value, void* data) override {
    Sent s{code, value, {0, 0}, {}, {}, {}};
    if (data != nullptr && code == ATTR_APPLY) {
      std::memcpy(s.masks, data, sizeof s.masks);
    } else if (data != nullptr && (code == SYS_CLICK || code == SYS_DRAG || code == KEY_LAYER_AT)) {
      std::memcpy(s.point, data, sizeof s.point);
    } else if (data != nullptr && (code == ATTR_SET_COLOUR || code == ATTR_SET_PALETTE_ENTRY)) {
      std::memcpy(&s.colour, data, sizeof s.colour);
    } else if (data != nullptr && code == SET_PUT_TABS && value > 0) {
      const auto* stops = static_cast<const int32_t*>(data);
      s.stops.assign(stops, stops + value);
    } else if (data != nullptr && code == SET_GET_TABS) {
      // The caller's buffer of stops, not a text.
    } else if (data != nullptr && ((code >> 8) == 3 || (code >> 8) == 9 || (code >> 8) == 0xA)) {
      s.text = static_cast<const char*>(data);
    }
    sent.push_back(s);
    if (const auto scripted = answers.find(code); scripted != answers.end()) return scripted->second;
    return CommandSink::Command(code, value, data);
  }
  int32_t InnerCommand(FunctionCode code, int32_t value, void* data) override {
    if (recordInner) {
      Sent s{code, value, {0, 0}, {}, {}, {}};
      s.inner = true;
      sent.push_back(s);
    }
    return CommandSink::InnerCommand(code, value, data);
  }
  std::vector<FunctionCode> Codes() const {
    std::vector<FunctionCode> codes;
    for (const Sent& s : sent) {
      if (s.code != SYS_IDLE) codes.push_back(s.code);
    }
    return codes;
  }
};

// Answers boxes from a queue (then No or Cancel) and file dialogs with a set
// name, noting how each open dialog was asked for.
class ScriptedPrompts final : public Prompter {
 public:
  struct Box {
    QString title;
    QString text;
    MessageIcon icon;
    bool warning = false;  // shown with the warning icon
  };
  std::vector<Box> boxes;
  std::deque<Answer> answers;
  QString fileName;
  struct Dialog {
    QString title;
    QString directory;
    QStringList filters;
  };
  std::vector<Dialog> opened;
  Answer Ask(MessageIcon icon, const QString& title, const QString& text, Buttons buttons) override {
    boxes.push_back({title, text, icon});
    if (!answers.empty()) {
      const Answer a = answers.front();
      answers.pop_front();
      return a;
    }
    if (buttons == Buttons::Ok) return Answer::Ok;
    return buttons == Buttons::YesNo || buttons == Buttons::YesNoDefaultNo ? Answer::No : Answer::Cancel;
  }
  void Warn(const QString& title, const QString& text) override {
    boxes.push_back({title, text, MessageIcon::Information, true});
  }
  QString OpenFileName(const QString& title, const QString& directory, const QStringList& filters) override {
    opened.push_back({title, directory, filters});
    return fileName;
  }
  // Save dialogs: how each was asked for (offered: the filter it started
  // with), and the filter chosen in them (-1: the one offered).
  struct SaveDialog {
    QString title;
    QString directory;
    QStringList filters;
    int offered;
  };
  std::vector<SaveDialog> saved;
  int saveFilter = -1;
  QString SaveFileName(const QString& title, const QString& directory, const QStringList& filters,
                       int& filterIndex) override {
    saved.push_back({title, directory, filters, filterIndex});
    if (saveFilter >= 0 && !fileName.isEmpty()) filterIndex = saveFilter;
    return fileName;
  }
};

// A test's working directory: entered before the test, left after it.
class WorkingDirectory {
 public:
  [[nodiscard]] bool Enter(const QString& path) {
    char buffer[4096];
    previous_ = ::getcwd(buffer, sizeof buffer) ? buffer : "/";
    return ::chdir(path.toLocal8Bit().constData()) == 0;
  }
  [[nodiscard]] bool Leave() const { return ::chdir(previous_.c_str()) == 0; }

 private:
  std::string previous_;
};

// The pixels of a view that differ from the expected picture; the
// overlay's white lines are drawn over it and do not count.
inline int32_t Mismatches(const QImage& view, const uint32_t* expected, int32_t width, int32_t height, ptrdiff_t step) {
  int32_t n = 0;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t got = view.pixel(x, y) & 0xFFFFFF;
      n += got != (expected[step * y + x] & 0xFFFFFF) && got != 0xFFFFFF;
    }
  return n;
}

inline std::string RowText(int32_t row) {
  std::string text;
  for (int32_t c = 0; c < kRowColumns; ++c) {
    const uint16_t code = CellAt(row, c)->code;
    if (code == 0) break;
    text += static_cast<char>(code);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The application started in a scratch directory, every command recorded
// and every box answered from the script. A test class calls
// EnterScratchDirectory from its init slot and LeaveScratchDirectory from
// its cleanup slot.
class ShellTest : public QObject {
 protected:
  QTemporaryDir dir_;
  std::unique_ptr<Application> app_;
  RecordingCommands commands_;
  ScriptedPrompts prompts_;
  WorkingDirectory directory_;

  MainWindow& Window() { return *app_->Window(); }
  EditingView& View() { return *Window().View(); }
  QString SettingsPath() const { return dir_.filePath("QUILLION.INI"); }
  static const EngineState& State() { return ReadEngineState(); }

  void EnterScratchDirectory() {
    QVERIFY(dir_.isValid());
    QVERIFY(directory_.Enter(dir_.path()));
    ResetEngine();
    InstallPrompter(&prompts_);
    commands_.sent.clear();
    commands_.answers.clear();
    prompts_ = ScriptedPrompts{};
  }
  void LeaveScratchDirectory() {
    app_.reset();
    ResetEngine();
    InstallPrompter(nullptr);
    QVERIFY(directory_.Leave());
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
  // The item as the menu runs it; what it posts runs too.
  void Trigger(int32_t id) {
    QAction* action = Window().Action(id);
    QVERIFY(action != nullptr);
    action->trigger();
    QApplication::processEvents();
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
