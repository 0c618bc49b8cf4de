#include "shell/style_gallery.h"

#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/entry.h"
#include "shell/main_window.h"

namespace quillion {
namespace {

// The head of the picture the engine draws a sample into: a
// device-independent picture head, the pixels right after it.
#pragma pack(push, 1)
struct SampleHead {
  uint32_t headSize;
  int32_t width;
  int32_t height;  // positive: the rows are stored bottom row first
  uint16_t planes;
  uint16_t bitsPerPixel;
  uint32_t compression;
  uint32_t imageBytes;
  int32_t pixelsPerMetreX;
  int32_t pixelsPerMetreY;
  uint32_t coloursUsed;
  uint32_t coloursImportant;
};
#pragma pack(pop)
static_assert(sizeof(SampleHead) == 40);

constexpr int kSampleBits = 24;
constexpr int kSampleRowBytes = StyleGallery::kSampleWidth * kSampleBits / 8;  // 240: even, no padding
constexpr int32_t kPixelsPerMetre = 3420;
// How soon stale samples are tried again while an export holds the engine.
constexpr int kBusyRetryMs = 100;
// The engine takes the record without its size and accepts pictures up to
// 32 bits deep: the buffer is as large as the largest it accepts.
constexpr size_t kSampleBufferBytes =
    sizeof(SampleHead) + size_t{StyleGallery::kSampleWidth} * StyleGallery::kSampleHeight * 4;

// The picture as the engine left it: 24-bit rows, bottom first, blue first.
QImage SampleImage(const std::vector<std::byte>& buffer) {
  QImage image(StyleGallery::kSampleWidth, StyleGallery::kSampleHeight, QImage::Format_RGB32);
  const auto* pixels = reinterpret_cast<const uint8_t*>(buffer.data() + sizeof(SampleHead));
  for (int y = 0; y < StyleGallery::kSampleHeight; ++y) {
    const uint8_t* row = pixels + static_cast<size_t>(StyleGallery::kSampleHeight - 1 - y) * kSampleRowBytes;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < StyleGallery::kSampleWidth; ++x) out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
  }
  return image;
}

// Draws one item: white, or red while it is selected and the list has the
// focus; the sample one pixel in; a focus frame around the focused item.
class SampleDelegate final : public QStyledItemDelegate {
 public:
  explicit SampleDelegate(StyleGallery& gallery) : QStyledItemDelegate(&gallery), gallery_(gallery) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QRect cell = option.rect;
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    painter->fillRect(cell, selected && gallery_.hasFocus() ? Qt::red : Qt::white);
    painter->drawPixmap(cell.topLeft() + QPoint(1, 1), gallery_.Sample(index.row()));
    if ((option.state & QStyle::State_HasFocus) != 0) {
      painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
      painter->drawRect(cell.adjusted(0, 0, -1, -1));
    }
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {StyleGallery::kItemWidth, StyleGallery::kItemHeight};
  }

 private:
  StyleGallery& gallery_;
};

}  // namespace

StyleGallery::StyleGallery(CommandSink& commands, QWidget* parent) : QListWidget(parent), commands_(commands) {
  setObjectName("StyleGallery");
  setAccessibleName("Preset Text Styles");
  setItemDelegate(new SampleDelegate(*this));
  setUniformItemSizes(true);
  setSpacing(0);
  setFlow(QListView::TopToBottom);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setFrameShape(QFrame::NoFrame);
  for (int32_t k = 0; k < kPresetCount; ++k) {
    auto* item = new QListWidgetItem(this);
    item->setData(Qt::AccessibleTextRole, QString("Preset Style %1").arg(k + 1));
    item->setSizeHint({kItemWidth, kItemHeight});
    samples_[static_cast<size_t>(k)] = QPixmap(kSampleWidth, kSampleHeight);
    samples_[static_cast<size_t>(k)].fill(Qt::black);
  }
  stale_.fill(true);
  setFixedWidth(kItemWidth + verticalScrollBar()->sizeHint().width());
}

int32_t StyleGallery::PresetAt(QPoint point) const {
  // One item a row: the row under the point, counted from the top of the
  // whole list.
  if (point.x() < 0 || point.x() >= kItemWidth || point.y() < 0) return -1;
  const int32_t k = (point.y() + verticalOffset()) / kItemHeight;
  return k < kPresetCount ? k : -1;
}

void StyleGallery::Refresh(int32_t typeface) {
  const bool oneTypeface = typeface >= 1 && typeface <= 10;
  for (int32_t k = 0; k < kPresetCount; ++k) {
    if (!oneTypeface || ReadPresetTypeface(k + 1) == typeface) stale_[static_cast<size_t>(k)] = true;
  }
  ScheduleDraw();
}

void StyleGallery::Restyled(int32_t k) {
  if (k < 0 || k >= kPresetCount) return;
  stale_[static_cast<size_t>(k)] = true;
  ScheduleDraw();
}

void StyleGallery::ScheduleDraw(int delayMs) {
  if (drawPending_) return;
  drawPending_ = true;
  QTimer::singleShot(delayMs, this, &StyleGallery::DrawStaleSamples);
}

void StyleGallery::DrawStaleSamples() {
  drawPending_ = false;
  if (!isVisible() || !EngineStarted()) return;  // shown or painted later, it schedules again
  if (engineBusy && engineBusy()) {
    ScheduleDraw(kBusyRetryMs);
    return;
  }
  bool drawn = false;
  for (int32_t k = 0; k < kPresetCount; ++k) {
    if (!stale_[static_cast<size_t>(k)]) continue;
    DrawSample(k);
    stale_[static_cast<size_t>(k)] = false;
    drawn = true;
  }
  if (drawn) viewport()->update();
}

void StyleGallery::DrawSample(int32_t k) {
  std::vector<std::byte> buffer(kSampleBufferBytes);
  const SampleHead head{sizeof(SampleHead),
                        kSampleWidth,
                        kSampleHeight,
                        1,
                        kSampleBits,
                        0,
                        static_cast<uint32_t>(kSampleRowBytes * kSampleHeight),
                        kPixelsPerMetre,
                        kPixelsPerMetre,
                        0,
                        0};
  std::memcpy(buffer.data(), &head, sizeof head);
  // An empty typeface slot answers 0 with the picture cleared: the item
  // shows it black, as it is.
  (void)commands_.Command(STYLE_DRAW_SAMPLE, k + 1, buffer.data());
  samples_[static_cast<size_t>(k)] = QPixmap::fromImage(SampleImage(buffer));
}

void StyleGallery::showEvent(QShowEvent* event) {
  QListWidget::showEvent(event);
  ScheduleDraw();
}

void StyleGallery::paintEvent(QPaintEvent* event) {
  // The engine may have started since the gallery was first shown.
  if (std::find(stale_.begin(), stale_.end(), true) != stale_.end()) ScheduleDraw();
  QListWidget::paintEvent(event);
}

void StyleGallery::mousePressEvent(QMouseEvent* event) {
  const int32_t k = PresetAt(event->position().toPoint());
  if (k < 0 || (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)) {
    QListWidget::mousePressEvent(event);
    return;
  }
  setFocus(Qt::MouseFocusReason);
  setCurrentRow(k);
  if (event->button() == Qt::LeftButton) {
    Run(ID_APPLY_PRESET);
  } else {
    OpenStyleMenu(event->globalPosition().toPoint());
  }
  event->accept();
}

void StyleGallery::OpenStyleMenu(QPoint global) {
  QMenu menu("Style", this);
  menu.setObjectName("StyleMenu");
  menu.addAction("Set Style", this, [this] { Run(ID_SET_PRESET); });
  menu.addSeparator();
  menu.addAction("Apply Preset Style", this, [this] { Run(ID_APPLY_PRESET); });
  if (showPopup) {
    showPopup(menu, global);
  } else {
    menu.exec(global);
  }
}

void StyleGallery::Run(int32_t id) {
  if (runCommand) runCommand(id);
}

}  // namespace quillion
