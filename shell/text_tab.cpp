/*
 * Builds a tab of text controls and keeps them in step with the status entries in the shared
 * TabContext. User actions write an entry, through ApplyEntry or directly for the cursor handles,
 * while Refresh goes the other way and sets a control from its entry. The check boxes and the
 * typeface list listen to clicked and activated, which Qt does not emit for setChecked or
 * setCurrentIndex, so refreshing them does not write the entry back. Refresh uses the control
 * pointers unchecked, so the controls must be built first.
 */
#include "shell/text_tab.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <algorithm>

#include "engine/entry.h"
#include "shell/edge_panel.h"
#include "shell/tab_controls.h"

namespace quillion {
namespace {

// Status entries the tab shows.
enum TextEntry : int32_t {
  kHeight = 0,
  kWidth = 1,
  kSlant = 2,
  kTypeface = 6,
  kEdgeKind = 7,
  kEdgeDirection = 8,
  kEdgeDepth = 9,
  kEdgeBlur = 10,
};
constexpr int32_t kItalicSlant = 11;

}  // namespace

// A ticked box gives 11, or the maximum where that is 10 or less; an unticked one gives 0. The
// minimum is applied last and so wins: with a range of 0 to 45 ticking gives 11, with 0 to 8 it
// gives 8, and with a minimum of 3 unticking gives 3.
int32_t ItalicSlant(bool ticked, int32_t minimum, int32_t maximum) {
  const int32_t slant = !ticked ? 0 : maximum <= 10 ? maximum : kItalicSlant;
  return std::max(slant, minimum);
}

TextTab::TextTab(TabContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(BuildCharacterGroup(), 3);
  edge_ = new EdgePanel(context_, {kEdgeKind, kEdgeDirection, kEdgeDepth, kEdgeBlur}, "Edge", this);
  layout->addWidget(edge_, 3);
  // The braced list needs one element type, hence the casts.
  for (int32_t entry : {int32_t{kSlant}, int32_t{kTypeface}, int32_t{ST_HANDLES_SHOWN}}) Refresh(entry);
  FillTypefaces();
}

QWidget* TextTab::BuildCharacterGroup() {
  auto* group = new QGroupBox("Character", this);
  auto* layout = new QGridLayout(group);
  italic_ = new QCheckBox("Italicize", group);
  italic_->setObjectName("Italicize");
  connect(italic_, &QCheckBox::clicked, this, [this](bool ticked) {
    const StatusEntry& e = context_.status[kSlant];
    ApplyEntry(context_, kSlant, ItalicSlant(ticked, e.minimum, e.maximum));
    Refresh(kSlant);
  });
  ReturnFocusAfterClick(context_, italic_);
  typeface_ = new QComboBox(group);
  typeface_->setObjectName("Typeface");
  typeface_->setAccessibleName("Typeface");
  connect(typeface_, &QComboBox::activated, this, [this](int index) {
    // Typeface slots count from 1 and list rows from 0, so row 0 stores 1.
    ApplyEntry(context_, kTypeface, index + 1);
    context_.returnFocus();
  });
  height_ = new EntryField(context_, kHeight, "Height", "Height", "scanlines", group);
  width_ = new EntryField(context_, kWidth, "Width", "Width", "%", group);
  addTypefaces_ = new QPushButton("Add New Typefaces", group);
  addTypefaces_->setObjectName("AddNewTypefaces");
  addTypefaces_->setEnabled(false);
  handles_ = new QCheckBox("Cursor Handles: OFF", group);
  handles_->setObjectName("CursorHandles");
  connect(handles_, &QCheckBox::clicked, this, [this](bool ticked) {
    context_.status[ST_HANDLES_SHOWN].value = ticked ? 1 : 0;
    ShowHandles();
    // An idle pass draws the cursor overlay with or without its handles.
    context_.commands->Command(SYS_IDLE, 0, nullptr);
  });
  ReturnFocusAfterClick(context_, handles_);
  layout->addWidget(italic_, 0, 0);
  layout->addWidget(typeface_, 0, 1);
  layout->addWidget(height_, 1, 0, 1, 2);
  layout->addWidget(width_, 2, 0, 1, 2);
  layout->addWidget(addTypefaces_, 3, 0);
  layout->addWidget(handles_, 3, 1);
  return group;
}

void TextTab::SetLoadTypefacesAction(QAction* action) {
  // The current state is copied first, because enabledChanged reports later changes only. Call
  // this once, with a non-null action: the connections add up.
  addTypefaces_->setEnabled(action->isEnabled());
  connect(action, &QAction::enabledChanged, addTypefaces_, &QPushButton::setEnabled);
  connect(addTypefaces_, &QPushButton::clicked, action, &QAction::trigger, Qt::QueuedConnection);
}

void TextTab::Refresh(int32_t entry) {
  switch (entry) {
    case kHeight: height_->Refresh(); break;
    case kWidth: width_->Refresh(); break;
    case kSlant: italic_->setChecked(context_.status[kSlant].value != 0); break;
    case kTypeface: ShowTypeface(); break;
    case kEdgeKind:
    case kEdgeDirection:
    case kEdgeDepth:
    case kEdgeBlur: edge_->Refresh(entry); break;
    case ST_TYPEFACE_SLOT: FillTypefaces(); break;
    case ST_HANDLES_SHOWN: ShowHandles(); break;
    default: break;
  }
}

void TextTab::FillTypefaces() {
  typeface_->clear();
  for (int32_t slot = 1; slot <= TypefaceSlotCount(); ++slot) {
    const std::string_view name = TypefaceSlotName(slot);
    typeface_->addItem(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
  }
  // Qt selects the first row when items enter an empty list, so the real selection has to be set
  // again after filling.
  ShowTypeface();
}

void TextTab::ShowTypeface() {
  const int32_t typeface = context_.status[kTypeface].value;
  // A value of 3 selects row 2; 0, or one past the last slot, selects nothing.
  typeface_->setCurrentIndex(typeface >= 1 && typeface <= typeface_->count() ? typeface - 1 : -1);
}

void TextTab::ShowHandles() {
  const bool shown = context_.status[ST_HANDLES_SHOWN].value != 0;
  handles_->setChecked(shown);
  handles_->setText(shown ? "Cursor Handles: ON" : "Cursor Handles: OFF");
}

}  // namespace quillion
