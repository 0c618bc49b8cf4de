/*
 * Builds the tab from two tables and turns each click into one engine command. The radio buttons
 * choose which command goes out, and the push buttons supply its value. The choice lives only in
 * the button group, which Send() reads at the moment of the click.
 */
#include "shell/row_spacing_tab.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/tab_controls.h"

namespace quillion {
namespace {

constexpr CommandSpec kRows[] = {
    {"Cursor Row", "CursorRow", POS_SPACING_ROW},
    {"Entire Layer", "EntireLayer", POS_SPACING_LAYER},
    {"Entire Page", "EntirePage", POS_SPACING_PAGE},
};

struct ChangeSpec {
  const char* text;
  const char* name;
  int32_t change;  // scanlines of space above each row; 0 is the default spacing
};
// Listed in column order: the two negative changes must come first to stand under "Less".
constexpr ChangeSpec kChanges[] = {
    {"Down Big", "DownBig", -16},
    {"Down", "Down", -1},
    {"Up", "Up", 1},
    {"Up Big", "UpBig", 16},
};

}  // namespace

RowSpacingTab::RowSpacingTab(TabContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  auto* layout = new QHBoxLayout(this);
  auto* group = new QGroupBox("Change Row Spacing of", this);
  auto* groupLayout = new QVBoxLayout(group);
  rows_ = new QButtonGroup(this);
  for (const CommandSpec& r : kRows) {
    auto* radio = new QRadioButton(r.text, group);
    radio->setObjectName(r.name);
    // The button's id is the function code itself, which Send() casts straight back.
    rows_->addButton(radio, r.code);
    groupLayout->addWidget(radio);
    ReturnFocusAfterClick(context_, radio);
  }
  // One button has to be checked from the start: with none checked, checkedId() is -1 and Send()
  // would pass that on as a command.
  rows_->button(POS_SPACING_ROW)->setChecked(true);
  layout->addWidget(group);

  auto* changes = new QGridLayout;
  // Each heading spans two of the four columns: "Less" over -16 and -1, "More" over 1 and 16.
  changes->addWidget(new QLabel("Less", this), 0, 0, 1, 2, Qt::AlignCenter);
  changes->addWidget(new QLabel("More", this), 0, 2, 1, 2, Qt::AlignCenter);
  int column = 0;
  for (const ChangeSpec& c : kChanges) {
    auto* button = new QPushButton(c.text, this);
    button->setObjectName(c.name);
    connect(button, &QPushButton::clicked, this, [this, change = c.change] { Send(change); });
    ReturnFocusAfterClick(context_, button);
    changes->addWidget(button, 1, column++);
  }
  auto* reset = new QPushButton("Set Default Row Spacing", this);
  reset->setObjectName("SetDefaultRowSpacing");
  connect(reset, &QPushButton::clicked, this, [this] { Send(0); });
  ReturnFocusAfterClick(context_, reset);
  changes->addWidget(reset, 2, 0, 1, 4);
  layout->addLayout(changes);
  layout->addStretch();
}

// With "Entire Page" checked, "Up Big" sends POS_SPACING_PAGE with 16, and the default button
// sends it with 0.
void RowSpacingTab::Send(int32_t change) {
  context_.commands->Command(static_cast<FunctionCode>(rows_->checkedId()), change, nullptr);
}

}  // namespace quillion
