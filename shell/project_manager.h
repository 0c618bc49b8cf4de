// The project manager: a narrow window beside the editing view with the
// project's name and the pages of its pages directory, each drawn as its
// thumbnail in a cell of 65 x 49 pixels (the name alone when the page has
// no readable thumbnail). Choosing a page opens it, after the automatic
// page save; the right button opens the page and project commands of the
// main window.
#pragma once

#include <QDockWidget>
#include <QImage>
#include <functional>
#include <string>

#include "shell/session.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;

namespace quillion {

class ProjectManager final : public QDockWidget {
  Q_OBJECT

 public:
  explicit ProjectManager(Session& session, QWidget* parent = nullptr);

  // Lists the pages directory again, shows the project name and selects the
  // current page.
  void Refresh();
  // The names listed, without their extensions, in the list's order.
  QStringList PageNames() const;
  // The thumbnail drawn for a listed page; null when the name shows alone.
  QImage Thumbnail(int row) const;
  QListWidget* List() const { return list_; }
  QLabel* ProjectLine() const { return projectLine_; }
  QMenu* Popup() const { return popup_; }
  // The popup's items run the main window's commands of their ids.
  void AddPopupItems(const std::function<QAction*(int32_t)>& action);

  // Before a chosen page opens: the automatic page save.
  std::function<void()> autoSave;
  // After a page opened: the title and the rest of the window follow.
  std::function<void()> onPageOpened;
  // Told when the window's own close button hides it.
  std::function<void()> onClosed;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OpenChosen(QListWidgetItem* item);
  void FitCells();

  Session& session_;
  QLabel* projectLine_ = nullptr;
  QListWidget* list_ = nullptr;
  QMenu* popup_ = nullptr;
};

}  // namespace quillion
