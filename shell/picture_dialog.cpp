/*
 * Turns the kFormats table into dialog filters, lets the operator pick a picture through
 * Prompts(), and sends the picked path to the engine. Paths travel as Latin-1 byte strings and
 * become QString only for the dialog. The session may be null: then no start folder is found, none
 * is kept and no path is refused. ChoosePicture does not remember the folder itself, so its caller
 * has to call KeepPictureFolder.
 */
#include "shell/picture_dialog.h"

#include <QApplication>
#include <vector>

#include "platform/ini_file.h"
#include "shell/prompter.h"
#include "shell/session.h"

namespace quillion {
namespace {

constexpr const char* kProjectsSection = "PROJECTS";
constexpr const char* kLastImageFolderKey = "LAST_IMAGE_FOLDER";

// The formats the picture readers take, each with its extensions.
struct PictureFormat {
  const char* label;
  const char* extensions[2];  // the second may be null
};
constexpr PictureFormat kFormats[] = {
    {"Windows Bitmap", {"bmp"}},     {"Compuserve GIF", {"gif"}}, {"PC Paint", {"pcx"}},
    {"TIFF Image", {"tif", "tiff"}}, {"Targa", {"tga"}},          {"Portable Network Graphics", {"png"}},
    {"JPEG Image", {"jpg", "jpeg"}},
};

QString Filter(const QString& label, const QStringList& patterns) {
  return QString("%1 (%2)").arg(label, patterns.join(' '));
}

}  // namespace

// Brackets letters only and copies other characters as they are, so "tiff" gives
// "*.[tT][iI][fF][fF]".
QString AnyCasePattern(const QString& extension) {
  QString pattern = "*.";
  for (const QChar c : extension) {
    if (c.isLetter()) {
      pattern += QString("[%1%2]").arg(c.toLower(), c.toUpper());
    } else {
      pattern += c;
    }
  }
  return pattern;
}

QStringList PictureFilters() {
  QStringList all;
  QStringList filters;
  for (const PictureFormat& format : kFormats) {
    QStringList patterns;
    for (const char* extension : format.extensions) {
      if (extension != nullptr) patterns << AnyCasePattern(extension);
    }
    all << patterns;
    filters << Filter(format.label, patterns);
  }
  // Added after the loop because only then does the list hold the patterns of every format.
  filters.prepend(Filter("All Image Types", all));
  return filters;
}

std::string PictureFolder(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string LastImageFolder(const TabContext& context) {
  if (context.session == nullptr) return {};
  return context.session->settings.GetText(kProjectsSection, kLastImageFolderKey, "");
}

void KeepPictureFolder(TabContext& context, const std::string& path) {
  const std::string folder = PictureFolder(path);
  if (context.session == nullptr || folder.empty()) return;
  context.session->settings.Set(kProjectsSection, kLastImageFolderKey, folder);
}

std::string ChoosePicture(TabContext& context, const QString& title, const std::string& start) {
  const QString chosen = Prompts().OpenFileName(
      title, QString::fromLatin1(start.data(), static_cast<qsizetype>(start.size())), PictureFilters());
  if (chosen.isEmpty()) return {};
  // The engine takes paths as the page commands get them: Latin-1 bytes.
  std::string path = chosen.toLatin1().toStdString();
  // A refused path comes back empty, just as a cancelled dialog does, so callers need one test.
  if (context.session != nullptr && context.session->RefusePath(path)) return {};
  return path;
}

int32_t SendPicturePath(TabContext& context, FunctionCode code, const std::string& path) {
  // Command gets a writable copy ending in a null byte, which has to live until the call returns.
  std::vector<char> buffer(path.begin(), path.end());
  buffer.push_back('\0');
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const int32_t answer = context.commands->Command(code, 0, buffer.data());
  QApplication::restoreOverrideCursor();
  // Only the low 16 bits count, read as signed: 0x0000FFFF comes back as -1.
  return static_cast<int16_t>(answer & 0xFFFF);
}

}  // namespace quillion
