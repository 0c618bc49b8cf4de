// "Load New Typefaces": the typeface files of a folder (TrueType fonts,
// each shown by its full name drawn in the font itself, or FACE files) with
// a browser of its subdirectories and drives, the ten typeface slots drawn
// as their preview pictures, and Load / Remove / Done. A TrueType font is
// converted into the typeface directory before it is loaded; the format,
// the hidden character set and the last TrueType folder are kept in the
// TRUETYPE section of the settings.
#pragma once

#include <QDialog>
#include <string>

#include "shell/session.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace quillion {

class TypefacesDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit TypefacesDialog(Session& session, QWidget* parent = nullptr);
  QListWidget* Available() const { return available_; }
  QListWidget* Loaded() const { return loaded_; }
  QPushButton* Button(const QString& text) const;
  QRadioButton* TrueTypeChoice() const { return trueType_; }
  QRadioButton* FaceChoice() const { return face_; }
  QListWidget* Directories() const { return directories_; }
  QComboBox* Drives() const { return drives_; }
  QPushButton* PreviewButton() const { return preview_; }
  const std::string& CurrentDirectory() const { return directory_; }
  // Makes the folder current and lists its typeface files.
  void ShowDirectory(const std::string& directory);

 public Q_SLOTS:
  void done(int result) override;

 private:
  bool TrueTypeMode() const;
  void FillAvailable();
  void FillDirectories();
  void EnterDirectory(const QString& name);
  void ShowPreview();
  void FillLoaded();
  // Redraws the loaded list's item for the slot at position (0-based).
  void ShowSlot(int position);
  // False, with the reason shown, for a path longer than a slot holds.
  bool FitsSlot(const std::string& path);
  void Load();
  void Remove();
  // The FACE file to load for the chosen available item; empty when nothing
  // is to be loaded (the reason was shown).
  std::string FaceFileFor(const QString& fileName);
  void Error(const QString& text);

  Session& session_;
  std::string directory_;
  QLabel* directoryLabel_ = nullptr;
  QListWidget* directories_ = nullptr;
  QComboBox* drives_ = nullptr;
  QComboBox* characterSet_ = nullptr;
  QPushButton* preview_ = nullptr;
  QListWidget* available_ = nullptr;
  QListWidget* loaded_ = nullptr;
  QRadioButton* trueType_ = nullptr;
  QRadioButton* face_ = nullptr;
};

}  // namespace quillion
