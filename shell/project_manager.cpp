#include "shell/project_manager.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "images/thumbnail.h"
#include "shell/engine_text.h"

namespace quillion {
namespace {

// Each page takes a cell one pixel wider and taller than its thumbnail's
// room (64 x 48), the picture drawn at the cell's left + 1, top + 1.
constexpr int kCellWidth = 65;
constexpr int kCellHeight = 49;
// The list's frame takes these pixels beside its whole cells.
constexpr int kListFrame = 4;
constexpr int kListOffset = 2;
constexpr int kPathRole = Qt::UserRole;
constexpr int kThumbnailRole = Qt::UserRole + 1;

struct PageFile {
  std::string name;  // without the extension
  std::string path;
};

// The "*.PAG" files of the directory, whatever the case of their
// extensions, by name.
std::vector<PageFile> PageFiles(const std::string& directory) {
  std::vector<PageFile> pages;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    const std::filesystem::path& path = entry.path();
    if (!entry.is_regular_file(error)) continue;
    if (QString::fromStdString(path.extension().string()).compare(".PAG", Qt::CaseInsensitive) != 0) continue;
    pages.push_back({path.stem().string(), path.string()});
  }
  std::sort(pages.begin(), pages.end(), [](const PageFile& a, const PageFile& b) {
    return QString::compare(Latin1(a.name), Latin1(b.name), Qt::CaseInsensitive) < 0;
  });
  return pages;
}

// The thumbnail of the page, as ".THM" or, brought from a case-insensitive
// filesystem, ".thm"; a null picture when neither is a thumbnail.
QImage ThumbnailBeside(const std::string& pagePath) {
  for (const char* extension : {".THM", ".thm"}) {
    const std::optional<ThumbnailPixels> pixels =
        ReadThumbnail(std::filesystem::path(pagePath).replace_extension(extension).string());
    if (!pixels) continue;
    QImage picture(kThumbnailWidth, kThumbnailHeight, QImage::Format_RGB32);
    for (int y = 0; y < kThumbnailHeight; ++y) {
      auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int x = 0; x < kThumbnailWidth; ++x) line[x] = 0xFF000000u | pixels->rgb[size_t(y) * kThumbnailWidth + x];
    }
    return picture;
  }
  return {};
}

// Draws a page's cell: its thumbnail, or its name alone.
class PageCellDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QRect cell = option.rect;
    painter->save();  // the next cell starts from the list's own font
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    painter->fillRect(cell, selected ? option.palette.highlight() : option.palette.base());
    const QImage thumbnail = index.data(kThumbnailRole).value<QImage>();
    const QString name = index.data(Qt::DisplayRole).toString();
    if (thumbnail.isNull()) {
      painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
      painter->drawText(cell.adjusted(2, 1, -2, -1), Qt::AlignCenter | Qt::TextWrapAnywhere, name);
    } else {
      painter->drawImage(cell.topLeft() + QPoint(1, 1), thumbnail);
      // The name across the picture's foot, so that pages can be told apart.
      QFont small = option.font;
      small.setPixelSize(9);
      painter->setFont(small);
      const QRect foot(cell.left() + 1, cell.top() + 1 + thumbnail.height() - 11, thumbnail.width(), 11);
      painter->fillRect(foot, QColor(0, 0, 0, 160));
      painter->setPen(Qt::white);
      painter->drawText(foot, Qt::AlignCenter, name);
      if (selected) {
        painter->setPen(option.palette.highlight().color());
        painter->drawRect(cell.adjusted(0, 0, -1, -1));
      }
    }
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {kCellWidth, kCellHeight}; }
};

}  // namespace

ProjectManager::ProjectManager(Session& session, QWidget* parent) : QDockWidget(parent), session_(session) {
  setObjectName("ProjectManager");
  setWindowTitle("Project Manager");
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(kListOffset, kListOffset, kListOffset, kListOffset);
  projectLine_ = new QLabel("Project", body);
  projectLine_->setObjectName("ProjectName");
  projectLine_->setAccessibleName("Project");
  list_ = new QListWidget(body);
  list_->setObjectName("ProjectPages");
  list_->setAccessibleName("Pages");
  list_->setViewMode(QListView::IconMode);
  list_->setMovement(QListView::Static);
  list_->setResizeMode(QListView::Adjust);
  list_->setGridSize(QSize(kCellWidth, kCellHeight));
  list_->setUniformItemSizes(true);
  list_->setSpacing(0);
  list_->setItemDelegate(new PageCellDelegate(list_));
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(projectLine_);
  layout->addWidget(list_, 1);
  setWidget(body);
  popup_ = new QMenu("PROJECT", this);
  // Only the left button's click opens a page; the right one opens the popup.
  connect(list_, &QListWidget::itemClicked, this, &ProjectManager::OpenChosen);
  connect(list_, &QListWidget::itemActivated, this, &ProjectManager::OpenChosen);
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popup_->popup(list_->viewport()->mapToGlobal(at)); });
  setMinimumWidth(kCellWidth + kListFrame + 2 * kListOffset);
}

void ProjectManager::AddPopupItems(const std::function<QAction*(int32_t)>& action) {
  // The page and project commands, as the main window's menu has them,
  // and the page types a new page can have.
  constexpr int32_t kSeparator = 0;
  for (int32_t id : {32876, 33036, 33008, 33009, 32877, 32878, 32879, 32880, 32999, kSeparator, 32974, 32977, 33010}) {
    if (id == kSeparator) {
      popup_->addSeparator();
    } else if (QAction* item = action(id)) {
      popup_->addAction(item);
    }
  }
}

void ProjectManager::Refresh() {
  const QString selected = list_->currentItem() != nullptr ? list_->currentItem()->text() : QString();
  const std::string project = session_.host.StatusTextAt(ST_PROJECT_NAME);
  projectLine_->setText(project.empty() ? QString("Project") : Latin1(project));
  list_->clear();
  for (const PageFile& page : PageFiles(session_.PageDirectory())) {
    auto* item = new QListWidgetItem(Latin1(page.name), list_);
    item->setData(kPathRole, Latin1(page.path));
    const QImage thumbnail = ThumbnailBeside(page.path);
    if (!thumbnail.isNull()) item->setData(kThumbnailRole, thumbnail);
    item->setToolTip(item->text());
    item->setSizeHint(QSize(kCellWidth, kCellHeight));
  }
  // The current page when it is listed, else the line that was selected.
  const QString current = Latin1(session_.PageName());
  for (const QString& wanted : {current, selected}) {
    if (wanted.isEmpty()) continue;
    const QList<QListWidgetItem*> found = list_->findItems(wanted, Qt::MatchFixedString);
    if (!found.isEmpty()) {
      list_->setCurrentItem(found.front());
      break;
    }
  }
}

QStringList ProjectManager::PageNames() const {
  QStringList names;
  for (int i = 0; i < list_->count(); ++i) names << list_->item(i)->text();
  return names;
}

QImage ProjectManager::Thumbnail(int row) const {
  const QListWidgetItem* item = list_->item(row);
  return item != nullptr ? item->data(kThumbnailRole).value<QImage>() : QImage();
}

void ProjectManager::OpenChosen(QListWidgetItem* item) {
  if (item == nullptr) return;
  const QString name = item->text();
  const std::string path = Bytes(item->data(kPathRole).toString());
  if (autoSave) autoSave();
  if (session_.RefusePath(path)) return;
  session_.host.SetStatusText(ST_PAGE_NAME, Bytes(name));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  session_.SendPath(PAGE_OPEN, 0, path);
  QApplication::restoreOverrideCursor();
  session_.lastPagePath = path;
  if (onPageOpened) onPageOpened();
}

void ProjectManager::FitCells() {
  // Whole cells across: the room less the list's offsets on both sides,
  // rounded down to cells, plus the list's frame.
  const int room = width() - 2 * kListOffset;
  const int cells = std::max(1, (room - kListFrame) / kCellWidth);
  list_->setFixedWidth(cells * kCellWidth + kListFrame);
  projectLine_->setFixedWidth(list_->width());
}

void ProjectManager::resizeEvent(QResizeEvent* event) {
  QDockWidget::resizeEvent(event);
  FitCells();
}

void ProjectManager::closeEvent(QCloseEvent* event) {
  QDockWidget::closeEvent(event);
  if (onClosed) onClosed();
}

}  // namespace quillion
