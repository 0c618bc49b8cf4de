/*
 * Holds the tables of file types and turns the name chosen in the dialog into the paths to write.
 * SaveTypes() picks a table by page type, SaveFilters() and SaveTypeIndex() work on that table in
 * its order, and TargetsFor() takes the chosen type and name.
 */
#include "shell/save_types.h"

#include <QFileInfo>
#include <filesystem>

#include "onair/transition_catalogue.h"
#include "shell/engine_text.h"
#include "shell/picture_dialog.h"

namespace quillion {
namespace {

constexpr SaveType kPage{"Pages", "PAG", 0};
constexpr SaveType kBitmap{"Windows Bitmap", "BMP", 1};
constexpr SaveType kTarga{"Targa format", "TGA", 2};
constexpr SaveType kPng{"PNG picture", "PNG", 4};
constexpr SaveType kClip{"Fast VM format", "VM", 3};

// The page type stays first in both tables, since SaveTypeIndex() falls back to index 0.
constexpr SaveType kStillTypes[] = {kPage, kBitmap, kTarga, kPng, kClip};
constexpr SaveType kMovingTypes[] = {kPage, kClip};
// Every type the engine exports, offered or typed.
constexpr SaveType kPictureTypes[] = {kBitmap, kTarga, kPng, kClip};

}  // namespace

std::span<const SaveType> SaveTypes(int32_t pageType) {
  if (pageType == kRollPage || pageType == kCrawlPage) return kMovingTypes;
  return kStillTypes;
}

QStringList SaveFilters(std::span<const SaveType> types) {
  QStringList filters;
  for (const SaveType& type : types) {
    filters << QString("%1 (%2)").arg(type.label, AnyCasePattern(type.extension));
  }
  return filters;
}

int SaveTypeIndex(std::span<const SaveType> types, const std::string& extension) {
  for (size_t i = 0; i < types.size(); ++i) {
    // An exact comparison: the caller passes the extension in capitals and without the dot.
    if (extension == types[i].extension) return static_cast<int>(i);
  }
  return 0;
}

SaveTargets TargetsFor(const QString& chosen, const SaveType& type) {
  // The suffix of the file name part: a dot in a folder name is no extension.
  const QFileInfo info(chosen);
  const QString extension = info.suffix().isEmpty() ? QString(type.extension) : info.suffix().toUpper();
  // The extra 1 takes off the dot: "show.1.tga" gives the extension "TGA" and the stem "show.1".
  const QString stem = info.suffix().isEmpty() ? chosen : chosen.left(chosen.size() - info.suffix().size() - 1);
  SaveTargets targets;
  // An extension outside this table, "PAG" included, leaves exportPath empty: "news.txt" gives
  // only "news.PAG".
  for (const SaveType& picture : kPictureTypes) {
    if (extension == picture.extension) {
      targets.exportPath = Bytes(stem + "." + extension);
      targets.exportValue = picture.exportValue;
    }
  }
  targets.pagePath = Bytes(stem + ".PAG");
  targets.pageName = std::filesystem::path(targets.pagePath).stem().string();
  return targets;
}

}  // namespace quillion
