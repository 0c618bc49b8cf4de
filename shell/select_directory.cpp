/*
 * Shows one folder at a time and moves between folders by refilling the whole dialog. The
 * constructor, a double click and a drive choice all end in Fill(), which sets current_ and
 * rebuilds the label, the list and the drive selection from it. Open() reads the list back by row,
 * so it depends on the layout Fill() gave it.
 */
#include "shell/select_directory.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/path.h"
#include "shell/engine_text.h"

namespace quillion {
namespace {

namespace fs = std::filesystem;

}  // namespace

std::vector<std::string> Subdirectories(const std::string& path) {
  std::vector<std::string> names;
  std::error_code ec;
  // An error in opening or advancing ends the loop and keeps the names found so far; an unreadable
  // folder gives an empty list.
  for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    // A separate code, so that an entry whose kind cannot be read is skipped without ending the
    // loop.
    std::error_code kind;
    if (it->is_directory(kind)) names.push_back(it->path().filename().string());
  }
  // The iterator promises no order. This one goes by bytes, so capitals come before small letters.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> DirectoryDrives() {
  std::vector<std::string> drives{"/"};
  const std::string home = QDir::homePath().toStdString();
  if (!home.empty() && home != "/") drives.push_back(home);
  return drives;
}

int DriveOf(const std::string& folder) {
  const std::vector<std::string> drives = DirectoryDrives();
  int best = 0;
  for (size_t i = 1; i < drives.size(); ++i) {
    const std::string& d = drives[i];
    // The character after the drive must be a slash: with the drive "/home/op", "/home/op/pages"
    // is inside and "/home/op2" is not.
    const bool inside = folder.compare(0, d.size(), d) == 0 && (folder.size() == d.size() || folder[d.size()] == '/');
    if (inside && d.size() > drives[static_cast<size_t>(best)].size()) best = static_cast<int>(i);
  }
  return best;
}

SelectDirectory::SelectDirectory(const std::string& path, const std::string& applicationDirectory, QWidget* parent)
    : QDialog(parent) {
  setObjectName("SelectDirectory");
  setWindowTitle("Select Directory");
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  list_->setAccessibleName("Directories");
  layout->addWidget(list_);
  auto* form = new QFormLayout;
  pathLabel_ = new QLabel(this);
  form->addRow("Current &Directory:", pathLabel_);
  drives_ = new QComboBox(this);
  for (const std::string& drive : DirectoryDrives()) drives_->addItem(Latin1(drive));
  form->addRow("Dri&ves:", drives_);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QListWidget::itemDoubleClicked, this, &SelectDirectory::Open);
  // activated comes only from the operator's choice, so the setCurrentIndex() in Fill() does not
  // lead back here.
  connect(drives_, &QComboBox::activated, this,
          [this](int index) { Fill(drives_->itemText(index).toLatin1().toStdString()); });
  // A path stored by another desktop, or a relative one, is taken from the
  // application directory; one that no longer exists opens there.
  std::string start = AdaptStoredPath(path.empty() ? applicationDirectory : path, applicationDirectory);
  std::error_code ec;
  if (!fs::is_directory(SystemPath(start), ec)) start = applicationDirectory;
  Fill(SystemPath(start));
}

void SelectDirectory::Fill(const std::string& path) {
  std::error_code ec;
  // Removes "." and ".." by the text alone, without following links. A trailing slash survives
  // this and is stripped next, except from the root itself.
  fs::path absolute = fs::absolute(fs::path(path), ec).lexically_normal();
  std::string text = absolute.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  current_ = text;
  pathLabel_->setText(Latin1(current_));
  list_->clear();
  levels_ = 0;
  // "/home/op" gives the lines "/", "home" and "op", so levels_ becomes 3 and the subdirectories
  // start at row 3.
  for (const fs::path& level : fs::path(current_)) {
    if (level.empty()) continue;
    list_->addItem(Latin1(level.string()));
    ++levels_;
  }
  // The two leading spaces set subdirectories apart from levels; Open() cuts exactly two
  // characters off again.
  for (const std::string& name : Subdirectories(current_)) list_->addItem(Latin1("  " + name));
  drives_->setCurrentIndex(DriveOf(current_));
}

void SelectDirectory::Open(QListWidgetItem* item) {
  const int row = list_->row(item);
  if (row < 0) return;
  fs::path next;
  if (row < levels_) {
    // Joins the levels down to the clicked one: row 1 of "/home/op" gives "/home".
    for (int i = 0; i <= row; ++i) next /= list_->item(i)->text().toLatin1().toStdString();
  } else {
    next = fs::path(current_) / item->text().mid(2).toLatin1().toStdString();
  }
  // Fill() clears the list and so deletes item; nothing may use it after this call.
  Fill(next.string());
}

}  // namespace quillion
