// "Create a New Project": a project is a settings file NAME.SET in the
// application directory and a folder PROJECTS/NAME that holds its pages.
// Create makes the folder (or, asked first, adopts one that exists), points
// the pages and exported graphics directories at it and names the project;
// the caller then saves the current settings as the new project's file.
#pragma once

#include <QDialog>

#include "shell/session.h"

class QLineEdit;
class QPushButton;

namespace quillion {

class NewProjectDialog final : public QDialog {
  Q_OBJECT

 public:
  NewProjectDialog(Session& session, QWidget* parent = nullptr);
  QLineEdit* NameEdit() const { return name_; }
  QPushButton* CreateButton() const { return create_; }
  // The settings file of the project created.
  const std::string& SettingsPath() const { return settingsPath_; }

 public Q_SLOTS:
  void accept() override;

 private:
  // False (the dialog stays open) when the project cannot be made.
  bool Create();

  Session& session_;
  QLineEdit* name_;
  QPushButton* create_;
  std::string settingsPath_;
};

}  // namespace quillion
