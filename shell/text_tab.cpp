#include "shell/text_tab.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "engine/entry.h"
#include "shell/tab_controls.h"

namespace quillion {
namespace {

// Status entries the tab shows.
enum TextEntry : int32_t {
  kHeight = 0,
  kWidth = 1,
  kSlant = 2,
  kTypeface = 6,
  kEdgeKind = 7,
  kEdgeDirection = 8,
  kEdgeDepth = 9,
  kEdgeBlur = 10,
};
constexpr int32_t kItalicSlant = 11;
constexpr int32_t kDirectionCount = 8;

constexpr const char* kEdgeKindNames[] = {"None", "Outline", "Extrusion", "Outlined Extrusion", "Drop"};

// Edge directions are screen directions: 0 down-right, then clockwise
// round to 7 right. Each has its step across and down.
struct Step {
  int dx;
  int dy;
  const char* name;
};
constexpr Step kDirections[kDirectionCount] = {
    {1, 1, "Lower Right"},  {0, 1, "Bottom"}, {-1, 1, "Lower Left"},  {-1, 0, "Left"},
    {-1, -1, "Upper Left"}, {0, -1, "Top"},   {1, -1, "Upper Right"}, {1, 0, "Right"},
};

// The direction picture: an arrow from the centre towards the direction.
QIcon DirectionIcon(int32_t direction) {
  constexpr int kSize = 32;
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  if (direction < 0 || direction >= kDirectionCount) return QIcon(pixmap);
  const Step& s = kDirections[direction];
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(kSize / 2.0, kSize / 2.0);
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

int32_t ItalicSlant(bool ticked, int32_t minimum, int32_t maximum) {
  const int32_t slant = !ticked ? 0 : maximum <= 10 ? maximum : kItalicSlant;
  return std::max(slant, minimum);
}

TextTab::TextTab(TabContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(BuildCharacterGroup(), 3);
  layout->addWidget(BuildEdgeGroup(), 2);
  layout->addWidget(BuildDirectionGroup());
  for (int32_t entry :
       {int32_t{kSlant}, int32_t{kTypeface}, int32_t{ST_HANDLES_SHOWN}, int32_t{kEdgeKind}, int32_t{kEdgeDirection}}) {
    Refresh(entry);
  }
  FillTypefaces();
}

QWidget* TextTab::BuildCharacterGroup() {
  auto* group = new QGroupBox("Character", this);
  auto* layout = new QGridLayout(group);
  italic_ = new QCheckBox("Italicize", group);
  italic_->setObjectName("Italicize");
  connect(italic_, &QCheckBox::clicked, this, [this](bool ticked) {
    const StatusEntry& e = context_.status[kSlant];
    ApplyEntry(context_, kSlant, ItalicSlant(ticked, e.minimum, e.maximum));
    Refresh(kSlant);
  });
  ReturnFocusAfterClick(context_, italic_);
  typeface_ = new QComboBox(group);
  typeface_->setObjectName("Typeface");
  typeface_->setAccessibleName("Typeface");
  connect(typeface_, &QComboBox::activated, this, [this](int index) {
    ApplyEntry(context_, kTypeface, index + 1);
    context_.returnFocus();
  });
  height_ = new EntryField(context_, kHeight, "Height", "Height", "scanlines", group);
  width_ = new EntryField(context_, kWidth, "Width", "Width", "%", group);
  addTypefaces_ = new QPushButton("Add New Typefaces", group);
  addTypefaces_->setObjectName("AddNewTypefaces");
  addTypefaces_->setEnabled(false);
  handles_ = new QCheckBox("Cursor Handles: OFF", group);
  handles_->setObjectName("CursorHandles");
  connect(handles_, &QCheckBox::clicked, this, [this](bool ticked) {
    context_.status[ST_HANDLES_SHOWN].value = ticked ? 1 : 0;
    ShowHandles();
    // An idle pass draws the cursor overlay with or without its handles.
    context_.commands->Command(SYS_IDLE, 0, nullptr);
  });
  ReturnFocusAfterClick(context_, handles_);
  layout->addWidget(italic_, 0, 0);
  layout->addWidget(typeface_, 0, 1);
  layout->addWidget(height_, 1, 0, 1, 2);
  layout->addWidget(width_, 2, 0, 1, 2);
  layout->addWidget(addTypefaces_, 3, 0);
  layout->addWidget(handles_, 3, 1);
  return group;
}

QWidget* TextTab::BuildEdgeGroup() {
  auto* group = new QGroupBox("Edge", this);
  auto* layout = new QVBoxLayout(group);
  auto* kinds = new QGridLayout;
  for (size_t i = 0; i < kEdgeButtonKinds.size(); ++i) {
    auto* button = new QToolButton(group);
    button->setText(kEdgeKindNames[i]);
    button->setObjectName(QString("EdgeKind%1").arg(kEdgeButtonKinds[i]));
    button->setCheckable(true);
    connect(button, &QToolButton::clicked, this, [this, kind = kEdgeButtonKinds[i]] {
      ApplyEntry(context_, kEdgeKind, kind);
      ShowEdgeKind();
    });
    ReturnFocusAfterClick(context_, button);
    edgeKinds_[i] = button;
    // Three to a row; "Outlined Extrusion" takes two places.
    const int place = static_cast<int>(i < 4 ? i : i + 1);
    kinds->addWidget(button, place / 3, place % 3, 1, i == 3 ? 2 : 1);
  }
  layout->addLayout(kinds);
  depth_ = new EntryField(context_, kEdgeDepth, "Depth", "Depth", "scanlines", group);
  blur_ = new EntryField(context_, kEdgeBlur, "Blur", "Blur", "", group);
  layout->addWidget(depth_);
  layout->addWidget(blur_);
  return group;
}

QWidget* TextTab::BuildDirectionGroup() {
  auto* group = new QGroupBox("Direction", this);
  auto* layout = new QGridLayout(group);
  for (int32_t d = 0; d < kDirectionCount; ++d) {
    auto* radio = new QRadioButton(group);
    radio->setObjectName(QString("Direction%1").arg(d));
    radio->setAccessibleName(kDirections[d].name);
    radio->setAutoExclusive(false);
    connect(radio, &QRadioButton::clicked, this, [this, d] {
      ApplyEntry(context_, kEdgeDirection, d);
      ShowDirection();
    });
    ReturnFocusAfterClick(context_, radio);
    directions_[static_cast<size_t>(d)] = radio;
    layout->addWidget(radio, kDirections[d].dy + 1, kDirections[d].dx + 1, Qt::AlignCenter);
  }
  directionPicture_ = new QToolButton(group);
  directionPicture_->setObjectName("DirectionPicture");
  directionPicture_->setAccessibleName("Direction");
  directionPicture_->setIconSize(QSize(32, 32));
  connect(directionPicture_, &QToolButton::clicked, this, [this] {
    const int32_t d = context_.status[kEdgeDirection].value;
    ApplyEntry(context_, kEdgeDirection, (d + 1) % kDirectionCount);
    ShowDirection();
  });
  ReturnFocusAfterClick(context_, directionPicture_);
  layout->addWidget(directionPicture_, 1, 1);
  return group;
}

void TextTab::SetLoadTypefacesAction(QAction* action) {
  addTypefaces_->setEnabled(action->isEnabled());
  connect(action, &QAction::enabledChanged, addTypefaces_, &QPushButton::setEnabled);
  connect(addTypefaces_, &QPushButton::clicked, action, &QAction::trigger, Qt::QueuedConnection);
}

void TextTab::Refresh(int32_t entry) {
  switch (entry) {
    case kHeight: height_->Refresh(); break;
    case kWidth: width_->Refresh(); break;
    case kSlant: italic_->setChecked(context_.status[kSlant].value != 0); break;
    case kTypeface: ShowTypeface(); break;
    case kEdgeKind: ShowEdgeKind(); break;
    case kEdgeDirection: ShowDirection(); break;
    case kEdgeDepth: depth_->Refresh(); break;
    case kEdgeBlur: blur_->Refresh(); break;
    case ST_TYPEFACE_SLOT: FillTypefaces(); break;
    case ST_HANDLES_SHOWN: ShowHandles(); break;
    default: break;
  }
}

void TextTab::FillTypefaces() {
  typeface_->clear();
  for (int32_t slot = 1; slot <= TypefaceSlotCount(); ++slot) {
    const std::string_view name = TypefaceSlotName(slot);
    typeface_->addItem(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
  }
  ShowTypeface();
}

void TextTab::ShowTypeface() {
  const int32_t typeface = context_.status[kTypeface].value;
  typeface_->setCurrentIndex(typeface >= 1 && typeface <= typeface_->count() ? typeface - 1 : -1);
}

void TextTab::ShowHandles() {
  const bool shown = context_.status[ST_HANDLES_SHOWN].value != 0;
  handles_->setChecked(shown);
  handles_->setText(shown ? "Cursor Handles: ON" : "Cursor Handles: OFF");
}

void TextTab::ShowEdgeKind() {
  const int32_t selected = EdgeButtonForKind(context_.status[kEdgeKind].value);
  for (size_t i = 0; i < edgeKinds_.size(); ++i) edgeKinds_[i]->setChecked(static_cast<int32_t>(i) == selected);
}

void TextTab::ShowDirection() {
  const int32_t d = context_.status[kEdgeDirection].value;
  for (int32_t i = 0; i < kDirectionCount; ++i) directions_[static_cast<size_t>(i)]->setChecked(i == d);
  directionPicture_->setIcon(DirectionIcon(d));
}

}  // namespace quillion
