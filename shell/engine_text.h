// The engine keeps names and paths as bytes, one character a byte; the
// windows show them as text. Latin-1 maps each byte to one character and
// back, so a path read from the engine and handed back is the same bytes.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace quillion {

inline QString Latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string Bytes(const QString& text) { return text.toLatin1().toStdString(); }

}  // namespace quillion
