// File names on Linux.
//
// Pages, settings and page lists store paths as they were written on a
// desktop with "\" separators and drive letters ("C:\TITLES\NEWS.PAG"), and
// files copied from a case-insensitive filesystem come in any case. Every
// name the engine opens passes through here first.
#pragma once

#include <string>
#include <string_view>

namespace quillion {

// "\" becomes "/", a leading drive ("C:") is dropped, and a relative result
// is taken against baseDirectory (left relative when baseDirectory is empty).
std::string AdaptStoredPath(std::string_view stored, std::string_view baseDirectory = {});

// The path as it exists on disk: each component that does not exist exactly is
// matched without regard to ASCII case in its directory. Components that match
// nothing are kept as given, so a file about to be created keeps its name.
std::string MatchExistingCase(const std::string& path);

// Both of the above: the name to hand to the operating system.
std::string SystemPath(std::string_view name, std::string_view baseDirectory = {});

}  // namespace quillion
