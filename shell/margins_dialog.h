// "Safetitle Margins": the four safe-title margins of the page, each with an
// edit and two arrow buttons that step it by one pixel, and the choice of
// whether the page shows them. The engine owns the values and their limits;
// the dialog shows whatever the engine answers. The margins are drawn on the
// page while the dialog is open, and every way of closing it (Done, Esc, the
// window's close button) leaves the display as the check box says.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>

#include "host/input_bridges.h"

class QCheckBox;
class QLineEdit;
class QToolButton;

namespace quillion {

class MarginsDialog final : public QDialog {
  Q_OBJECT

 public:
  enum Margin { kTop, kBottom, kLeft, kRight };
  // marginsShown: whether the page shows the margins now.
  MarginsDialog(CommandSink& commands, bool marginsShown, QWidget* parent = nullptr);
  QLineEdit* Edit(Margin margin) const { return edits_[margin]; }
  // The arrow buttons of a margin: first up or left, then down or right.
  QToolButton* Arrow(Margin margin, int32_t which) const { return arrows_[2 * margin + which]; }
  QCheckBox* DisplayBox() const { return display_; }
  // Called after every command the dialog sends, so that the page redraws.
  std::function<void()> onCommand;

 public Q_SLOTS:
  // Done, Esc and the close button all come here.
  void done(int result) override;

 private:
  int32_t Send(FunctionCode code, int32_t value);
  void ReadAll();
  void Show(Margin margin, int32_t value);
  // An edit lost the focus or took Return after a change: its value goes to the engine.
  void Commit(Margin margin);

  CommandSink& commands_;
  QCheckBox* display_;
  std::array<QLineEdit*, 4> edits_{};
  std::array<QToolButton*, 8> arrows_{};
  bool finished_ = false;
};

}  // namespace quillion
