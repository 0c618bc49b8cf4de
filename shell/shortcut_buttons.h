// The shortcut buttons: a narrow column on the right of the main window
// with large buttons for the commands an operator reaches for most while
// building a title. Each posts its main-window command, so that it runs
// once the click has been handled, as the menu item would; Reset Row
// Spacing sends its engine command itself.
#pragma once

#include <QDockWidget>
#include <functional>
#include <vector>

#include "host/input_bridges.h"

class QPushButton;

namespace quillion {

class ShortcutButtons final : public QDockWidget {
  Q_OBJECT

 public:
  // commands: where Reset Row Spacing goes; runCommand runs a main-window
  // command by its id.
  ShortcutButtons(CommandSink& commands, std::function<void(int32_t)> runCommand, QWidget* parent = nullptr);

  // The buttons from the top, the hidden Center Layer last.
  const std::vector<QPushButton*>& Buttons() const { return buttons_; }

  // Told after the command a button sent, so that idle processing runs.
  std::function<void()> onCommand;
  // Told when the window's own close button hides it.
  std::function<void()> onClosed;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QPushButton* AddButton(const char* text, const char* name);
  void Post(int32_t id);

  CommandSink& commands_;
  std::function<void(int32_t)> runCommand_;
  std::vector<QPushButton*> buttons_;
  QWidget* body_ = nullptr;
};

}  // namespace quillion
