#include "platform/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace quillion {
namespace {

constexpr mode_t kPermissionBits = S_IRWXU | S_IRWXG | S_IRWXO;
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

// 0 when target may be replaced, with its permission bits in mode (or
// exists false); otherwise the error number.
int CheckTarget(const std::string& target, bool& exists, mode_t& mode) {
  struct stat st {};
  exists = false;
  if (::stat(target.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
  if ((st.st_mode & kWriteBits) == 0) return EACCES;
  if (::access(target.c_str(), W_OK) != 0) return errno;
  exists = true;
  mode = st.st_mode & kPermissionBits;
  return 0;
}

}  // namespace

int OpenReplacement(const std::string& target, const std::string& temporary, int& fd) {
  fd = -1;
  bool exists = false;
  mode_t mode = 0;
  if (int error = CheckTarget(target, exists, mode)) return error;
  int opened;
  do {
    opened = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (opened < 0 && errno == EINTR);
  if (opened < 0) return errno;
  // The replaced file keeps its mode; a new one takes the usual one (0666
  // less the umask).
  if (exists && ::fchmod(opened, mode) != 0) {
    const int error = errno;
    AbandonReplacement(opened, temporary);
    return error;
  }
  fd = opened;
  return 0;
}

int CommitReplacement(int fd, const std::string& temporary, const std::string& target) {
  int error = ::fsync(fd) == 0 ? 0 : errno;
  // On Linux the descriptor is released even when close reports an error.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temporary.c_str());
  return error;
}

void AbandonReplacement(int fd, const std::string& temporary) {
  if (fd >= 0) ::close(fd);
  ::unlink(temporary.c_str());
}

}  // namespace quillion
