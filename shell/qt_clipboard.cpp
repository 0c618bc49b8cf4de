/*
 * Puts text and copied cells on the desktop clipboard as one QMimeData object and reads each of
 * them back separately. Nothing is kept between calls: each asks the application for the clipboard
 * afresh, and a missing clipboard or format gives false or an empty result.
 */
#include "shell/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace quillion {

bool QtClipboard::Place(std::string_view text, std::span<const std::byte> cellRecord) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  auto* data = new QMimeData;
  data->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  // Without cells the format is left off altogether, so CellRecord() finds none and returns an
  // empty vector.
  if (!cellRecord.empty()) {
    data->setData(kCellMimeType, QByteArray(reinterpret_cast<const char*>(cellRecord.data()),
                                            static_cast<qsizetype>(cellRecord.size())));
  }
  // Setting new data replaces the old contents whole, so text and cells have to travel in the same
  // object.
  clipboard->setMimeData(data);  // the clipboard owns it
  return true;
}

bool QtClipboard::HasText() const {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  return data != nullptr && data->hasText();
}

// Characters beyond Latin-1 have no code on the page: they become '?'.
std::string QtClipboard::Text() const {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  if (data == nullptr || !data->hasText()) return {};
  const QByteArray bytes = data->text().toLatin1();
  // Built from pointer and length, so a NUL inside the text does not cut it short.
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::vector<std::byte> QtClipboard::CellRecord() const {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  if (data == nullptr || !data->hasFormat(kCellMimeType)) return {};
  const QByteArray bytes = data->data(kCellMimeType);
  const auto* first = reinterpret_cast<const std::byte*>(bytes.constData());
  return std::vector<std::byte>(first, first + bytes.size());
}

}  // namespace quillion
