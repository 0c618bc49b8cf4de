// Each picture is drawn with a few outlines and fills on a grid of 16 x 16
// units, scaled to the square the toolbar gives it, so it stays sharp at
// every icon size and screen scale. A disabled tool is drawn in greys.
#include "shell/tool_icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "shell/main_window.h"

namespace quillion {
namespace {

enum class Picture {
  NewPage,
  OpenPage,
  SavePage,
  Cut,
  Copy,
  Paste,
  Undo,
  LayerLeft,
  LayerCenter,
  LayerRight,
  LayerBoth
};

struct ToolPicture {
  int32_t id;
  Picture picture;
};
// A new tool needs a row here, and a case in Draw unless it is a justification, since Draw's
// default draws rows of text.
constexpr ToolPicture kPictures[] = {
    {ID_NEW_PAGE, Picture::NewPage},
    {ID_OPEN_PAGE, Picture::OpenPage},
    {ID_SAVE_PAGE, Picture::SavePage},
    {ID_CUT, Picture::Cut},
    {ID_COPY, Picture::Copy},
    {ID_PASTE, Picture::Paste},
    {ID_UNDO, Picture::Undo},
    {ID_LAYER_LEFT, Picture::LayerLeft},
    {ID_LAYER_CENTER, Picture::LayerCenter},
    {ID_LAYER_RIGHT, Picture::LayerRight},
    {ID_LAYER_BOTH, Picture::LayerBoth},
};

constexpr qreal kGrid = 16;

// The colours of one drawing: outlines, paper, and the picture's own colour.
struct Inks {
  QColor line;
  QColor paper;
  QColor accent;
};

// Disabled gives the same three greys for all pictures; the other modes share the normal colours.
// The accent shows in the open, save and paste pictures, as the rest use just line and paper.
Inks InksFor(Picture picture, QIcon::Mode mode) {
  if (mode == QIcon::Disabled) return {QColor(150, 150, 150), QColor(236, 236, 236), QColor(200, 200, 200)};
  QColor accent(70, 110, 190);  // the disk's blue
  if (picture == Picture::OpenPage) accent = QColor(236, 196, 80);
  if (picture == Picture::Paste) accent = QColor(176, 124, 64);
  return {QColor(40, 40, 40), Qt::white, accent};
}

// Sets brush and pen on each call, so one outline does not depend on the one before. The pen is
// one grid unit wide and scales with the painter: 2 pixels on a 32-pixel icon.
void Shape(QPainter& p, const QPainterPath& path, const QColor& fill, const Inks& inks) {
  p.setBrush(fill);
  p.setPen(QPen(inks.line, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
}

// closeSubpath draws the edge from the last point to the first, so callers list each corner once.
QPainterPath Polygon(std::initializer_list<QPointF> points) {
  QPainterPath path;
  path.addPolygon(QPolygonF(QList<QPointF>(points)));
  path.closeSubpath();
  return path;
}

QPainterPath Box(qreal x, qreal y, qreal w, qreal h) {
  QPainterPath path;
  path.addRect(x, y, w, h);
  return path;
}

void DrawNewPage(QPainter& p, const Inks& inks) {
  Shape(p, Polygon({{3, 1.5}, {9.5, 1.5}, {13, 5}, {13, 14.5}, {3, 14.5}}), inks.paper, inks);
  QPainterPath fold;
  fold.moveTo(9.5, 1.5);
  fold.lineTo(9.5, 5);
  fold.lineTo(13, 5);
  Shape(p, fold, Qt::transparent, inks);
}

void DrawOpenPage(QPainter& p, const Inks& inks) {
  Shape(p, Polygon({{1.5, 13.5}, {1.5, 3}, {5.5, 3}, {7, 4.5}, {12.5, 4.5}, {12.5, 7}, {4, 7}}), inks.accent, inks);
  // Drawn second, the front covers the lower part of the back.
  Shape(p, Polygon({{1.5, 13.5}, {4, 7}, {15, 7}, {12.5, 13.5}}), inks.accent.lighter(115), inks);
}

void DrawSavePage(QPainter& p, const Inks& inks) {
  QPainterPath disk;
  disk.addRoundedRect(1.5, 1.5, 13, 13, 1.5, 1.5);
  Shape(p, disk, inks.accent, inks);
  Shape(p, Box(4.5, 1.5, 7, 4.5), inks.paper, inks);
  Shape(p, Box(3.5, 9, 9, 5.5), inks.paper, inks);
}

void DrawCut(QPainter& p, const Inks& inks) {
  QPainterPath blades;
  blades.moveTo(5.5, 10);
  blades.lineTo(11, 1.5);
  blades.moveTo(10.5, 10);
  blades.lineTo(5, 1.5);
  Shape(p, blades, Qt::transparent, inks);
  QPainterPath handles;
  handles.addEllipse(QPointF(4.5, 12), 2.2, 2.2);
  handles.addEllipse(QPointF(11.5, 12), 2.2, 2.2);
  Shape(p, handles, inks.paper, inks);
}

void DrawCopy(QPainter& p, const Inks& inks) {
  Shape(p, Box(1.5, 1.5, 8, 10), inks.paper, inks);
  // The second sheet is filled, so it hides the corner of the first that it overlaps.
  Shape(p, Box(6.5, 4.5, 8, 10), inks.paper, inks);
}

void DrawPaste(QPainter& p, const Inks& inks) {
  Shape(p, Box(2.5, 2.5, 10, 12), inks.accent, inks);
  Shape(p, Box(5, 1.5, 5, 2.5), inks.line, inks);
  Shape(p, Box(6.5, 6, 8, 8.5), inks.paper, inks);
}

void DrawUndo(QPainter& p, const Inks& inks) {
  QPainterPath turn;
  turn.moveTo(13, 13);
  turn.cubicTo(13.5, 7.5, 10.5, 5.5, 6, 5.5);
  // Shape is bypassed here: the curve needs a wider pen, and a brush would fill the area between
  // the curve and the line joining its ends.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(inks.line, 1.8, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(turn);
  Shape(p, Polygon({{1.5, 5.5}, {6.5, 1.5}, {6.5, 9.5}}), inks.line, inks);
}

// Four rows of text, set as the layer's justification sets them.
void DrawJustified(QPainter& p, const Inks& inks, Picture picture) {
  constexpr qreal kLeft = 2, kRight = 14, kLong = kRight - kLeft, kShort = 7;
  p.setPen(Qt::NoPen);
  p.setBrush(inks.line);
  for (int32_t row = 0; row < 4; ++row) {
    const bool last = row == 3;
    // Rows alternate between 12 and 7 units wide; LayerBoth makes the first three 12 and the last
    // 7.
    qreal width = row % 2 == 0 ? kLong : kShort;
    if (picture == Picture::LayerBoth) width = last ? kShort : kLong;
    qreal x = kLeft;
    // A 7-unit row starts at 2 on the left, at (16 - 7) / 2 = 4.5 when centred and at 14 - 7 = 7
    // on the right.
    if (picture == Picture::LayerCenter) x = (kGrid - width) / 2;
    if (picture == Picture::LayerRight) x = kRight - width;
    p.drawRect(QRectF(x, 2.5 + row * 3.3, width, 1.6));
  }
}

void Draw(QPainter& p, Picture picture, const Inks& inks) {
  switch (picture) {
    case Picture::NewPage: DrawNewPage(p, inks); break;
    case Picture::OpenPage: DrawOpenPage(p, inks); break;
    case Picture::SavePage: DrawSavePage(p, inks); break;
    case Picture::Cut: DrawCut(p, inks); break;
    case Picture::Copy: DrawCopy(p, inks); break;
    case Picture::Paste: DrawPaste(p, inks); break;
    case Picture::Undo: DrawUndo(p, inks); break;
    default: DrawJustified(p, inks, picture); break;
  }
}

class ToolIconEngine final : public QIconEngine {
 public:
  explicit ToolIconEngine(Picture picture) : picture_(picture) {}
  // Draws in the largest centred square. A 40 x 24 rectangle gives a side of 24, a horizontal
  // offset of 8 and a scale of 24 / 16 = 1.5. save and restore keep the caller's painter state,
  // which the drawing changes freely.
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    const int side = std::min(rect.width(), rect.height());
    if (side <= 0) return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
    painter->scale(side / kGrid, side / kGrid);
    Draw(*painter, picture_, InksFor(picture_, mode));
    painter->restore();
  }
  // A new pixmap's content is undefined, so it is cleared before painting. For an empty size paint
  // returns before it uses the painter.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
  }
  // QIcon calls this when it needs its own copy of a shared engine; the picture is the whole
  // state.
  QIconEngine* clone() const override { return new ToolIconEngine(picture_); }

 private:
  Picture picture_;
};

}  // namespace

QIcon ToolIcon(int32_t id) {
  for (const ToolPicture& tool : kPictures) {
    // QIcon takes ownership of the engine, so nothing here deletes it.
    if (tool.id == id) return QIcon(new ToolIconEngine(tool.picture));
  }
  return {};
}

}  // namespace quillion
