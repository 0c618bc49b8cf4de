// Replacing a file without risk to it.
//
// Every writer that replaces a whole file (pages, project settings, page
// lists, the program's settings) writes the new bytes to a temporary file
// beside the target and renames it over the target once every byte is on the
// disk, so a save that fails anywhere leaves the old file as it was.
//
// A rename does not ask whether the target may be written, and the renamed
// file brings its own mode. So a target that may not be written is refused
// before anything is written, and the temporary takes the target's permission
// bits before it replaces it. "May not be written" is the operating system's
// answer for this process, or a file without any write bit: root passes every
// permission check, and editors refuse such a file to root as well.
#pragma once

#include <string>

namespace quillion {

// Creates (or truncates) temporary for writing and puts its descriptor in fd.
// 0, or the error number: EACCES for a target that may not be written (then
// nothing is created), otherwise what creating the temporary answered. A
// target that does not exist yet is no obstacle.
[[nodiscard]] int OpenReplacement(const std::string& target, const std::string& temporary, int& fd);

// Syncs and closes fd, then renames temporary over target. On any failure the
// temporary is removed and the error number returned; the target is untouched.
[[nodiscard]] int CommitReplacement(int fd, const std::string& temporary, const std::string& target);

// Closes fd (when it is open) and removes the temporary.
void AbandonReplacement(int fd, const std::string& temporary);

}  // namespace quillion
