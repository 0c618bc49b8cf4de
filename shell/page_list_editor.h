// The Page List Editor: the pages of the pages directory on the left, the
// page list being edited on the right (always ending with its end marker
// line), and the buttons that insert and delete pages, check that every
// listed page exists, and save the list through the engine's list writer.
#pragma once

#include <QDialog>
#include <string>

#include "shell/session.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace quillion {

class PageListEditor final : public QDialog {
  Q_OBJECT

 public:
  // listPath empty: a new, untitled list; else the list file to edit.
  PageListEditor(Session& session, const std::string& listPath, QWidget* parent = nullptr);
  QLineEdit* NewPageEdit() const { return newPage_; }
  QListWidget* Pages() const { return pages_; }
  QListWidget* List() const { return list_; }
  QLabel* NameLabel() const { return name_; }
  QPushButton* Button(const QString& text) const;
  // The page names of the list, without the end marker line.
  QStringList Names() const;
  bool Modified() const { return modified_; }

  void InsertPage();
  void DeletePage();
  void CheckList();
  void SavePageList();
  void SaveAs();

 public Q_SLOTS:
  void accept() override;

 private:
  void FillPages();
  void ShowList();
  void SelectTyped(const QString& text);
  // The list's lines, the end marker included, go into the sequence list.
  void CopyToSequenceList();
  std::string PageDirectory() const;
  void Save();

  Session& session_;
  std::string path_;
  std::string listName_;
  bool modified_ = false;
  QLineEdit* newPage_;
  QListWidget* pages_;
  QListWidget* list_;
  QLabel* name_;
};

}  // namespace quillion
