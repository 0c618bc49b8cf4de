/*
 * Adds picture files to the page as logos and shows the name and largest size of the logo under
 * the cursor. What it shows is read from the shared status table, not kept here: Refresh reacts to
 * the logo entries and ShowLogo fills the fields again from the table. CursorOnLogo decides both
 * whether the button is enabled and whether a click on it does anything.
 */
#include "shell/logos_tab.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstring>

#include "core/char_cell.h"
#include "shell/picture_dialog.h"
#include "shell/tab_controls.h"

namespace quillion {
namespace {

constexpr const char* kDialogTitle = "Select Graphic Image to use as a Logo";
constexpr const char* kNotOnLogo = "Cursor not on Logo.";
// A logo at its largest is drawn at its own proportions: width 100 %.
constexpr int32_t kFullWidth = 100;
constexpr int kEditWidth = 48;

// Without focus the field can't take the keyboard away from the page.
QLineEdit* ReadOnlyEdit(const QString& name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setReadOnly(true);
  edit->setFocusPolicy(Qt::NoFocus);
  return edit;
}

}  // namespace

LogosTab::LogosTab(TabContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  auto* layout = new QHBoxLayout(this);
  auto* add = new QPushButton("Add New\n   Logo", this);
  add->setObjectName("AddNewLogo");
  add->setAccessibleName("Add New Logo");
  connect(add, &QPushButton::clicked, this, &LogosTab::AddLogo);
  ReturnFocusAfterClick(context_, add);
  layout->addWidget(add);

  auto* details = new QGridLayout;
  name_ = ReadOnlyEdit("LogoName", this);
  height_ = ReadOnlyEdit("MaximumHeight", this);
  width_ = ReadOnlyEdit("MaximumWidth", this);
  height_->setMaximumWidth(kEditWidth);
  width_->setMaximumWidth(kEditWidth);
  const struct {
    const char* label;
    QLineEdit* edit;
    const char* unit;
  } rows[] = {
      {"Logo Name:", name_, ""}, {"Maximum Height:", height_, "scanlines"}, {"Maximum Width:", width_, "pixels"}};
  int row = 0;
  for (const auto& r : rows) {
    auto* label = new QLabel(r.label, this);
    label->setBuddy(r.edit);
    r.edit->setAccessibleName(QString(r.label).chopped(1));
    details->addWidget(label, row, 0);
    // The name has no unit label, so it spans columns 1 and 2; the two sizes leave column 2 to
    // their unit.
    details->addWidget(r.edit, row, 1, 1, r.edit == name_ ? 2 : 1);
    if (r.edit != name_) details->addWidget(new QLabel(r.unit, this), row, 2);
    ++row;
  }
  maximumSize_ = new QPushButton("Set to Maximum Size", this);
  maximumSize_->setObjectName("SetToMaximumSize");
  connect(maximumSize_, &QPushButton::clicked, this, &LogosTab::SetToMaximumSize);
  ReturnFocusAfterClick(context_, maximumSize_);
  details->addWidget(maximumSize_, row, 0, 1, 3);
  layout->addLayout(details);
  layout->addStretch();
  // Comes last because it writes to all three fields and the button.
  ShowLogo();
}

// A change to any entry of the range redraws all the fields, since the name and the sizes are
// judged together.
void LogosTab::Refresh(int32_t entry) {
  if (entry >= ST_PICTURE_SIZE_1 && entry <= ST_PICTURE_NAME) ShowLogo();
}

// The engine names the logo under the cursor and gives its size, or writes
// the no-logo text and zero sizes; before it has said either the entries
// hold the shell's initial values and an empty name.
bool LogosTab::CursorOnLogo() const {
  // Size and name must both speak for a logo: the text pointer may be null before a name is set,
  // so it is tested before it is read.
  const char* name = context_.status[ST_PICTURE_NAME].text;
  return context_.status[ST_PICTURE_SIZE_1].value != 0 && name != nullptr && name[0] != '\0' &&
         std::strcmp(name, kNoLogoText) != 0;
}

void LogosTab::AddLogo() {
  // An empty path means that no picture was chosen; nothing is sent then.
  const std::string path = ChoosePicture(context_, kDialogTitle, LastImageFolder(context_));
  // Any answer but 0 means the picture was taken: its folder is kept.
  if (!path.empty() && SendPicturePath(context_, IMG_ADD_LOGO, path) != 0) KeepPictureFolder(context_, path);
  ShowLogo();
}

void LogosTab::SetToMaximumSize() {
  if (!CursorOnLogo()) return;
  const StatusEntry& height = context_.status[ATTR_HEIGHT];
  // The logo's height is held within the limits of the height entry: a logo 700 high with limits
  // 10 to 500 gives 500.
  const int32_t tallest = std::clamp<int32_t>(context_.status[ST_PICTURE_SIZE_1].value, height.minimum, height.maximum);
  ApplyEntry(context_, ATTR_HEIGHT, tallest);
  ApplyEntry(context_, ATTR_WIDTH, kFullWidth);
  // The Text tab shows the two values again at the next idle pass.
  context_.status[ATTR_HEIGHT].changed = -1;
  context_.status[ATTR_WIDTH].changed = -1;
}

void LogosTab::ShowLogo() {
  const bool onLogo = CursorOnLogo();
  if (onLogo) {
    const char* name = context_.status[ST_PICTURE_NAME].text;
    // The length is bounded by the entry's text size, so a name that fills the entry without a
    // terminating zero is not read past its end.
    name_->setText(QString::fromLatin1(name, static_cast<qsizetype>(strnlen(name, kStatusTextSize))));
    height_->setText(QString::number(context_.status[ST_PICTURE_SIZE_1].value));
    width_->setText(QString::number(context_.status[ST_PICTURE_SIZE_2].value));
  } else {
    name_->setText(kNotOnLogo);
    height_->clear();
    width_->clear();
  }
  maximumSize_->setEnabled(onLogo);
}

}  // namespace quillion
