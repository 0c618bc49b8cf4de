/*
 * Turns a stored file name, perhaps with backslashes and a drive letter, into a path for a file
 * system that tells case apart. SystemPath first has AdaptStoredPath rewrite the name purely as
 * text, then has MatchExistingCase compare it with what is on disk. The order matters, because the
 * matching splits only at forward slashes.
 */
#include "platform/path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

namespace quillion {
namespace {

// lstat does not follow a final symbolic link, so a link whose target is gone still counts as
// existing.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Folds ASCII letters only; other bytes must be equal.
    auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; };
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The entry of directory dir whose name equals name ignoring case, if any.
// Several candidates: the first in directory order, as the filesystem lists them.
bool FindInDirectory(const std::string& dir, std::string_view name, std::string& found) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return false;
  bool ok = false;
  while (dirent* e = ::readdir(d)) {
    if (SameIgnoringCase(e->d_name, name)) {
      found = e->d_name;
      ok = true;
      break;
    }
  }
  ::closedir(d);
  return ok;
}

}  // namespace

std::string AdaptStoredPath(std::string_view stored, std::string_view baseDirectory) {
  std::string path(stored);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    // "C:\Docs\a.txt" becomes "/Docs/a.txt" and ignores the base directory, while "C:a.txt"
    // becomes "a.txt" and is joined to it below.
    path.erase(0, 2);
  }
  if (!path.empty() && path.front() != '/' && !baseDirectory.empty()) {
    std::string base(baseDirectory);
    if (base.back() != '/') base += '/';
    path = base + path;
  }
  return path;
}

// Works from the left, since a directory's real spelling is needed before it can be listed: for
// "/Art/Pic.PCX" with only "art" on disk, the result becomes "/art/" and that directory is
// searched for the file. After the first component without a match, the rest is copied as given.
std::string MatchExistingCase(const std::string& path) {
  if (path.empty() || Exists(path)) return path;
  std::string result;
  size_t pos = 0;
  if (path.front() == '/') {
    result = "/";
    pos = 1;
  }
  bool matching = true;  // stop looking once a component is missing
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    std::string component = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    if (!component.empty()) {
      std::string candidate = result + component;
      if (matching && !Exists(candidate)) {
        std::string found;
        std::string dir = result.empty() ? "." : result;
        if (component != "." && component != ".." && FindInDirectory(dir, component, found)) {
          candidate = result + found;
        } else {
          matching = false;
        }
      }
      result = candidate;
      if (slash != std::string::npos) result += '/';
    } else if (slash != std::string::npos && !result.empty() && result.back() != '/') {
      result += '/';
    }
    if (slash == std::string::npos) break;
    pos = slash + 1;
  }
  return result;
}

std::string SystemPath(std::string_view name, std::string_view baseDirectory) {
  return MatchExistingCase(AdaptStoredPath(name, baseDirectory));
}

}  // namespace quillion
