// "Default Directories": the folders of the project's pages, exported
// graphics, typefaces, the temporary folder and the five picture formats,
// each with a Browse button that opens Select Directory. OK stores them in
// the status table (the temporary folder in the session).
#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "shell/session.h"

class QLineEdit;
class QPushButton;

namespace quillion {

class SelectDirectory;

class DirectoriesDialog final : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kFields = 9;
  DirectoriesDialog(Session& session, QWidget* parent = nullptr);
  QLineEdit* Field(int index) const { return fields_[static_cast<size_t>(index)]; }
  QPushButton* Browse(int index) const { return browse_[static_cast<size_t>(index)]; }
  // Opens the chooser for the field; how it is shown is the caller's (tests
  // answer it there), the choice goes into the field on OK.
  std::function<int(SelectDirectory&)> runChooser;

 public Q_SLOTS:
  void accept() override;

 private:
  void BrowseFor(int index);

  Session& session_;
  std::array<QLineEdit*, kFields> fields_{};
  std::array<QPushButton*, kFields> browse_{};
};

}  // namespace quillion
