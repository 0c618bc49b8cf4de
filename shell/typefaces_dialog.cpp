#include "shell/typefaces_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <filesystem>

#include "engine/entry.h"
#include "host/typeface_loading.h"
#include "shell/prompter.h"
#include "typeface/truetype_converter.h"

namespace quillion {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSection = "TRUETYPE";
constexpr int32_t kFaceFormat = 1;
constexpr int kItemHeight = 20;
// Where TrueType fonts are looked for before a folder was ever chosen.
constexpr const char* kSystemFontFolder = "/usr/share/fonts";

QString Latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Bytes(const QString& text) { return text.toLatin1().toStdString(); }

// The font's own family and style drawn from its bytes in memory: the font
// is registered with the application only while its item is made, and
// nothing is written beside it.
void ShowInOwnFont(QListWidgetItem& item, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;
  const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
  if (id < 0) return;
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  if (!families.isEmpty()) {
    QFont font(families.front());
    font.setPixelSize(kItemHeight - 4);
    item.setFont(font);
    item.setText(families.front());
  }
}

}  // namespace

TypefacesDialog::TypefacesDialog(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
  setObjectName("TypefacesDialog");
  setWindowTitle("Load New Typefaces");
  auto* layout = new QVBoxLayout(this);
  auto* lists = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel("Available Typefaces", this));
  available_ = new QListWidget(this);
  available_->setObjectName("AvailableTypefaces");
  left->addWidget(available_);
  directoryLabel_ = new QLabel(this);
  directoryLabel_->setObjectName("CurrentDirectory");
  left->addWidget(directoryLabel_);
  trueType_ = new QRadioButton("TrueType", this);
  face_ = new QRadioButton("FACE files", this);
  left->addWidget(trueType_);
  left->addWidget(face_);
  lists->addLayout(left);
  auto* right = new QVBoxLayout;
  auto* loadedLabel = new QLabel("&Loaded Typefaces", this);
  loaded_ = new QListWidget(this);
  loaded_->setObjectName("LoadedTypefaces");
  loadedLabel->setBuddy(loaded_);
  right->addWidget(loadedLabel);
  right->addWidget(loaded_);
  lists->addLayout(right);
  layout->addLayout(lists);
  auto* buttons = new QDialogButtonBox(this);
  connect(buttons->addButton("Load", QDialogButtonBox::ActionRole), &QPushButton::clicked, this, [this] { Load(); });
  connect(buttons->addButton("&Remove", QDialogButtonBox::ActionRole), &QPushButton::clicked, this,
          [this] { Remove(); });
  connect(buttons->addButton("Done", QDialogButtonBox::AcceptRole), &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(buttons);

  const bool faceMode = session_.settings.GetInt(kSection, "LAST_FORMAT", kFaceFormat) == kFaceFormat;
  (faceMode ? face_ : trueType_)->setChecked(true);
  const auto modeChanged = [this](bool on) {
    if (!on) return;
    ShowDirectory(TrueTypeMode() ? session_.settings.GetText(kSection, "LAST_DIRECTORY", kSystemFontFolder)
                                 : session_.host.StatusTextAt(ST_FIRST_DIRECTORY));
  };
  connect(trueType_, &QRadioButton::toggled, this, modeChanged);
  connect(face_, &QRadioButton::toggled, this, modeChanged);
  modeChanged(true);
  FillLoaded();
  loaded_->setCurrentRow(0);
}

QPushButton* TypefacesDialog::Button(const QString& text) const {
  for (auto* button : findChildren<QPushButton*>()) {
    if (button->text() == text) return button;
  }
  return nullptr;
}

bool TypefacesDialog::TrueTypeMode() const { return trueType_->isChecked(); }

void TypefacesDialog::ShowDirectory(const std::string& directory) {
  directory_ = directory;
  directoryLabel_->setText(Latin1(directory));
  FillAvailable();
}

void TypefacesDialog::FillAvailable() {
  available_->clear();
  const QDir dir(Latin1(directory_));
  // Names are matched whatever their case: "*.TTF" also finds "sans.ttf".
  const QStringList files = dir.entryList({TrueTypeMode() ? "*.ttf" : "*.fac"}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QString& name : files) {
    auto* item = new QListWidgetItem(name, available_);
    item->setData(Qt::UserRole, name);
    item->setSizeHint({0, kItemHeight});
    if (TrueTypeMode()) ShowInOwnFont(*item, dir.filePath(name));
  }
}

void TypefacesDialog::FillLoaded() {
  loaded_->clear();
  for (int32_t slot = 1; slot <= TypefaceSlotCount(); ++slot) {
    auto* item = new QListWidgetItem(Latin1(TypefaceSlotName(slot)), loaded_);
    item->setSizeHint({0, kItemHeight});
  }
}

void TypefacesDialog::Error(const QString& text) { (void)Prompts().Ask(MessageIcon::Error, "Error", text, Buttons::Ok); }

std::string TypefacesDialog::FaceFileFor(const QString& fileName) {
  const fs::path source = fs::path(directory_) / Bytes(fileName);
  if (!TrueTypeMode()) return source.string();
  const std::string base = source.stem().string();
  const fs::path face = fs::path(session_.host.StatusTextAt(ST_FIRST_DIRECTORY)) / (base + ".FAC");
  if (face.string().size() > LongestTypefacePath()) {
    Error("The typeface path is too long:\n" + Latin1(face.string()));
    return {};
  }
  std::error_code ignored;
  if (fs::exists(face, ignored) &&
      Prompts().Ask(MessageIcon::Question, "Load New Typefaces",
                    Latin1(face.string()) + " already exists.\nDo you want to replace it?",
                    Buttons::YesNoDefaultNo) != Answer::Yes) {
    return {};
  }
  session_.settings.Set(kSection, "LAST_DIRECTORY", directory_);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const char* error = ConvertTypeface(source.c_str(), face.c_str(), base.c_str());
  QApplication::restoreOverrideCursor();
  if (error != nullptr) {
    (void)Prompts().Ask(MessageIcon::Error, kTrueTypeErrorTitle, error, Buttons::Ok);
    return {};
  }
  return face.string();
}

void TypefacesDialog::Load() {
  const int position = loaded_->currentRow();
  if (position < 0) {
    Error("No position is selected\nto load the new typeface into");
    return;
  }
  QListWidgetItem* chosen = available_->currentItem();
  if (chosen == nullptr) return;
  const std::string path = FaceFileFor(chosen->data(Qt::UserRole).toString());
  if (path.empty()) return;
  int16_t result = 0;
  std::string reason;
  if (!LoadTypefaceSlot(position + 1, path, result, reason)) {
    Error("The typeface can not be loaded:\n" + Latin1(reason));
    return;
  }
  loaded_->item(position)->setText(Latin1(TypefaceSlotName(position + 1)));
  loaded_->setCurrentRow((position + 1) % loaded_->count());
}

void TypefacesDialog::Remove() {
  const int position = loaded_->currentRow();
  if (position < 0) {
    Error("No Typeface is selected");
    return;
  }
  if (position == 0) {
    Error("Can not remove the Typeface in the first slot");
    return;
  }
  if (!SetCurrentTypefaceSlot(position + 1)) return;
  (void)session_.Send(SET_UNLOAD_TYPEFACE);
  loaded_->item(position)->setText(Latin1(TypefaceSlotName(position + 1)));
}

void TypefacesDialog::done(int result) {
  session_.settings.SetInt(kSection, "LAST_FORMAT", TrueTypeMode() ? 0 : kFaceFormat);
  session_.settings.SetInt(kSection, "CHARACTER_SET", session_.settings.GetInt(kSection, "CHARACTER_SET", 0));
  if (TrueTypeMode()) session_.settings.Set(kSection, "LAST_DIRECTORY", directory_);
  QDialog::done(result);
}

}  // namespace quillion
