// The file types "Save Page As" offers, and the paths it writes.
//
// A page is always saved as a ".PAG" file; the other types also export the
// page's picture under the chosen name first: a Windows bitmap, a Targa
// picture, a PNG picture or a clip for the VM system. Roll and crawl pages
// are offered only the page and the clip, since a bitmap, a PNG picture or a
// still Targa holds one screen of them.
//
// The extension the operator types decides what is written, in any case
// ("news.bmp" is a bitmap); a name without one takes the chosen type's.
// Extensions are written in capitals, as Quillion names its files.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>
#include <string>

namespace quillion {

struct SaveType {
  const char* label;
  const char* extension;  // in capitals, without the dot
  // The value PAGE_EXPORT is sent with (the engine goes by the extension;
  // the value names the type for the record): 1 bitmap, 2 Targa, 3 clip,
  // 4 PNG. 0: the page alone, nothing exported.
  int32_t exportValue;
};

// The types offered for a page of the display type given, in the dialog's order.
[[nodiscard]] std::span<const SaveType> SaveTypes(int32_t pageType);
// The dialog's filters for the types, each pattern matching in any case.
[[nodiscard]] QStringList SaveFilters(std::span<const SaveType> types);
// The index of the type with the extension, or 0 (the page type) when none has it.
[[nodiscard]] int SaveTypeIndex(std::span<const SaveType> types, const std::string& extension);

// What one Save Page As writes.
struct SaveTargets {
  std::string exportPath;  // empty: nothing is exported
  int32_t exportValue = 0;
  std::string pagePath;  // the chosen name with ".PAG"
  std::string pageName;  // its file title
};

// The targets for the name chosen in the dialog with the type of its filter.
[[nodiscard]] SaveTargets TargetsFor(const QString& chosen, const SaveType& type);

}  // namespace quillion
