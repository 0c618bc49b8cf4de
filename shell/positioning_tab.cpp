/*
 * Builds four groups of buttons from constant tables and turns each click into an engine call. The
 * wrap, row and page buttons end in Send, which passes a bare function code, while the fine
 * positioning buttons end in Move, which goes through a FinePositionBridge with the current scope.
 * Every button also gets ReturnFocusAfterClick. The tab keeps only a reference to the context, so
 * the context must outlive it.
 */
#include "shell/positioning_tab.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "host/attribute_bridges.h"
#include "shell/tab_controls.h"

namespace quillion {
namespace {

// Steps are signed: a negative dx goes left and a negative dy goes up, so "Up Big" is (0, -16).
constexpr int32_t kSmallMove = 1;
constexpr int32_t kBigMove = 16;

constexpr CommandSpec kWrap[] = {
    {"Wrap\nWord", "WrapWord", EDIT_WRAP_WORD},
    {"Wrap\nLayer", "WrapLayer", EDIT_WRAP_PAGE},
    {"Unwrap\nWord", "UnwrapWord", EDIT_UNWRAP_WORD},
    {"Unwrap\nLayer", "UnwrapLayer", EDIT_UNWRAP_PAGE},
};

constexpr CommandSpec kRow[] = {
    {"Left", "RowLeft", POS_ROW_LEFT},
    {"Right", "RowRight", POS_ROW_RIGHT},
    {"Center", "RowCenter", POS_CENTER_ROW},
    {"Both", "RowBoth", POS_ROW_BOTH},
};

// The page group's buttons act on the current layer, or on the whole page
// while the (hidden) "Page" choice is made.
struct PageSpec {
  const char* text;
  const char* name;
  FunctionCode layer;
  FunctionCode page;
};
constexpr PageSpec kPage[] = {
    {"Left\nMargin", "PageLeft", POS_LAYER_LEFT, POS_PAGE_LEFT},
    {"Right\nMargin", "PageRight", POS_LAYER_RIGHT, POS_PAGE_RIGHT},
    {"Center\nHorizontal", "PageCenterHorizontal", POS_CENTER_LAYER_HORIZONTAL, POS_CENTER_PAGE_HORIZONTAL},
    {"Both\nMargins", "PageBoth", POS_LAYER_BOTH, POS_PAGE_BOTH},
    {"Center\nVertical", "PageCenterVertical", POS_CENTER_LAYER_VERTICAL, POS_CENTER_PAGE_VERTICAL},
    {"Top\nMargin", "PageTop", POS_LAYER_TOP, POS_PAGE_TOP},
    {"Center", "PageCenter", POS_CENTER_LAYER, POS_CENTER_PAGE},
    {"Bottom\nMargin", "PageBottom", POS_LAYER_BOTTOM, POS_PAGE_BOTTOM},
};

// The moves stand round "Reset Text Position" as a cross, each arm holding
// its small and its big step (the big one outermost).
struct MoveSpec {
  const char* text;
  int32_t dx;
  int32_t dy;
  int row;  // of the arm's cell; the small step is nearer the centre
  int column;
};
// The order matters within an arm, since its buttons are stacked from top to bottom as listed: "Up
// Big" comes before "Up", but "Down" before "Down Big".
constexpr MoveSpec kMoves[] = {
    {"Up Big", 0, -kBigMove, 0, 1}, {"Up", 0, -kSmallMove, 0, 1},     {"Left Big", -kBigMove, 0, 1, 0},
    {"Left", -kSmallMove, 0, 1, 0}, {"Right Big", kBigMove, 0, 1, 2}, {"Right", kSmallMove, 0, 1, 2},
    {"Down", 0, kSmallMove, 2, 1},  {"Down Big", 0, kBigMove, 2, 1},
};

QToolButton* TextButton(const QString& text, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setText(text);
  // The accessible name drops the shortcut mark and the line breaks: "&Reset\nText\nPosition" is
  // read as "Reset Text Position". It works on a copy because remove and replace change the string
  // in place.
  button->setAccessibleName(QString(text).remove('&').replace('\n', ' '));
  // A tool button is fixed in size by default; this lets it grow with its layout cell.
  button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  return button;
}

}  // namespace

PositioningTab::PositioningTab(TabContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  left->addWidget(BuildWrapGroup());
  left->addWidget(BuildRowGroup());
  layout->addLayout(left);
  layout->addWidget(BuildPageGroup());
  layout->addWidget(BuildFineGroup());
}

QAbstractButton* PositioningTab::CommandButton(const QString& text, const QString& name, FunctionCode code,
                                               QWidget* parent) {
  auto* button = TextButton(text, parent);
  button->setObjectName(name);
  // The code is captured by value because the connection outlives this call.
  connect(button, &QToolButton::clicked, this, [this, code] { Send(code); });
  ReturnFocusAfterClick(context_, button);
  return button;
}

QWidget* PositioningTab::CommandGroup(const QString& title, std::span<const CommandSpec> commands) {
  auto* group = new QGroupBox(title, this);
  auto* layout = new QGridLayout(group);
  int index = 0;
  for (const CommandSpec& c : commands) {
    // Fills the grid row by row: index 3 lands in row 1, column 1.
    layout->addWidget(CommandButton(c.text, c.name, c.code, group), index / 2, index % 2);
    ++index;
  }
  return group;
}

QWidget* PositioningTab::BuildWrapGroup() { return CommandGroup("Word Wrap/Unwrap", kWrap); }

QWidget* PositioningTab::BuildRowGroup() { return CommandGroup("Row", kRow); }

QWidget* PositioningTab::BuildPageGroup() {
  auto* group = new QGroupBox("Page", this);
  auto* layout = new QGridLayout(group);
  int index = 0;
  for (const PageSpec& p : kPage) {
    auto* button = TextButton(p.text, group);
    button->setObjectName(p.name);
    // The variant is read at the click, not here, where pageVariant_ is not yet set. The lambda
    // holds its own copy of p, so it does not depend on the loop variable.
    connect(button, &QToolButton::clicked, this, [this, p] { Send(pageVariant_->isChecked() ? p.page : p.layer); });
    ReturnFocusAfterClick(context_, button);
    // Eight buttons, four to a row, fill rows 0 and 1: "PageTop", index 5, goes to row 1, column
    // 1. Row 2 is left for the two variants.
    layout->addWidget(button, index / 4, index % 4);
    ++index;
  }
  // The choice between the layer and the page is kept, hidden: the layer it is.
  auto* layerVariant = new QRadioButton("Layer", group);
  // Both radio buttons have the group as parent, which makes them exclude each other: checking
  // "PageVariant" unchecks this one and switches all eight buttons to their page codes.
  layerVariant->setObjectName("LayerVariant");
  layerVariant->setChecked(true);
  pageVariant_ = new QRadioButton("Page", group);
  pageVariant_->setObjectName("PageVariant");
  layerVariant->hide();
  pageVariant_->hide();
  layout->addWidget(layerVariant, 2, 0);
  layout->addWidget(pageVariant_, 2, 1);
  return group;
}

QWidget* PositioningTab::BuildFineGroup() {
  auto* group = new QGroupBox("Fine Positioning", this);
  auto* layout = new QGridLayout(group);
  // One column layout for each arm, made when its first button arrives. The middle cell gets none,
  // as the reset button takes it.
  QVBoxLayout* arms[3][3] = {};
  for (const MoveSpec& m : kMoves) {
    auto* button = TextButton(m.text, group);
    button->setObjectName(QString(m.text).remove(' '));
    connect(button, &QToolButton::clicked, this, [this, m] { Move(m.dx, m.dy); });
    ReturnFocusAfterClick(context_, button);
    // A reference to the array's slot, so that the layout made below is stored and the arm's
    // second button finds it.
    QVBoxLayout*& arm = arms[m.row][m.column];
    if (arm == nullptr) {
      arm = new QVBoxLayout;
      layout->addLayout(arm, m.row, m.column);
    }
    arm->addWidget(button);
  }
  auto* reset = TextButton("&Reset\nText\nPosition", group);
  reset->setObjectName("ResetTextPosition");
  // A move by nothing stands for the reset; each entry of kMoves has one step that is not zero, so
  // none of them sends this pair.
  connect(reset, &QToolButton::clicked, this, [this] { Move(0, 0); });
  ReturnFocusAfterClick(context_, reset);
  layout->addWidget(reset, 1, 1);
  return group;
}

void PositioningTab::Send(FunctionCode code) { context_.commands->Command(code, 0, nullptr); }

void PositioningTab::Move(int32_t dx, int32_t dy) {
  FinePositionBridge bridge(*context_.commands);
  // The bridge is made anew for each click and takes the scope as it is at that moment, before the
  // move that depends on it.
  bridge.SetScope(context_.scope());
  bridge.Move(dx, dy);
}

}  // namespace quillion
