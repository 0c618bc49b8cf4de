// The Control Window's "Row Spacing" tab: more or less space above the
// cursor row, every row of the current layer or every row of the page, or
// the default spacing again.
#pragma once

#include <QWidget>
#include <cstdint>

#include "shell/tab_context.h"

class QButtonGroup;

namespace quillion {

class RowSpacingTab final : public QWidget {
  Q_OBJECT

 public:
  explicit RowSpacingTab(TabContext& context, QWidget* parent = nullptr);
  // The tab shows no status entry.
  void Refresh(int32_t) {}

 private:
  void Send(int32_t change);

  TabContext& context_;
  QButtonGroup* rows_ = nullptr;  // the chosen command is the checked button's id
};

}  // namespace quillion
