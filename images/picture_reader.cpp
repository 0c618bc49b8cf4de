/*
 * Turns a path into a decoded picture. The extension alone chooses the format, which decides both
 * the default directory tried second and the decoder called. ReadPicture has FindPicture open the
 * file, wraps the handle in a PictureBytes and passes that to ReadPictureFrom, which can also be
 * called directly on bytes held in memory.
 */
#include "images/picture_reader.h"

#include <cerrno>
#include <string_view>

#include "core/file_io.h"
#include "core/state.h"
#include "core/status.h"
#include "images/bmp_reader.h"
#include "images/gif_reader.h"
#include "images/jpeg_reader.h"
#include "images/pcx_reader.h"
#include "images/picture_bytes.h"
#include "images/png_reader.h"
#include "images/tga_reader.h"
#include "images/tiff_reader.h"
#include "platform/path.h"

namespace quillion {
namespace {

struct FormatName {
  std::string_view extension;
  PictureFormat format;
};
constexpr FormatName kFormatNames[] = {
    {"BMP", PictureFormat::Bmp}, {"GIF", PictureFormat::Gif},  {"PCX", PictureFormat::Pcx},
    {"TGA", PictureFormat::Tga}, {"TIF", PictureFormat::Tif},  {"TIFF", PictureFormat::Tif},
    {"PNG", PictureFormat::Png}, {"JPG", PictureFormat::Jpeg}, {"JPEG", PictureFormat::Jpeg},
};

// The status entry naming each format's default directory; 0 for the
// formats that have none.
int32_t DefaultDirectoryEntry(PictureFormat format) {
  // PNG and JPEG fall to 0, so FindPicture makes no second try for them.
  switch (format) {
    case PictureFormat::Pcx: return ST_FIRST_DIRECTORY + 2;
    case PictureFormat::Gif: return ST_FIRST_DIRECTORY + 3;
    case PictureFormat::Bmp: return ST_FIRST_DIRECTORY + 4;
    case PictureFormat::Tga: return ST_FIRST_DIRECTORY + 5;
    case PictureFormat::Tif: return ST_LAST_DIRECTORY;
    default: return 0;
  }
}

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Folds ASCII letters only, so the match does not depend on the locale.
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

// The file name part of a stored path, whichever separator it uses.
std::string_view NamePart(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Relative paths are taken from the directory the program started in, as
// every stored name is.
std::string FullPath(std::string_view path) {
  const char* start = StartupRecord().startDirectory;
  return AdaptStoredPath(path, start ? start : "");
}

// ENOTDIR counts too: when a directory in the path is really a plain file, the picture cannot be
// there.
bool Missing(int32_t error) { return error == ENOENT || error == ENOTDIR; }

// Opens the picture at path, or else its name in the format's default directory.
PictureResult FindPicture(std::string_view path, PictureFormat format, EngineFile& file, std::string& opened) {
  opened = FullPath(path);
  int32_t error = FileOpen(file, opened.c_str(), FILE_READ);
  if (error == 0) return PICTURE_OK;
  // A file that exists but cannot be opened, for lack of permission say, ends the search, so a
  // namesake in the default directory is not loaded in its place.
  if (!Missing(error)) return PICTURE_UNREADABLE;
  const int32_t entry = DefaultDirectoryEntry(format);
  const std::string_view directory = entry != 0 ? StatusText(entry) : "";
  if (directory.empty()) return PICTURE_NOT_FOUND;
  // Only the file name is carried over: art/logo.pcx is looked for as logo.pcx in the PCX
  // directory. A relative default directory is itself taken from the start directory.
  opened = FullPath(std::string(directory) + "/" + std::string(NamePart(path)));
  error = FileOpen(file, opened.c_str(), FILE_READ);
  if (error == 0) return PICTURE_OK;
  return Missing(error) ? PICTURE_NOT_FOUND : PICTURE_UNREADABLE;
}

}  // namespace

PictureFormat FormatOfPath(std::string_view path) {
  // Cutting off the directories first keeps a dot in one of them from counting: shots.v2/logo has
  // no extension, while logo.old.GIF is a GIF.
  const std::string_view name = NamePart(path);
  const size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return PictureFormat::None;
  const std::string_view extension = name.substr(dot + 1);
  for (const FormatName& f : kFormatNames) {
    if (SameLetters(extension, f.extension)) return f.format;
  }
  return PictureFormat::None;
}

PictureResult ReadPicture(const char* path, PictureTarget& target, int32_t mode, std::string* opened) {
  if (opened != nullptr) opened->clear();
  // This counts as success, yet the target is not asked for a frame and its outcome stays as it
  // was.
  if (path == nullptr || path[0] == '\0') return PICTURE_OK;
  const PictureFormat format = FormatOfPath(path);
  if (format == PictureFormat::None) return PICTURE_UNREADABLE;
  EngineFile file;
  std::string name;
  if (const PictureResult found = FindPicture(path, format, file, name); found != PICTURE_OK) return found;
  // Set before decoding, so the caller gets the name even when the picture proves unreadable.
  if (opened != nullptr) *opened = name;
  // The constructor takes the handle out of file; the reader closes it on return, once decoding is
  // over.
  PictureBytes bytes(file);
  return ReadPictureFrom(bytes, format, target, mode);
}

PictureResult ReadPictureFrom(PictureBytes& bytes, PictureFormat format, PictureTarget& target, int32_t mode) {
  switch (format) {
    case PictureFormat::Bmp: return ReadBmp(bytes, target, mode);
    case PictureFormat::Gif: return ReadGif(bytes, target, mode);
    case PictureFormat::Pcx: return ReadPcx(bytes, target, mode);
    case PictureFormat::Tif: return ReadTiff(bytes, target, mode);
    case PictureFormat::Tga: return ReadTga(bytes, target, mode);
    case PictureFormat::Png: return ReadPng(bytes, target, mode);
    case PictureFormat::Jpeg: return ReadJpeg(bytes, target, mode);
    default: return PICTURE_UNSUPPORTED;  // a path without a known extension
  }
}

}  // namespace quillion
