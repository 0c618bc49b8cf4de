// What every tab of the Control Window works through: the shell's status
// table, where commands go, the toolbar's scope, the two ways a tab speaks
// back to the main window (focus and the status bar), and the session with
// the program's settings.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "core/status.h"
#include "host/input_bridges.h"

namespace quillion {

struct Session;

struct TabContext {
  StatusEntry* status = nullptr;    // the shell's status table
  CommandSink* commands = nullptr;  // the engine, or a test's recorder
  // The index the toolbar's scope list shows (0..6).
  std::function<int32_t()> scope = [] { return 0; };
  // Gives the keyboard focus back to the editing view after a click.
  std::function<void()> returnFocus = [] {};
  // A passing line in the status bar (a value clamped to its range, ...).
  std::function<void(const QString&)> showMessage = [](const QString&) {};
  // The program's settings file, text entries as the shell writes them, and
  // the paths the engine takes; null in a window without a session.
  Session* session = nullptr;
};

}  // namespace quillion
