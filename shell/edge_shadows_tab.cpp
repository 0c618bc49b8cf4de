#include "shell/edge_shadows_tab.h"

#include <QHBoxLayout>

#include "core/char_cell.h"
#include "shell/edge_panel.h"
#include "shell/shadow_panel.h"

namespace quillion {

EdgeShadowsTab::EdgeShadowsTab(TabContext& context, QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  edge_ = new EdgePanel(context, {ATTR_EDGE2_TYPE, ATTR_EDGE2_DIRECTION, ATTR_EDGE2_DEPTH, ATTR_EDGE2_BLUR}, "Edge 2",
                        this);
  layout->addWidget(edge_, 2);
  for (size_t i = 0; i < shadows_.size(); ++i) {
    shadows_[i] = new ShadowPanel(context, static_cast<int32_t>(i + 1), this);
    layout->addWidget(shadows_[i], 1);
  }
}

void EdgeShadowsTab::Refresh(int32_t entry) {
  edge_->Refresh(entry);
  for (ShadowPanel* shadow : shadows_) shadow->Refresh(entry);
}

}  // namespace quillion
