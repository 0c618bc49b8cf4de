// The Control Window's "Page Transitions" tab: how the page replaces the one
// on air before it (its page type), how long the transition runs and how
// long the page stays.
//
// The list shows the current transition's full name at its top, above the
// five families "Cut", "Wipe...", "Block...", "Iris..." and "Sparkle". Opening
// it takes the name away, so that the open list shows only the families;
// closing it, or leaving it, applies the family chosen: Cut and Sparkle
// their one number, the others the choice last made in their panel. Below
// the list the panel of the current family (Wipe, Block or Iris) picks the
// exact number. Roll and crawl pages take no transition: there the list is
// disabled and the duration edit, labelled Speed, takes the page's speed in
// pixels per tick, 1..99.
#pragma once

#include <QComboBox>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "onair/transition_catalogue.h"
#include "shell/tab_context.h"

class QButtonGroup;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace quillion {

// The transition list: tells its tab when it drops down and when it closes
// up or loses the focus.
class TransitionList final : public QComboBox {
  Q_OBJECT

 public:
  explicit TransitionList(QWidget* parent = nullptr) : QComboBox(parent) {}
  void showPopup() override;
  void hidePopup() override;

  std::function<void()> onDropDown;
  std::function<void()> onCloseUp;

 protected:
  void focusOutEvent(QFocusEvent* event) override;
};

class TransitionsTab final : public QWidget {
  Q_OBJECT

 public:
  explicit TransitionsTab(TabContext& context, QWidget* parent = nullptr);
  // Entries 36..38: the tab reads all three again.
  void Refresh(int32_t entry);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* BuildListGroup();
  QGroupBox* BuildWipePanel();
  QGroupBox* BuildBlockPanel();
  QGroupBox* BuildIrisPanel();
  QLineEdit* BuildEdit(const char* name, QLabel* label, int32_t entry, QGridLayout* grid, int row);

  void Load();
  void DropDown();
  void CloseUp();
  void Apply(int32_t number);
  void ShowNumber();
  void ShowPanels();
  void ApplyBlockPanel();
  void ApplyIrisPanel();
  void TakeEdit(QLineEdit* edit, int32_t entry);
  // What the duration edit takes: a transition's frames, or on a roll or
  // crawl page its speed.
  struct EditRange {
    int32_t least, most;
  };
  EditRange DurationRange() const;

  TabContext& context_;
  TransitionList* list_ = nullptr;
  QLabel* durationLabel_ = nullptr;
  QLineEdit* duration_ = nullptr;
  QLabel* durationRange_ = nullptr;  // the hint beside the duration edit
  QLineEdit* dwell_ = nullptr;
  QGroupBox* wipePanel_ = nullptr;
  QButtonGroup* wipes_ = nullptr;  // ids: the wipe numbers
  QGroupBox* blockPanel_ = nullptr;
  QButtonGroup* blockOrders_ = nullptr;  // ids: BlockOrder
  QButtonGroup* blockStarts_ = nullptr;  // ids: start digits
  QButtonGroup* blockSizes_ = nullptr;   // ids: sizes
  QGroupBox* irisPanel_ = nullptr;
  QButtonGroup* irisWays_ = nullptr;       // ids: 0 open, 1 close
  QButtonGroup* irisPositions_ = nullptr;  // ids: positions

  int32_t number_ = kCutPage;
  TransitionFamily family_ = TransitionFamily::None;
  int32_t lastWipe_ = 6;
  int32_t lastBlock_ = kFirstRandomBlock;
  int32_t lastIris_ = 50;
  bool nameShown_ = false;  // the list's entry 0 is the current name
  bool closingUp_ = false;  // a close-up is being handled
};

}  // namespace quillion
