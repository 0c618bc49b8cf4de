/*
 * Builds the controls of one edge and keeps them in step with the status entries whose numbers it
 * was given. A click handler applies the new value through ApplyEntry, then ShowKind or
 * ShowDirection reads the status again and sets the check marks from it, so a button's own
 * toggling does not decide what is shown. Refresh leads to the same two methods for a single
 * entry. The panel keeps no copy of the kind or direction.
 */
#include "shell/edge_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "shell/tab_controls.h"

namespace quillion {
namespace {

constexpr int32_t kDirectionCount = 8;
// In step with kEdgeButtonKinds by index, not by kind number: the fourth name belongs to kind 10
// and the fifth to kind 9.
constexpr const char* kEdgeKindNames[] = {"None", "Outline", "Extrusion", "Outlined Extrusion", "Drop"};

// Edge directions are screen directions: 0 down-right, then clockwise
// round to 7 right. Each has its step across and down.
struct Step {
  int dx;
  int dy;
  const char* name;
};
// The index is the direction number that is stored in the status entry. No step is (0, 0), which
// leaves the middle cell of the pad free for the picture.
constexpr Step kDirections[kDirectionCount] = {
    {1, 1, "Lower Right"},  {0, 1, "Bottom"}, {-1, 1, "Lower Left"},  {-1, 0, "Left"},
    {-1, -1, "Upper Left"}, {0, -1, "Top"},   {1, -1, "Upper Right"}, {1, 0, "Right"},
};

// The direction picture: an arrow from the centre towards the direction.
QIcon DirectionIcon(int32_t direction) {
  constexpr int kSize = 32;
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  // A direction outside 0..7 gives an empty, transparent icon and must not reach the table below.
  if (direction < 0 || direction >= kDirectionCount) return QIcon(pixmap);
  const Step& s = kDirections[direction];
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(kSize / 2.0, kSize / 2.0);
  // The painter's y axis runs down, so a positive angle turns clockwise and the steps can be used
  // as they are: (1, 1) gives 45 degrees, down-right, and (0, -1) gives -90, straight up.
  painter.rotate(std::atan2(s.dy, s.dx) * 180.0 / M_PI);
  painter.setPen(QPen(Qt::black, 3));
  painter.drawLine(QPointF(-10, 0), QPointF(8, 0));
  QPainterPath head;
  head.moveTo(13, 0);
  head.lineTo(4, -6);
  head.lineTo(4, 6);
  head.closeSubpath();
  painter.fillPath(head, Qt::black);
  return QIcon(pixmap);
}

}  // namespace

// The result is an index into the buttons, not a kind, and the last two cross over: kind 9 is
// button 4 and kind 10 is button 3.
int32_t EdgeButtonForKind(int32_t kind) {
  if (kind >= 0 && kind <= 3) return 0;
  if (kind >= 4 && kind <= 7) return 1;
  switch (kind) {
    case 8: return 2;
    case 9: return 4;
    case 10: return 3;
    default: return -1;
  }
}

EdgePanel::EdgePanel(TabContext& context, const EdgeEntries& entries, const QString& title, QWidget* parent)
    : QGroupBox(title, parent), context_(context), entries_(entries) {
  auto* layout = new QHBoxLayout(this);
  auto* values = new QVBoxLayout;
  auto* kinds = new QGridLayout;
  for (size_t i = 0; i < kEdgeButtonKinds.size(); ++i) {
    auto* button = new QToolButton(this);
    button->setText(kEdgeKindNames[i]);
    button->setObjectName(QString("EdgeKind%1").arg(kEdgeButtonKinds[i]));
    // A checkable button toggles itself on a click, so clicking the selected one would clear it;
    // ShowKind in the handler puts the mark back.
    button->setCheckable(true);
    connect(button, &QToolButton::clicked, this, [this, kind = kEdgeButtonKinds[i]] {
      ApplyEntry(context_, entries_.kind, kind);
      ShowKind();
    });
    ReturnFocusAfterClick(context_, button);
    kinds_[i] = button;
    // Three to a row; "Outlined Extrusion" takes two places.
    const int place = static_cast<int>(i < 4 ? i : i + 1);
    // Button 3 takes place 3, row 1 columns 0 and 1; button 4 is then moved on to place 5, row 1
    // column 2.
    kinds->addWidget(button, place / 3, place % 3, 1, i == 3 ? 2 : 1);
  }
  values->addLayout(kinds);
  depth_ = new EntryField(context_, entries_.depth, "Depth", "Depth", "scanlines", this);
  blur_ = new EntryField(context_, entries_.blur, "Blur", "Blur", "", this);
  values->addWidget(depth_);
  values->addWidget(blur_);
  layout->addLayout(values, 1);
  layout->addWidget(BuildDirectionGroup());
  // Both need every button and the picture to exist already, so they come after the whole panel is
  // built.
  ShowKind();
  ShowDirection();
}

QWidget* EdgePanel::BuildDirectionGroup() {
  auto* group = new QGroupBox("Direction", this);
  auto* layout = new QGridLayout(group);
  for (int32_t d = 0; d < kDirectionCount; ++d) {
    auto* radio = new QRadioButton(group);
    radio->setObjectName(QString("Direction%1").arg(d));
    radio->setAccessibleName(kDirections[d].name);
    // An exclusive group would refuse to clear its checked button, but ShowDirection must be able
    // to leave all eight clear when the status holds no valid direction.
    radio->setAutoExclusive(false);
    connect(radio, &QRadioButton::clicked, this, [this, d] {
      ApplyEntry(context_, entries_.direction, d);
      ShowDirection();
    });
    ReturnFocusAfterClick(context_, radio);
    directions_[static_cast<size_t>(d)] = radio;
    // The step itself gives the cell: direction 0, (1, 1), lands in row 2, column 2, and direction
    // 5, (0, -1), in row 0, column 1.
    layout->addWidget(radio, kDirections[d].dy + 1, kDirections[d].dx + 1, Qt::AlignCenter);
  }
  directionPicture_ = new QToolButton(group);
  directionPicture_->setObjectName("DirectionPicture");
  directionPicture_->setAccessibleName("Direction");
  directionPicture_->setIconSize(QSize(32, 32));
  connect(directionPicture_, &QToolButton::clicked, this, [this] {
    const int32_t d = context_.status[entries_.direction].value;
    // Wraps from 7 to 0.
    ApplyEntry(context_, entries_.direction, (d + 1) % kDirectionCount);
    ShowDirection();
  });
  ReturnFocusAfterClick(context_, directionPicture_);
  layout->addWidget(directionPicture_, 1, 1);
  return group;
}

void EdgePanel::Refresh(int32_t entry) {
  if (entry == entries_.kind) ShowKind();
  if (entry == entries_.direction) ShowDirection();
  if (entry == entries_.depth) depth_->Refresh();
  if (entry == entries_.blur) blur_->Refresh();
}

void EdgePanel::ShowKind() {
  const int32_t selected = EdgeButtonForKind(context_.status[entries_.kind].value);
  // With -1 no index matches and every button is cleared. setChecked does not emit clicked, so
  // showing a value cannot apply it again.
  for (size_t i = 0; i < kinds_.size(); ++i) kinds_[i]->setChecked(static_cast<int32_t>(i) == selected);
}

void EdgePanel::ShowDirection() {
  const int32_t d = context_.status[entries_.direction].value;
  for (int32_t i = 0; i < kDirectionCount; ++i) directions_[static_cast<size_t>(i)]->setChecked(i == d);
  directionPicture_->setIcon(DirectionIcon(d));
}

}  // namespace quillion
