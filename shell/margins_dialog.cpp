/*
 * Runs a modal dialog for four margins whose values live in the engine behind the command sink.
 * Arrow clicks, typed numbers and the Default button all go through Send, and the edits then show
 * what the engine answered, not what was asked for. Changes take effect at once, so closing the
 * dialog by any route reverts nothing; it only takes pending text and applies the checkbox.
 */
#include "shell/margins_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace quillion {
namespace {

// One row of the dialog's table; steps[i] is the command sent by the button drawn with arrows[i],
// so both pairs must keep the same order.
struct MarginControls {
  const char* title;
  const char* name;
  FunctionCode query;  // with -1 it only reports; with v >= 0 it sets
  FunctionCode steps[2];
  Qt::ArrowType arrows[2];
};

// Indexed by Margin, so the rows must stay in enum order from kTop to kRight.
constexpr MarginControls kMargins[] = {
    {"&Top Margin", "top", SET_TOP_MARGIN, {SET_TOP_MARGIN_UP, SET_TOP_MARGIN_DOWN}, {Qt::UpArrow, Qt::DownArrow}},
    {"&Bottom Margin",
     "bottom",
     SET_BOTTOM_MARGIN,
     {SET_BOTTOM_MARGIN_UP, SET_BOTTOM_MARGIN_DOWN},
     {Qt::UpArrow, Qt::DownArrow}},
    {"&Left Margin",
     "left",
     SET_LEFT_MARGIN,
     {SET_LEFT_MARGIN_LEFT, SET_LEFT_MARGIN_RIGHT},
     {Qt::LeftArrow, Qt::RightArrow}},
    {"&Right Margin",
     "right",
     SET_RIGHT_MARGIN,
     {SET_RIGHT_MARGIN_LEFT, SET_RIGHT_MARGIN_RIGHT},
     {Qt::LeftArrow, Qt::RightArrow}},
};
// Follows Qt's arrow order starting at Qt::UpArrow: LeftArrow lies two past it and so picks
// "left".
constexpr const char* kArrowNames[] = {"up", "down", "left", "right"};

QString Plain(const char* title) { return QString(title).remove('&'); }

}  // namespace

MarginsDialog::MarginsDialog(CommandSink& commands, bool marginsShown, QWidget* parent)
    : QDialog(parent), commands_(commands) {
  setWindowTitle("Safetitle Margins");
  setModal(true);
  auto* layout = new QGridLayout(this);
  display_ = new QCheckBox("Display &Safetitle Margins", this);
  display_->setObjectName("displayMargins");
  display_->setChecked(marginsShown);
  layout->addWidget(display_, 0, 0, 1, 2);
  for (int32_t m = kTop; m <= kRight; ++m) {
    const MarginControls& margin = kMargins[m];
    auto* group = new QGroupBox(margin.title, this);
    auto* row = new QHBoxLayout(group);
    auto* edit = new QLineEdit(group);
    edit->setObjectName(QString(margin.name) + "Margin");
    edit->setAccessibleName(Plain(margin.title));
    edit->setMaxLength(5);
    row->addWidget(edit);
    edits_[m] = edit;
    for (int32_t i = 0; i < 2; ++i) {
      auto* arrow = new QToolButton(group);
      arrow->setArrowType(margin.arrows[i]);
      const char* direction = kArrowNames[margin.arrows[i] - Qt::UpArrow];
      arrow->setObjectName(QString(margin.name) + "_" + direction);
      arrow->setAccessibleName(Plain(margin.title) + " " + direction);
      row->addWidget(arrow);
      // Two slots per margin: m = 1, i = 1 lands in slot 3.
      arrows_[2 * m + i] = arrow;
      const FunctionCode code = margin.steps[i];
      connect(arrow, &QToolButton::clicked, this, [this, m, code] { Show(Margin(m), Send(code, 0)); });
    }
    connect(edit, &QLineEdit::editingFinished, this, [this, m] { Commit(Margin(m)); });
    // Fills a two by two grid under the checkbox: m = 2 goes to row 2, column 0.
    layout->addWidget(group, 1 + m / 2, m % 2);
  }
  auto* defaults = new QPushButton("&Default", this);
  auto* done = new QPushButton("Done", this);
  defaults->setObjectName("default");
  done->setObjectName("done");
  defaults->setAutoDefault(false);
  done->setDefault(true);
  layout->addWidget(defaults, 3, 0);
  layout->addWidget(done, 3, 1);
  connect(defaults, &QPushButton::clicked, this, [this] {
    Send(SET_DEFAULT_MARGINS, 0);
    ReadAll();
  });
  connect(done, &QPushButton::clicked, this, &QDialog::accept);
  ReadAll();
  // Margins are displayed while the dialog is open, even if the checkbox is clear; done settles
  // the final state.
  Send(SET_SHOW_MARGINS, 0);
}

// Narrowing to 16 bits restores the sign, so an answer of 0xFFFF becomes -1.
int32_t MarginsDialog::Send(FunctionCode code, int32_t value) {
  // The engine answers 16 bits; the margins are far inside them.
  const auto answer = static_cast<int16_t>(commands_.Command(code, value, nullptr) & 0xFFFF);
  if (onCommand) onCommand();
  return answer;
}

void MarginsDialog::ReadAll() {
  for (int32_t m = kTop; m <= kRight; ++m) Show(Margin(m), Send(kMargins[m].query, -1));
}

// Clearing the modified flag marks the text as the engine's, so Commit ignores it until the user
// types again.
void MarginsDialog::Show(Margin margin, int32_t value) {
  edits_[margin]->setText(QString::number(value));
  edits_[margin]->setModified(false);
}

void MarginsDialog::Commit(Margin margin) {
  QLineEdit* edit = edits_[margin];
  if (!edit->isModified()) return;
  bool number = false;
  // A failed toInt yields 0, so the flag is what separates "abc", which sends -1, from a typed 0,
  // which is set.
  const int32_t typed = edit->text().trimmed().toInt(&number);
  // What is not a margin only asks for the margin in force, which the edit then shows again.
  Show(margin, Send(kMargins[margin].query, number && typed >= 0 ? typed : -1));
}

// Accept and reject both arrive here, so Escape also commits typed values; finished_ keeps a
// repeated call from sending the commands twice.
void MarginsDialog::done(int result) {
  if (!finished_) {
    finished_ = true;
    // A value typed but not yet taken counts, as if the edit had lost the focus.
    for (int32_t m = kTop; m <= kRight; ++m) Commit(Margin(m));
    Send(display_->isChecked() ? SET_SHOW_MARGINS : SET_HIDE_MARGINS, 0);
  }
  QDialog::done(result);
}

}  // namespace quillion
