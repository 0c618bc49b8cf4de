// "SET UP TABS": the page's 16 tab stops on a ruler. A press on the ruler
// near a tab picks it up for dragging, a press elsewhere sets a new tab in
// the first free slot; Tab walks through the tabs, the cursor keys nudge the
// selected one, Delete (or "Delete Tab") removes it. Every change goes to
// the engine at once, so that the page's markers follow.
//
// The stops are page pixels and the ruler has its own width. The page
// positions read at opening stay the truth: only the tab the operator moves
// is converted from its ruler position back to page pixels, so the others
// never drift through the rounding. A stop of 0 marks a free slot, so a tab
// set at the ruler's left end lands on page pixel 1.
#pragma once

#include <QDialog>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

#include "core/state.h"
#include "host/input_bridges.h"

class QCheckBox;
class QPushButton;

namespace quillion {

using TabStops = std::array<int32_t, kTabStopCount>;

class TabRuler final : public QWidget {
  Q_OBJECT

 public:
  // pictureWidth: the page's width in pixels, which the ruler spans.
  TabRuler(const TabStops& stops, int32_t pictureWidth, QWidget* parent = nullptr);
  const TabStops& Stops() const { return stops_; }
  // The selected slot, -1 when none.
  int32_t Selected() const { return selected_; }
  // Where a slot's tab stands on the ruler.
  int32_t RulerX(int32_t slot) const { return rulerX_[slot]; }
  void DeleteSelected();
  // Called with the stops after every change.
  std::function<void(const TabStops&)> onChange;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Tab selects the next tab on the ruler instead of moving the focus on.
  bool event(QEvent* event) override;

 private:
  // Every tab's ruler position from its page position.
  void Rescale();
  int32_t SlotNear(int32_t x) const;
  // The slot's tab moves to ruler position x; it alone takes a new page position.
  void Move(int32_t slot, int32_t x);
  void SelectNext();
  int32_t RulerWidth() const;
  int32_t ClampX(int32_t x) const;

  TabStops stops_;
  std::array<int32_t, kTabStopCount> rulerX_{};
  int32_t pictureWidth_;
  int32_t selected_ = -1;
  bool dragging_ = false;
};

class TabsDialog final : public QDialog {
  Q_OBJECT

 public:
  // tabsShown: whether the page shows the tab positions now.
  TabsDialog(CommandSink& commands, bool tabsShown, int32_t pictureWidth, QWidget* parent = nullptr);
  TabRuler* Ruler() const { return ruler_; }
  QCheckBox* DisplayBox() const { return display_; }
  QPushButton* DeleteButton() const { return delete_; }
  // Called after every command the dialog sends, so that the page redraws.
  std::function<void()> onCommand;

 public Q_SLOTS:
  // OK keeps the tabs; Cancel, Esc and the close button give back those read at opening.
  void done(int result) override;

 private:
  int32_t Send(FunctionCode code, int32_t value = 0, void* data = nullptr);
  void Put(const TabStops& stops);

  CommandSink& commands_;
  TabStops opened_{};
  bool shownAtOpening_;
  TabRuler* ruler_;
  QCheckBox* display_;
  QPushButton* delete_;
  bool finished_ = false;
};

}  // namespace quillion
