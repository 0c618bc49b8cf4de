// "Load New Typefaces": the typeface files of a folder (TrueType fonts,
// each shown by its full name drawn in the font itself, or FACE files), the
// ten typeface slots, and Load / Remove / Done. A TrueType font is converted
// into the typeface directory before it is loaded; the format and the last
// TrueType folder are kept in the TRUETYPE section of the settings.
#pragma once

#include <QDialog>
#include <string>

#include "shell/session.h"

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
  const std::string& CurrentDirectory() const { return directory_; }
  // Makes the folder current and lists its typeface files.
  void ShowDirectory(const std::string& directory);

 public Q_SLOTS:
  void done(int result) override;

 private:
  bool TrueTypeMode() const;
  void FillAvailable();
  void FillLoaded();
  void Load();
  void Remove();
  // The FACE file to load for the chosen available item; empty when nothing
  // is to be loaded (the reason was shown).
  std::string FaceFileFor(const QString& fileName);
  void Error(const QString& text);

  Session& session_;
  std::string directory_;
  QLabel* directoryLabel_ = nullptr;
  QListWidget* available_ = nullptr;
  QListWidget* loaded_ = nullptr;
  QRadioButton* trueType_ = nullptr;
  QRadioButton* face_ = nullptr;
};

}  // namespace quillion
