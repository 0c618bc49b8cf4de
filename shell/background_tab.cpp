#include "shell/background_tab.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstring>

#include "shell/picture_dialog.h"
#include "shell/session.h"
#include "shell/tab_controls.h"

namespace quillion {
namespace {

constexpr const char* kDialogTitle = "Select Background Graphic";

}  // namespace

BackgroundTab::BackgroundTab(TabContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  auto* layout = new QVBoxLayout(this);
  auto* caption = new QLabel("Current Background Graphic Image:", this);
  name_ = new QLineEdit(this);
  name_->setObjectName("CurrentBackground");
  name_->setAccessibleName("Current Background Graphic Image");
  name_->setReadOnly(true);
  name_->setFocusPolicy(Qt::NoFocus);
  caption->setBuddy(name_);
  layout->addWidget(caption);
  layout->addWidget(name_);

  auto* choices = new QHBoxLayout;
  auto* group = new QButtonGroup(this);
  none_ = new QRadioButton("      No Graphic\n(Background Video)", this);
  none_->setObjectName("NoGraphic");
  none_->setAccessibleName("No Graphic (Background Video)");
  select_ = new QRadioButton("      Select New\nBackground Graphic", this);
  select_->setObjectName("SelectNewBackground");
  select_->setAccessibleName("Select New Background Graphic");
  for (QRadioButton* radio : {none_, select_}) {
    group->addButton(radio);
    choices->addWidget(radio);
    ReturnFocusAfterClick(context_, radio);
  }
  connect(none_, &QRadioButton::clicked, this, &BackgroundTab::RemovePicture);
  connect(select_, &QRadioButton::clicked, this, &BackgroundTab::SelectPicture);
  choices->addStretch();
  layout->addLayout(choices);
  layout->addStretch();
  ShowPicture();
}

void BackgroundTab::Refresh(int32_t entry) {
  if (entry == ST_BACKGROUND_FILE) ShowPicture();
}

std::string BackgroundTab::CurrentName() const {
  const char* name = context_.status[ST_BACKGROUND_FILE].text;
  return name == nullptr ? std::string() : std::string(name, strnlen(name, kStatusTextSize));
}

void BackgroundTab::RemovePicture() {
  context_.commands->Command(IMG_REMOVE_BACKGROUND, 0, nullptr);
  if (context_.session != nullptr) context_.session->host.SetStatusText(ST_BACKGROUND_FILE, "");
  ShowPicture();
}

void BackgroundTab::SelectPicture() {
  // The dialog opens on the picture shown now, else where the last one came from.
  const std::string current = CurrentName();
  const std::string start = PictureFolder(current).empty() ? LastImageFolder(context_) : current;
  const std::string path = ChoosePicture(context_, kDialogTitle, start);
  if (path.empty()) {
    ShowPicture();
    return;
  }
  // The engine names a picture it has read in entry 48 and reports one it
  // could not read, keeping the picture and the name shown before; the
  // folder is kept only when the picture was taken.
  SendPicturePath(context_, IMG_LOAD_BACKGROUND, path);
  if (CurrentName() == path) KeepPictureFolder(context_, path);
  ShowPicture();
}

// A named picture is shown; without one the background video is.
void BackgroundTab::ShowPicture() {
  const std::string name = CurrentName();
  name_->setText(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
  (name.empty() ? none_ : select_)->setChecked(true);
}

}  // namespace quillion
