// The Control Window's "Positioning" tab: word wrapping, justifying the row
// and the current layer (or the page), and moving the text of the toolbar's
// scope by whole pixels.
#pragma once

#include <QWidget>
#include <cstdint>
#include <span>

#include "shell/tab_context.h"
#include "shell/tab_controls.h"

class QAbstractButton;
class QRadioButton;

namespace quillion {

class PositioningTab final : public QWidget {
  Q_OBJECT

 public:
  explicit PositioningTab(TabContext& context, QWidget* parent = nullptr);
  // The tab shows no status entry.
  void Refresh(int32_t) {}

 private:
  // The group's buttons, two to a row.
  QWidget* CommandGroup(const QString& title, std::span<const CommandSpec> commands);
  QWidget* BuildWrapGroup();
  QWidget* BuildRowGroup();
  QWidget* BuildPageGroup();
  QWidget* BuildFineGroup();
  // A button that sends one command, then gives the focus back.
  QAbstractButton* CommandButton(const QString& text, const QString& name, FunctionCode code, QWidget* parent);
  void Send(FunctionCode code);
  void Move(int32_t dx, int32_t dy);

  TabContext& context_;
  QRadioButton* pageVariant_ = nullptr;
};

}  // namespace quillion
