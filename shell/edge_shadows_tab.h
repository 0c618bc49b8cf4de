// The Control Window's "Edge 2 & Shadows" tab: the second edge, with the
// same controls as the Text tab's first edge, and the three shadows, each
// a shape and a two-axis offset.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

#include "shell/tab_context.h"

namespace quillion {

class EdgePanel;
class ShadowPanel;

class EdgeShadowsTab final : public QWidget {
  Q_OBJECT

 public:
  explicit EdgeShadowsTab(TabContext& context, QWidget* parent = nullptr);
  // Reads again the controls bound to the entry (11..23).
  void Refresh(int32_t entry);

 private:
  EdgePanel* edge_ = nullptr;
  std::array<ShadowPanel*, 3> shadows_{};
};

}  // namespace quillion
