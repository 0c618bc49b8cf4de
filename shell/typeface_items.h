// How the typeface dialog draws its list items and its preview: a typeface
// name becomes an ink picture (opaque where the name is drawn, clear
// elsewhere), whether it comes from a FACE file's 1-bit preview picture or
// from a TrueType font drawn from its bytes in memory. The item delegate
// paints every ink picture in the item's text colour: black on white, or
// white on light blue when the item is selected.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QStyledItemDelegate>
#include <optional>

#include "typeface/face_file.h"

namespace quillion {

inline const QColor kSelectedBackground{100, 200, 255};

// The item role that holds an item's ink picture.
inline constexpr int kInkRole = Qt::UserRole + 1;

// The preview picture as ink: a pixel is ink where its colour is the
// darker of the picture's two colours.
[[nodiscard]] QImage PreviewInk(const PreviewPicture& picture);

// A TrueType font registered from its bytes only while it is used.
struct FontName {
  QString fullName;  // empty when the file is no font Qt can draw
  QImage ink;        // the name drawn in the font, pixelHeight high
};
// Reads the font file and draws its full name (at most 50 characters) in
// itself, pixelHeight pixels high, at (x, y) of a picture of the given size.
[[nodiscard]] FontName DrawFontName(const QString& path, int pixelHeight, QSize size, QPoint at);

// Paints list items: the background by selection, then the item's ink
// picture when it has one, else its text, in the matching colour.
class TypefaceItemDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The ink picture painted in colour on background.
[[nodiscard]] QImage Colourised(const QImage& ink, const QColor& colour, const QColor& background);

}  // namespace quillion
