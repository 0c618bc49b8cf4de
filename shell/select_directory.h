// "Select Directory": the folder chooser behind the Browse buttons of the
// Default Directories dialog. Its list shows the levels of the current
// folder from the root down, then the folder's subdirectories; a double
// click on a level climbs to it, on a subdirectory enters it. The drive
// list holds the file system's root and the operator's home folder.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;

namespace quillion {

class SelectDirectory final : public QDialog {
  Q_OBJECT

 public:
  // Opens on path, made absolute against the application directory.
  SelectDirectory(const std::string& path, const std::string& applicationDirectory, QWidget* parent = nullptr);
  // The folder shown now, which OK returns.
  const std::string& CurrentPath() const { return current_; }
  QListWidget* List() const { return list_; }
  QComboBox* Drives() const { return drives_; }
  QLabel* PathLabel() const { return pathLabel_; }
  // The number of lines at the top of the list that are levels of the path.
  int LevelCount() const { return levels_; }
  // Refills the dialog for the folder.
  void Fill(const std::string& path);

 private:
  void Open(QListWidgetItem* item);

  QListWidget* list_;
  QComboBox* drives_;
  QLabel* pathLabel_;
  std::string current_;
  int levels_ = 0;
};

// The drives of this desktop: the root and the home folder.
std::vector<std::string> DirectoryDrives();
// The drive a folder lies on: the index in DirectoryDrives() of the longest
// drive that is the folder or one of its parents (the root at least).
[[nodiscard]] int DriveOf(const std::string& folder);
// The folders inside path, sorted by name; unreadable ones are left out.
std::vector<std::string> Subdirectories(const std::string& path);

}  // namespace quillion
