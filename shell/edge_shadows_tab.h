// The Control Window's "Edge 2 & Shadows" tab: the second edge, with the
// same controls as the Text tab's first edge (shell/edge_panel.h), and the
// three shadows.
//
// Each shadow has the shape it repeats ("None", "Face", "Edge 1", "Edge 2")
// and how far it is moved. The offset is a two-axis control: a small square
// pad stands for the whole range, -100..100 pixels each way, its centre for
// no offset, right and down positive as the page draws the shadow. A press
// on the pad, and a drag with the button held, sets both offsets at once;
// beside it an edit with up and down buttons for each of X and Y sets one.
// Everything is applied to the text of the toolbar's scope as soon as it
// changes.
#pragma once

#include <QGroupBox>
#include <QWidget>
#include <array>
#include <cstdint>

#include "shell/tab_context.h"

class QComboBox;

namespace quillion {

class EdgePanel;
class EntryEdit;

// The status entries of one shadow.
struct ShadowEntries {
  int32_t shape;
  int32_t x;
  int32_t y;
};
// Shadow n, 1..3.
[[nodiscard]] ShadowEntries ShadowEntriesOf(int32_t n);

// The offset a pad of side pixels gives for a pixel p along one axis: the
// first pixel the entry's minimum, the last its maximum, the middle 0 (for
// an odd side). Pixels outside the pad give the nearer end.
[[nodiscard]] int32_t PadOffset(int32_t p, int32_t side, int32_t minimum, int32_t maximum);

class OffsetPad final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSide = 81;
  OffsetPad(TabContext& context, const ShadowEntries& entries, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Applies the offsets under the point; a drag sends only what changed.
  void SetFrom(QPoint at, bool pressed);
  // The pixel of the pad that shows an entry's value.
  [[nodiscard]] int PixelOf(int32_t entry) const;

  TabContext& context_;
  ShadowEntries entries_;
  bool dragging_ = false;
};

class ShadowPanel final : public QGroupBox {
  Q_OBJECT

 public:
  // Shadow n, 1..3: the group "Shadow n", its controls named "Shadow<n>...".
  ShadowPanel(TabContext& context, int32_t n, QWidget* parent = nullptr);
  void Refresh(int32_t entry);

 private:
  TabContext& context_;
  ShadowEntries entries_;
  QComboBox* shape_ = nullptr;
  OffsetPad* pad_ = nullptr;
  EntryEdit* x_ = nullptr;
  EntryEdit* y_ = nullptr;
};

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
