/*
 * Runs the browsing, previewing, loading and removal of typefaces around two pieces of state:
 * directory_, the folder shown, and the format buttons, which decide both the file pattern and
 * whether a conversion comes first. A change of folder goes through ShowDirectory, which
 * normalises the path and refills the folder and file lists. Load turns the chosen file into a
 * FACE path, prepares the slot with it and then sends the engine command; Remove makes the slot
 * current before sending its own. Both redraw just the row concerned, and done() stores the
 * choices in the settings.
 */
#include "shell/typefaces_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <array>
#include <filesystem>

#include "engine/entry.h"
#include "host/typeface_loading.h"
#include "shell/engine_text.h"
#include "shell/prompter.h"
#include "shell/select_directory.h"
#include "shell/typeface_items.h"
#include "typeface/truetype_converter.h"

namespace quillion {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSection = "TRUETYPE";
// The value of LAST_FORMAT that means FACE files, also used when the setting is absent. done()
// writes 0 for TrueType, and a stored number other than 1 reads as TrueType.
constexpr int32_t kFaceFormat = 1;
constexpr int kItemHeight = 20;
// The font heights named here are line heights; a font's em is about four
// fifths of its line.
constexpr int kNameEm = kItemHeight * 4 / 5;
// This is 32 pixels. DrawFontName gives it a text box 48 high, which from y = 10 ends at 58,
// within the 64 pixels of the preview.
constexpr int kPreviewEm = 40 * 4 / 5;
constexpr QPoint kPreviewAt{10, 10};
constexpr QSize kPreviewSize{420, 64};
constexpr int kNameWidth = 320;
constexpr const char* kTrueTypePattern = "*.TTF";
constexpr const char* kFacePattern = "*.FAC";
constexpr const char* kUpLevel = "..";
// Where TrueType fonts are looked for before a folder was ever chosen.
constexpr const char* kSystemFontFolder = "/usr/share/fonts";
// The position in this array is what CHARACTER_SET stores, so reordering the names would change
// the meaning of settings already saved.
constexpr std::array<const char*, 10> kCharacterSets{"Latin1 / English, etc.",
                                                     "Latin2",
                                                     "Arabic",
                                                     "Baltic",
                                                     "Cyrillic",
                                                     "Greek",
                                                     "Hebrew",
                                                     "Turkish",
                                                     "Vietnamese",
                                                     "Unicode"};

// The error_code overload keeps an unreadable path from throwing; it just counts as no directory.
bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

// The system's font folder, else the first standard font location there is.
std::string SystemFontFolder() {
  if (IsDirectory(kSystemFontFolder)) return kSystemFontFolder;
  for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::FontsLocation)) {
    if (IsDirectory(Bytes(folder))) return Bytes(folder);
  }
  // The last resort is a folder to start browsing from, even though no font folder was found.
  return Bytes(QDir::homePath());
}

// The wait cursor for as long as a conversion runs, however it ends.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  // Override cursors form a stack, one restore for each set. A copy would restore twice and take
  // away a cursor set elsewhere, so copying is ruled out.
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

QListWidget* TypefaceList(QWidget* parent, const char* name) {
  auto* list = new QListWidget(parent);
  list->setObjectName(name);
  // A view doesn't take ownership of its delegate; making the list its parent ties their lifetimes
  // together.
  list->setItemDelegate(new TypefaceItemDelegate(list));
  return list;
}

}  // namespace

TypefacesDialog::TypefacesDialog(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
  setObjectName("TypefacesDialog");
  setWindowTitle("Load New Typefaces");
  auto* layout = new QVBoxLayout(this);
  auto* lists = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel("Available Typefaces", this));
  available_ = TypefaceList(this, "AvailableTypefaces");
  left->addWidget(available_);
  directoryLabel_ = new QLabel(this);
  directoryLabel_->setObjectName("CurrentDirectory");
  directoryLabel_->setAccessibleName("Current Directory");
  left->addWidget(directoryLabel_);
  auto* directoriesLabel = new QLabel("&Directories:", this);
  directories_ = new QListWidget(this);
  directories_->setObjectName("Directories");
  directoriesLabel->setBuddy(directories_);
  left->addWidget(directoriesLabel);
  left->addWidget(directories_);
  auto* drivesLabel = new QLabel("Dri&ves:", this);
  drives_ = new QComboBox(this);
  drives_->setObjectName("Drives");
  for (const std::string& drive : DirectoryDrives()) drives_->addItem(Latin1(drive));
  drivesLabel->setBuddy(drives_);
  left->addWidget(drivesLabel);
  left->addWidget(drives_);
  auto* format = new QGroupBox("Typeface Format", this);
  auto* formatLayout = new QVBoxLayout(format);
  trueType_ = new QRadioButton("TrueType", format);
  face_ = new QRadioButton("Brackenfield", format);
  formatLayout->addWidget(trueType_);
  formatLayout->addWidget(face_);
  left->addWidget(format);
  characterSet_ = new QComboBox(this);
  characterSet_->setObjectName("CharacterSet");
  for (const char* name : kCharacterSets) characterSet_->addItem(name);
  characterSet_->setVisible(false);  // only remembered
  lists->addLayout(left);
  auto* right = new QVBoxLayout;
  auto* loadedLabel = new QLabel("&Loaded Typefaces", this);
  loaded_ = TypefaceList(this, "LoadedTypefaces");
  loadedLabel->setBuddy(loaded_);
  right->addWidget(loadedLabel);
  right->addWidget(loaded_);
  preview_ = new QPushButton(this);
  preview_->setObjectName("TypefacePreview");
  preview_->setFixedSize(kPreviewSize);
  preview_->setIconSize(kPreviewSize);
  right->addWidget(preview_);
  lists->addLayout(right);
  layout->addLayout(lists);
  auto* buttons = new QDialogButtonBox(this);
  connect(buttons->addButton("Load", QDialogButtonBox::ActionRole), &QPushButton::clicked, this, [this] { Load(); });
  connect(buttons->addButton("&Remove", QDialogButtonBox::ActionRole), &QPushButton::clicked, this,
          [this] { Remove(); });
  connect(buttons->addButton("Done", QDialogButtonBox::AcceptRole), &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(buttons);
  connect(directories_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { EnterDirectory(item->text()); });
  // activated comes only from the user's choice, not from setCurrentIndex, so ShowDirectory can
  // update this box without calling itself again.
  connect(drives_, &QComboBox::activated, this, [this](int index) { ShowDirectory(Bytes(drives_->itemText(index))); });
  connect(available_, &QListWidget::currentRowChanged, this, [this] { ShowPreview(); });

  // An index outside the list falls back to the first entry: with ten names, a stored 10 or -1
  // becomes 0.
  const int32_t characterSet = session_.settings.GetInt(kSection, "CHARACTER_SET", 0);
  characterSet_->setCurrentIndex(characterSet >= 0 && characterSet < characterSet_->count() ? characterSet : 0);
  const bool faceMode = session_.settings.GetInt(kSection, "LAST_FORMAT", kFaceFormat) == kFaceFormat;
  (faceMode ? face_ : trueType_)->setChecked(true);
  // Changing the format toggles two buttons, one off and one on. Acting only on the one switched
  // on fills the lists once per change.
  const auto modeChanged = [this](bool on) {
    if (!on) return;
    if (!TrueTypeMode()) {
      ShowDirectory(session_.host.StatusTextAt(ST_FIRST_DIRECTORY));
      return;
    }
    // The remembered folder may have been removed since, so it is used only while it still is a
    // directory.
    const std::string last = session_.settings.GetText(kSection, "LAST_DIRECTORY", "");
    ShowDirectory(IsDirectory(last) ? last : SystemFontFolder());
  };
  // Connected only after the stored format was checked, so that first setChecked runs no handler.
  // The direct call below does the first fill instead, whichever button is on.
  connect(trueType_, &QRadioButton::toggled, this, modeChanged);
  connect(face_, &QRadioButton::toggled, this, modeChanged);
  modeChanged(true);
  FillLoaded();
  // Gives Load a target slot from the start, without a click in the list.
  loaded_->setCurrentRow(0);
}

// Compares the text exactly as it was set, mnemonic mark included: the remove button is found as
// "&Remove", not "Remove". Gives null when no button matches.
QPushButton* TypefacesDialog::Button(const QString& text) const {
  for (auto* button : findChildren<QPushButton*>()) {
    if (button->text() == text) return button;
  }
  return nullptr;
}

bool TypefacesDialog::TrueTypeMode() const { return trueType_->isChecked(); }

void TypefacesDialog::ShowDirectory(const std::string& directory) {
  std::error_code ec;
  // Normalising turns "/usr/share/../fonts/" into "/usr/fonts/", and the loop below drops the last
  // slash but leaves a bare "/" alone. A slash left at the end would make parent_path() return the
  // same folder, so going up a level would go nowhere.
  std::string path = fs::absolute(fs::path(directory), ec).lexically_normal().string();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // Set before the calls below, because both fill methods read directory_ rather than take a path.
  directory_ = path;
  directoryLabel_->setText(Latin1(directory_));
  drives_->setCurrentIndex(DriveOf(directory_));
  FillDirectories();
  FillAvailable();
}

void TypefacesDialog::FillDirectories() {
  directories_->clear();
  // The root has no parent, so it gets no entry for going up.
  if (fs::path(directory_) != fs::path(directory_).root_path()) directories_->addItem(kUpLevel);
  for (const std::string& name : Subdirectories(directory_)) directories_->addItem(Latin1(name));
}

void TypefacesDialog::EnterDirectory(const QString& name) {
  const fs::path current(directory_);
  // parent_path() merely cuts off the last part of the text, which is right here because
  // ShowDirectory has already removed any ".." from directory_.
  ShowDirectory((name == kUpLevel ? current.parent_path() : current / Bytes(name)).string());
}

void TypefacesDialog::FillAvailable() {
  available_->clear();
  const QDir dir(Latin1(directory_));
  const bool trueType = TrueTypeMode();
  // Names are matched whatever their case: "*.TTF" also finds "sans.ttf".
  const QStringList files =
      dir.entryList({trueType ? kTrueTypePattern : kFacePattern}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  const int height = trueType ? kItemHeight : available_->fontMetrics().ascent();
  for (const QString& name : files) {
    auto* item = new QListWidgetItem(name, available_);
    // The file name is kept apart from the text, since the text may become the font's full name
    // below. Load and ShowPreview find the file through this role.
    item->setData(Qt::UserRole, name);
    item->setSizeHint({0, height});
    if (!trueType) continue;
    // Each font in the folder is read and drawn here, so the time to fill the list grows with the
    // folder.
    const FontName drawn = DrawFontName(dir.filePath(name), kNameEm, {kNameWidth, kItemHeight}, {2, 0});
    // A file that gives no name stays in the list under its file name, without an ink picture.
    if (drawn.fullName.isEmpty()) continue;
    item->setText(drawn.fullName);
    item->setData(kInkRole, drawn.ink);
  }
  // Brings the preview into line with the rebuilt list, so no picture of a font from the previous
  // folder or format remains.
  ShowPreview();
}

void TypefacesDialog::ShowPreview() {
  // Cleared first, so that each early return below leaves the button blank instead of showing the
  // previous font.
  preview_->setIcon(QIcon());
  const QListWidgetItem* chosen = available_->currentItem();
  if (!TrueTypeMode() || chosen == nullptr) return;
  const QString path = QDir(Latin1(directory_)).filePath(chosen->data(Qt::UserRole).toString());
  // Drawn afresh from the file, because the ink kept in the list item is only kItemHeight high.
  const FontName drawn = DrawFontName(path, kPreviewEm, kPreviewSize, kPreviewAt);
  if (drawn.fullName.isEmpty()) return;
  preview_->setIcon(QPixmap::fromImage(Colourised(drawn.ink, Qt::black, Qt::white)));
}

// Rows count from 0 and slots from 1, so row 0 shows slot 1. The row must already exist in the
// loaded list.
void TypefacesDialog::ShowSlot(int position) {
  QListWidgetItem* item = loaded_->item(position);
  const int32_t slot = position + 1;
  const std::string fullName = TypefaceSlotFullName(slot);
  item->setText(Latin1(fullName.empty() ? std::string(TypefaceSlotName(slot)) : fullName));
  const std::optional<PreviewPicture> picture = TypefaceSlotPreview(slot);
  // A slot without a preview stores a null image. That overwrites the picture of a typeface just
  // removed and makes the delegate draw the text instead.
  item->setData(kInkRole, picture ? PreviewInk(*picture) : QImage());
}

void TypefacesDialog::FillLoaded() {
  loaded_->clear();
  for (int32_t slot = 1; slot <= TypefaceSlotCount(); ++slot) {
    // The item joins the list on construction, which ShowSlot relies on when it looks the row up
    // by position.
    auto* item = new QListWidgetItem(loaded_);
    item->setSizeHint({0, kItemHeight});
    ShowSlot(slot - 1);
  }
}

void TypefacesDialog::Error(const QString& text) {
  (void)Prompts().Ask(MessageIcon::Error, "Error", text, Buttons::Ok);
}

bool TypefacesDialog::FitsSlot(const std::string& path) {
  // A path of exactly the longest length still fits.
  if (path.size() <= LongestTypefacePath()) return true;
  Error("The typeface path is too long:\n" + Latin1(path));
  return false;
}

std::string TypefacesDialog::FaceFileFor(const QString& fileName) {
  const fs::path source = fs::path(directory_) / Bytes(fileName);
  // A FACE file is loaded from where it lies, with no conversion or copy; only its path length is
  // checked.
  if (!TrueTypeMode()) return FitsSlot(source.string()) ? source.string() : std::string();
  const std::string base = source.stem().string();
  const fs::path face = fs::path(session_.host.StatusTextAt(ST_FIRST_DIRECTORY)) / FaceFileNameFor(source.string());
  // Checked before the question and the conversion, so that no file is written that a slot
  // couldn't name.
  if (!FitsSlot(face.string())) return {};
  std::error_code ignored;
  if (fs::exists(face, ignored) && Prompts().Ask(MessageIcon::Question, "Load New Typefaces",
                                                 Latin1(face.string()) + " already exists.\nDo you want to replace it?",
                                                 Buttons::YesNoDefaultNo) != Answer::Yes) {
    return {};
  }
  // Stored once the conversion is about to start, so the folder is remembered even if the
  // conversion then fails or the dialog is later closed in FACE mode.
  session_.settings.Set(kSection, "LAST_DIRECTORY", directory_);
  const char* error = nullptr;
  {
    // The block ends the wait cursor before an error message can open below.
    const WaitCursor wait;
    error = ConvertTypeface(source.c_str(), face.c_str(), base.c_str());
  }
  if (error != nullptr) {
    (void)Prompts().Ask(MessageIcon::Error, kTrueTypeErrorTitle, error, Buttons::Ok);
    return {};
  }
  return face.string();
}

// Needs a row in both lists. A missing slot is reported, while a missing file choice simply does
// nothing.
void TypefacesDialog::Load() {
  const int position = loaded_->currentRow();
  if (position < 0) {
    Error("No position is selected\nto load the new typeface into");
    return;
  }
  QListWidgetItem* chosen = available_->currentItem();
  if (chosen == nullptr) return;
  const std::string path = FaceFileFor(chosen->data(Qt::UserRole).toString());
  // Empty also covers a user who declined to replace an existing file, so no further message is
  // shown here.
  if (path.empty()) return;
  std::string reason;
  // The load command below carries neither slot nor path, so both have to be handed over first. A
  // refusal stops here with its reason, before any command is sent.
  if (!PrepareTypefaceSlot(position + 1, path, reason)) {
    Error("The typeface can not be loaded:\n" + Latin1(reason));
    return;
  }
  (void)session_.Send(SET_LOAD_TYPEFACE);
  ShowSlot(position);
  // Moves on to the next slot so that several typefaces can be loaded in a row. After the last it
  // wraps: with ten rows, position 9 goes to 0.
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
  // The unload command names no slot and relies on the current one, so nothing is sent when the
  // slot can't be made current.
  if (!SetCurrentTypefaceSlot(position + 1)) return;
  (void)session_.Send(SET_UNLOAD_TYPEFACE);
  ShowSlot(position);
}

// Both accept and reject end here, so the choices are stored however the user closes the dialog.
void TypefacesDialog::done(int result) {
  session_.settings.SetInt(kSection, "LAST_FORMAT", TrueTypeMode() ? 0 : kFaceFormat);
  session_.settings.SetInt(kSection, "CHARACTER_SET", characterSet_->currentIndex());
  // The folder shown in FACE mode is left out, as it would overwrite the last TrueType folder.
  if (TrueTypeMode()) session_.settings.Set(kSection, "LAST_DIRECTORY", directory_);
  QDialog::done(result);
}

}  // namespace quillion
