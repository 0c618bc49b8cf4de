/*
 * Lets the user pick a page's transition number, duration and dwell time, and keeps the shared
 * status entries and the controls in step. A choice in the list goes through CloseUp, and a click
 * in a panel through its handler, to Apply, which stores the number, sends a page command and
 * updates the display; typed values go through TakeEdit. Load runs the other way, from the entries
 * to the controls, when the tab is shown or refreshed. The display methods read number_, so it
 * must be set before they run, and nameShown_ tells whether the list's rows are shifted by one.
 */
#include "shell/transitions_tab.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>
#include <span>

namespace quillion {
namespace {

constexpr int32_t kLeastFrames = 10;
constexpr int32_t kMostFrames = 9999;
// A roll or crawl page's speed, in pixels per tick.
constexpr int32_t kLeastSpeed = 1;
constexpr int32_t kMostSpeed = 99;
constexpr int32_t kDefaultFrames = 30;
constexpr int kEditWidth = 48;

// The families in the list's order (TransitionFamily's values).
constexpr const char* kFamilies[] = {"Cut", "Wipe...", "Block...", "Iris...", "Sparkle"};

// A radio button: text is its label, where & marks the shortcut and && prints one ampersand, name
// its object name and id its id in the button group. A choice with shown false still gets a
// button, so that Check can select it and clear the visible ones.
struct Choice {
  const char* text;
  const char* name;
  int32_t id;
  bool shown = true;
};

// The Wipe panel in group order; the four corner wipes are named but not offered.
constexpr Choice kWipeChoices[] = {
    {"In from Top && Bottom", "WipeInFromTopAndBottom", 9},
    {"Out to Top && Bottom", "WipeOutToTopAndBottom", 8},
    {"In from Sides", "WipeInFromSides", 43},
    {"Out to Sides", "WipeOutToSides", 42},
    {"Upper Left", "WipeUpperLeft", 39, false},
    {"Left", "WipeLeft", 40},
    {"Lower Left", "WipeLowerLeft", 41, false},
    {"Top", "WipeTop", 6},
    {"Bottom", "WipeBottom", 7},
    {"Upper Right", "WipeUpperRight", 36, false},
    {"Right", "WipeRight", 37},
    {"Lower Right", "WipeLowerRight", 38, false},
};

constexpr Choice kBlockOrderChoices[] = {
    {"&Scan", "BlockScan", static_cast<int32_t>(BlockOrder::Scan)},
    {"&Zig Zag", "BlockZigZag", static_cast<int32_t>(BlockOrder::ZigZag)},
    {"&Random", "BlockRandom", static_cast<int32_t>(BlockOrder::Random)},
};
// Start positions in group order, each with its start digit.
constexpr Choice kBlockStartChoices[] = {
    {"&Upper Left", "BlockUpperLeft", 7}, {"&Left", "BlockLeft", 8},
    {"Lo&wer Left", "BlockLowerLeft", 9}, {"&Top", "BlockTop", 3},
    {"&Bottom", "BlockBottom", 6},        {"U&pper Right", "BlockUpperRight", 0},
    {"&Right", "BlockRight", 1},          {"Lower Ri&ght", "BlockLowerRight", 2},
    {"Spiral &In", "BlockSpiralIn", 4},   {"Spiral &Out", "BlockSpiralOut", 5},
};
constexpr Choice kBlockSizeChoices[] = {
    {"&Small", "BlockSmall", 0},
    {"&Medium", "BlockMedium", 1},
    {"&Large", "BlockLarge", 2},
};

constexpr Choice kIrisWayChoices[] = {{"Open", "IrisOpen", 0}, {"Close", "IrisClose", 1}};
constexpr Choice kIrisPositionChoices[] = {
    {"Upper Left", "IrisUpperLeft", 0},   {"Left", "IrisLeft", 1},
    {"Lower Left", "IrisLowerLeft", 2},   {"Top", "IrisTop", 3},
    {"Center", "IrisCenter", 4},          {"Bottom", "IrisBottom", 5},
    {"Upper Right", "IrisUpperRight", 6}, {"Right", "IrisRight", 7},
    {"Lower Right", "IrisLowerRight", 8},
};

// A group box of radio buttons in `columns` columns, gathered in `group`.
QGroupBox* RadioGroup(const QString& title, std::span<const Choice> choices, int columns, QButtonGroup*& group,
                      QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  auto* layout = new QGridLayout(box);
  group = new QButtonGroup(box);
  int i = 0;
  for (const Choice& c : choices) {
    auto* radio = new QRadioButton(c.text, box);
    radio->setObjectName(c.name);
    group->addButton(radio, c.id);
    radio->setVisible(c.shown);
    radio->setEnabled(c.shown);
    // i counts shown choices alone, so hidden ones leave no gaps: with 4 columns the wipe "Left"
    // has i = 4 and starts the second row.
    if (c.shown) layout->addWidget(radio, i / columns, i % columns);
    i += c.shown ? 1 : 0;
  }
  return box;
}

void Check(QButtonGroup* group, int32_t id) {
  // An id without a button leaves the selection alone. setChecked does not emit idClicked, so
  // showing a number does not apply it.
  if (QAbstractButton* button = group->button(id)) button->setChecked(true);
}

}  // namespace

void TransitionList::showPopup() {
  if (onDropDown) onDropDown();
  QComboBox::showPopup();
}

// The open list closes before it passes on the item chosen in it; the
// close-up is handled once the choice has arrived.
void TransitionList::hidePopup() {
  QComboBox::hidePopup();
  QTimer::singleShot(0, this, [this] {
    if (onCloseUp) onCloseUp();
  });
}

void TransitionList::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  // The open list takes the focus while it is shown; that is no leaving.
  const bool open = view()->isVisible();
  // Leaving counts as a close-up even if the list was not opened, so a row reached with the arrow
  // keys is applied here.
  if (!open && event->reason() != Qt::PopupFocusReason && onCloseUp) onCloseUp();
}

TransitionsTab::TransitionsTab(TabContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(BuildListGroup());
  wipePanel_ = BuildWipePanel();
  blockPanel_ = BuildBlockPanel();
  irisPanel_ = BuildIrisPanel();
  for (QGroupBox* panel : {wipePanel_, blockPanel_, irisPanel_}) layout->addWidget(panel);
  layout->addStretch();

  // The families go in before ShowNumber puts the name above them, which makes six rows. These
  // first values come from the members' defaults; the status entries are read when the tab is
  // shown.
  for (const char* family : kFamilies) list_->addItem(family);
  ShowNumber();
  ShowPanels();
}

QWidget* TransitionsTab::BuildListGroup() {
  auto* group = new QGroupBox("Page Transition", this);
  auto* grid = new QGridLayout(group);
  list_ = new TransitionList(group);
  list_->setObjectName("TransitionList");
  list_->setAccessibleName("Page Transition");
  list_->onDropDown = [this] { DropDown(); };
  list_->onCloseUp = [this] { CloseUp(); };
  grid->addWidget(list_, 0, 0, 1, 3);

  durationLabel_ = new QLabel("&Transition Duration", group);
  duration_ = BuildEdit("TransitionDuration", durationLabel_, ST_DURATION, grid, 1);
  durationRange_ = new QLabel(group);
  durationRange_->setObjectName("DurationRange");
  grid->addWidget(durationRange_, 2, 1, 1, 2);
  dwell_ = BuildEdit("DwellDuration", new QLabel("&Dwell Duration", group), ST_DWELL, grid, 3);
  return group;
}

// A row of the grid: the label, the edit of an entry in frames, and the unit.
QLineEdit* TransitionsTab::BuildEdit(const char* name, QLabel* label, int32_t entry, QGridLayout* grid, int row) {
  auto* edit = new QLineEdit(QString::number(kDefaultFrames), this);
  edit->setObjectName(name);
  // Up to five digits, or none, are accepted; the real limits depend on the page, so TakeEdit
  // applies them.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,5}"), edit));
  edit->setMaximumWidth(kEditWidth);
  label->setBuddy(edit);
  connect(edit, &QLineEdit::editingFinished, this, [this, edit, entry] { TakeEdit(edit, entry); });
  grid->addWidget(label, row, 0);
  grid->addWidget(edit, row, 1);
  grid->addWidget(new QLabel("Frames", label->parentWidget()), row, 2);
  return edit;
}

QGroupBox* TransitionsTab::BuildWipePanel() {
  QGroupBox* panel = RadioGroup("Wipe Origin", kWipeChoices, 4, wipes_, this);
  panel->setObjectName("WipePanel");
  // The button ids are the transition numbers themselves, so the id is applied as it is.
  connect(wipes_, &QButtonGroup::idClicked, this, [this](int id) { Apply(id); });
  return panel;
}

namespace {

// A panel of radio groups side by side, any click in them applying the
// panel's number.
template <typename Applied>
QGroupBox* PanelOfGroups(const char* name, QWidget* parent, std::initializer_list<QGroupBox*> boxes,
                         std::initializer_list<QButtonGroup*> groups, Applied apply) {
  auto* panel = new QGroupBox(parent);
  panel->setObjectName(name);
  panel->setFlat(true);
  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  for (QGroupBox* box : boxes) {
    box->setParent(panel);
    layout->addWidget(box);
  }
  // parent is the context object. The handlers passed in take no argument, so Qt drops the clicked
  // id and they read the whole panel instead.
  for (QButtonGroup* group : groups) QObject::connect(group, &QButtonGroup::idClicked, parent, apply);
  return panel;
}

}  // namespace

QGroupBox* TransitionsTab::BuildBlockPanel() {
  QGroupBox* orders = RadioGroup("Reveal Type", kBlockOrderChoices, 1, blockOrders_, this);
  QGroupBox* starts = RadioGroup("Block Starting Position", kBlockStartChoices, 2, blockStarts_, this);
  QGroupBox* sizes = RadioGroup("Block Size", kBlockSizeChoices, 1, blockSizes_, this);
  return PanelOfGroups("BlockPanel", this, {orders, starts, sizes}, {blockOrders_, blockStarts_, blockSizes_},
                       [this] { ApplyBlockPanel(); });
}

QGroupBox* TransitionsTab::BuildIrisPanel() {
  QGroupBox* ways = RadioGroup("Iris", kIrisWayChoices, 1, irisWays_, this);
  QGroupBox* positions = RadioGroup("Iris Position", kIrisPositionChoices, 3, irisPositions_, this);
  return PanelOfGroups("IrisPanel", this, {ways, positions}, {irisWays_, irisPositions_}, [this] { ApplyIrisPanel(); });
}

void TransitionsTab::Refresh(int32_t) { Load(); }

void TransitionsTab::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Load();
}

void TransitionsTab::Load() {
  // setText clears an edit's modified flag, so TakeEdit ignores these values until the user types.
  dwell_->setText(QString::number(context_.status[ST_DWELL].value));
  duration_->setText(QString::number(context_.status[ST_DURATION].value));
  number_ = context_.status[ST_DISPLAY_TYPE].value;
  family_ = FamilyOf(number_);
  ShowPanels();
  ShowNumber();
}

void TransitionsTab::DropDown() {
  if (!nameShown_) return;
  list_->removeItem(0);
  nameShown_ = false;
  // Nothing is chosen until the operator picks a family.
  list_->setCurrentIndex(-1);
}

void TransitionsTab::CloseUp() {
  // If handling a choice moves the focus, the list can call back here; the nested call then
  // returns at once.
  if (closingUp_) return;
  closingUp_ = true;
  // The number being left is remembered for its family: going from wipe 9 to Cut and back to Wipe
  // gives 9 again.
  switch (family_) {
    case TransitionFamily::Wipe: lastWipe_ = number_; break;
    case TransitionFamily::Block: lastBlock_ = number_; break;
    case TransitionFamily::Iris: lastIris_ = number_; break;
    default: break;
  }
  // Read before the insert below, which would shift it. Without the name row Iris is row 3 and
  // stays 3; with it Iris is row 4 and becomes 3.
  int index = list_->currentIndex();
  if (nameShown_) {
    --index;
  } else {
    // The blank row gets its text from ShowNumber, which both branches below reach; nameShown_ has
    // to be true by then or a second row would be inserted.
    list_->insertItem(0, QString());
    nameShown_ = true;
  }
  if (index < 0) {
    // The name itself, or nothing, was chosen: the list shows the name again.
    ShowNumber();
  } else {
    // The -1 entries are not read, since those three families take their last number.
    static constexpr int32_t kFamilyNumbers[] = {kCutPage, -1, -1, -1, kSparkle};
    const auto family = static_cast<TransitionFamily>(index);
    const int32_t number = family == TransitionFamily::Wipe    ? lastWipe_
                           : family == TransitionFamily::Block ? lastBlock_
                           : family == TransitionFamily::Iris  ? lastIris_
                                                               : kFamilyNumbers[index];
    Apply(number);
  }
  closingUp_ = false;
}

// The entry is written before the command goes out, so whatever handles it finds the new number.
// ShowPanels comes last and reads number_, so it also fits if the command led to a Refresh.
void TransitionsTab::Apply(int32_t number) {
  number_ = number;
  family_ = FamilyOf(number);
  ShowNumber();
  context_.status[ST_DISPLAY_TYPE].value = static_cast<int16_t>(number);
  context_.commands->Command(PAGE_TAKE_DISPLAY_TYPE, 0, nullptr);
  ShowPanels();
}

// The list's entry 0 shows the current name and is selected.
void TransitionsTab::ShowNumber() {
  const QString name = QString::fromLatin1(TransitionName(number_));
  // After DropDown the name row is gone and is put back; otherwise its text is replaced, so there
  // is one name row at most.
  if (nameShown_) {
    list_->setItemText(0, name);
  } else {
    list_->insertItem(0, name);
    nameShown_ = true;
  }
  list_->setCurrentIndex(0);
  const bool moving = IsMovingPage(number_);
  list_->setEnabled(!moving);
  durationLabel_->setText(moving ? "&Speed" : "&Transition Duration");
  const EditRange range = DurationRange();
  durationRange_->setText(QString("(%1-%2)").arg(range.least).arg(range.most));
}

TransitionsTab::EditRange TransitionsTab::DurationRange() const {
  return IsMovingPage(number_) ? EditRange{kLeastSpeed, kMostSpeed} : EditRange{kLeastFrames, kMostFrames};
}

void TransitionsTab::ShowPanels() {
  wipePanel_->setVisible(IsWipe(number_));
  if (IsWipe(number_)) Check(wipes_, number_);
  blockPanel_->setVisible(IsBlockReveal(number_));
  if (IsBlockReveal(number_)) {
    const BlockParts parts = BlockPartsOf(number_);
    Check(blockOrders_, static_cast<int32_t>(parts.order));
    Check(blockSizes_, parts.size);
    // A random reveal has no start; the start shown stays.
    if (parts.order != BlockOrder::Random) Check(blockStarts_, parts.start);
  }
  irisPanel_->setVisible(IsIris(number_));
  if (IsIris(number_)) {
    // Open numbers come first, then the close ones in the same order of positions. With nine
    // positions, k = 13 gives 13 / 9 = 1, close, and 13 % 9 = 4, centre.
    const int32_t k = number_ - kFirstIris;
    Check(irisWays_, k / kIrisPositions);
    Check(irisPositions_, k % kIrisPositions);
  }
}

void TransitionsTab::ApplyBlockPanel() {
  // checkedId is -1 while nothing is checked, as with the start if only random reveals have been
  // shown so far; 0 then stands in, which for the start is Upper Right.
  const auto order = static_cast<BlockOrder>(std::max(blockOrders_->checkedId(), 0));
  const int32_t size = std::max(blockSizes_->checkedId(), 0);
  const int32_t start = std::max(blockStarts_->checkedId(), 0);
  Apply(BlockNumber(order, size, start));
}

void TransitionsTab::ApplyIrisPanel() {
  const bool closing = irisWays_->checkedId() == 1;
  Apply(IrisNumber(closing, std::max(irisPositions_->checkedId(), 0)));
}

void TransitionsTab::TakeEdit(QLineEdit* edit, int32_t entry) {
  // editingFinished comes on Enter and again when the focus leaves; the flag lets one change be
  // taken once. It is cleared before the message below, which might itself move the focus.
  if (!edit->isModified()) return;
  edit->setModified(false);
  bool ok = false;
  const int32_t typed = edit->text().toInt(&ok);
  if (!ok) {
    // Nothing that reads as a number: the value stays as it was.
    edit->setText(QString::number(context_.status[entry].value));
    return;
  }
  // Dwell keeps the frame limits on roll and crawl pages too. For a transition 5 becomes 10 and
  // 12000 becomes 9999; as a speed 150 becomes 99. The result therefore fits the 16-bit cast
  // below.
  const EditRange range = entry == ST_DURATION ? DurationRange() : EditRange{kLeastFrames, kMostFrames};
  const int32_t v = std::clamp<int32_t>(typed, range.least, range.most);
  if (v != typed) {
    context_.showMessage(QString("Please enter an integer between %1 and %2.").arg(range.least).arg(range.most));
  }
  edit->setText(QString::number(v));
  context_.status[entry].value = static_cast<int16_t>(v);
  if (entry == ST_DURATION) context_.commands->Command(PAGE_TAKE_DURATION, 0, nullptr);
}

}  // namespace quillion
