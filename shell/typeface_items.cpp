/*
 * Turns typeface names into pictures that carry only a shape in their alpha channel, and lays the
 * text colour over that shape at paint time. One source is a 1-bit bitmap unpacked pixel by pixel;
 * the other is a font that is registered, drawn with and unregistered within a single call. The
 * delegate takes such a picture from the item's kInkRole and falls back to the item's text and
 * font when there is none.
 */
#include "shell/typeface_items.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QPainter>

#include "typeface/truetype_converter.h"

namespace quillion {
namespace {

constexpr int kPreviewWidth = 256;
constexpr int kPreviewHeight = 16;
constexpr int kPreviewRowBytes = kPreviewWidth / 8;
constexpr int kLongestFullName = 50;

int Brightness(const uint8_t* bgr) { return bgr[0] + bgr[1] + bgr[2]; }

}  // namespace

// The two palette entries lie four bytes apart. With black (sum 0) at index 0 and white (sum 765)
// at index 1, clear bits are ink; equal sums also choose index 0.
QImage PreviewInk(const PreviewPicture& picture) {
  // Palette index 0 or 1 is ink, whichever colour is the darker.
  const int inkIndex = Brightness(picture.colours) <= Brightness(picture.colours + 4) ? 0 : 1;
  QImage ink(kPreviewWidth, kPreviewHeight, QImage::Format_ARGB32);
  ink.fill(Qt::transparent);
  for (int y = 0; y < kPreviewHeight; ++y) {
    // The rows are stored bottom-up.
    const uint8_t* row = picture.pixels + (kPreviewHeight - 1 - y) * kPreviewRowBytes;
    for (int x = 0; x < kPreviewWidth; ++x) {
      // The top bit is the leftmost pixel: x = 10 reads row[1] shifted right by 5.
      const int bit = (row[x / 8] >> (7 - x % 8)) & 1;
      if (bit == inkIndex) ink.setPixelColor(x, y, Qt::black);
    }
  }
  return ink;
}

// A file that can't be opened or registered gives an empty fullName, which is what callers test
// before using ink.
FontName DrawFontName(const QString& path, int pixelHeight, QSize size, QPoint at) {
  FontName result;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return result;
  const QByteArray bytes = file.readAll();
  const int id = QFontDatabase::addApplicationFontFromData(bytes);
  if (id < 0) return result;
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  if (!families.isEmpty()) {
    // The full name (name 4) as the font states it, else its family.
    char fullName[kLongestFullName + 1] = {};
    const QByteArray local = QFile::encodeName(path);
    // ReadFullName returns null on success; an empty name is treated like a failure, so the family
    // name steps in.
    const bool named = ReadFullName(local.constData(), fullName, sizeof fullName) == nullptr && fullName[0] != 0;
    result.fullName = named ? QString::fromLatin1(fullName) : families.front().left(kLongestFullName);
    QFont font(families.front());
    font.setPixelSize(pixelHeight);
    result.ink = QImage(size, QImage::Format_ARGB32);
    result.ink.fill(Qt::transparent);
    // The painter ends with this block, before the font it draws with is unregistered below.
    QPainter painter(&result.ink);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(at, QSize(size.width() - at.x(), pixelHeight + pixelHeight / 2)),
                     Qt::AlignLeft | Qt::AlignTop, result.fullName);
  }
  QFontDatabase::removeApplicationFont(id);
  return result;
}

QImage Colourised(const QImage& ink, const QColor& colour, const QColor& background) {
  QImage picture(ink.size(), QImage::Format_ARGB32);
  picture.fill(background);
  QImage tinted = ink;
  {
    QPainter tint(&tinted);
    // SourceIn replaces the colour but keeps the picture's alpha, so smoothed edges of the letters
    // blend into the background.
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(tinted.rect(), colour);
  }
  QPainter painter(&picture);
  painter.drawImage(0, 0, tinted);
  return picture;
}

void TypefaceItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  const bool selected = (option.state & QStyle::State_Selected) != 0;
  const QColor background = selected ? kSelectedBackground : QColor(Qt::white);
  const QColor text = selected ? QColor(Qt::white) : QColor(Qt::black);
  painter->save();
  painter->fillRect(option.rect, background);
  const QImage ink = index.data(kInkRole).value<QImage>();
  if (!ink.isNull()) {
    // An ink picture may be larger than its row; the clip keeps it out of neighbouring items until
    // restore() lifts it.
    painter->setClipRect(option.rect);
    painter->drawImage(option.rect.topLeft(), Colourised(ink, text, background));
  } else {
    painter->setPen(text);
    const QFont font = index.data(Qt::FontRole).value<QFont>();
    if (index.data(Qt::FontRole).isValid()) painter->setFont(font);
    painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(Qt::DisplayRole).toString());
  }
  painter->restore();
}

}  // namespace quillion
