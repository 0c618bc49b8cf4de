/*
 * Makes a directory text absolute by testing how it starts, drive first, and joining whatever
 * matches no test to the base.
 */
#include "files/resolve_path.h"

#include <cctype>

namespace quillion {
namespace {

bool HasDrive(std::string_view p) {
  return p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':';
}

}  // namespace

std::string ResolvePath(std::string_view path, std::string_view base) {
  if (HasDrive(path)) {
    std::string_view rest = path.substr(2);
    // Dropping one backslash here makes "C:WORK" and "C:\WORK" both come out as "C:\WORK".
    if (!rest.empty() && rest[0] == '\\') rest.remove_prefix(1);
    return std::string(path.substr(0, 2)) + "\\" + std::string(rest);
  }
  if (!path.empty() && path[0] == '\\') {
    // With base "D:\APP", "\PAGES" becomes "D:\PAGES".
    return HasDrive(base) ? std::string(base.substr(0, 2)) + std::string(path) : std::string(path);
  }
  if (!path.empty() && path[0] == '/') return std::string(path);
  std::string out(base);
  if (!path.empty()) {
    // The base keeps its own kind of separator.
    out += base.find('\\') != std::string_view::npos ? '\\' : '/';
    out += path;
  }
  return out;
}

}  // namespace quillion
