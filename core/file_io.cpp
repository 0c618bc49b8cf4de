/*
 * Wraps the POSIX descriptor calls behind an EngineFile record. Opening stores the name, adapts it
 * through SystemPath and fills in the handle; reading and writing then loop until the whole count
 * is moved or something stops them, and leave errno in the record. Seeking and closing see only
 * the bare handle, so their errors come back as return values and the record stays as it was. The
 * replacement calls are tied together by the stored name, from which commit and abandon rebuild
 * both paths.
 */
#include "core/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "core/callback.h"
#include "core/state.h"
#include "platform/path.h"
#include "platform/replace_file.h"

namespace quillion {
namespace {

// Cuts the copy at 256 bytes, and the record's extra byte always leaves room for the terminator.
// An overlong name is still stored, so that the error box has something to show after TakeName
// refuses it.
void StoreName(EngineFile& file, const char* name) {
  const size_t length = std::min(std::strlen(name), static_cast<size_t>(kFileNameSize));
  std::memcpy(file.name, name, length);
  file.name[length] = '\0';
}

// Stores the name and answers whether the engine takes it: a name longer
// than kLongestPath is refused (ENAMETOOLONG) rather than cut to another file.
bool TakeName(EngineFile& file, const char* name) {
  StoreName(file, name);
  return std::strlen(name) <= kLongestPath;
}

// Records the error and hands it back unnarrowed, so that a caller can fail in one return
// statement.
int32_t Fail(EngineFile& file, int error) {
  file.error = static_cast<int16_t>(error);
  return error;
}

int Descriptor(int32_t handle) { return handle - 1; }

// The failing-disk seam of SetWriteFailureAfter.
int64_t g_writeBudget = -1;
int32_t g_writeFailure = 0;

// The descriptor goes up by one so that descriptor 0, a valid one, becomes handle 1 and 0 can mean
// closed. The permission bits count only with O_CREAT, and the process's umask narrows them.
int32_t OpenInto(EngineFile& file, const std::string& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Fail(file, errno);
  file.handle = fd + 1;
  file.error = 0;
  return 0;
}

}  // namespace

int32_t FileOpen(EngineFile& file, const char* name, int32_t mode) {
  // Cleared before any check, so a refused open leaves the record closed. Nothing is closed here:
  // a file still open in the record must be closed first.
  file.handle = 0;
  if (name == nullptr) return Fail(file, EINVAL);
  if (!TakeName(file, name)) return Fail(file, ENAMETOOLONG);
  return OpenInto(file, SystemPath(name), mode == FILE_WRITE_TRUNCATE ? (O_WRONLY | O_TRUNC) : O_RDONLY);
}

int32_t FileCreate(EngineFile& file, const char* name) {
  file.handle = 0;
  if (name == nullptr) return Fail(file, EINVAL);
  if (!TakeName(file, name)) return Fail(file, ENAMETOOLONG);
  return OpenInto(file, SystemPath(name), O_RDWR | O_CREAT | O_TRUNC);
}

size_t FileRead(EngineFile& file, void* buffer, size_t count) {
  if (file.handle <= 0) {
    Fail(file, EBADF);
    return 0;
  }
  auto* bytes = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::read(Descriptor(file.handle), bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Bytes read before the failure are not reported. Success does not clear file.error, so a 0
      // means end of file only if the error was 0 before the call, as it is after an open.
      Fail(file, errno);
      return 0;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

int32_t FileWrite(EngineFile& file, const void* buffer, size_t count) {
  if (file.handle <= 0) return Fail(file, EBADF);
  if (g_writeBudget >= 0) {
    // With a budget of 10, a first write of 6 leaves 4; a second write of 6 does not fit, so it
    // fails whole, writes nothing and drops the budget to 0.
    if (static_cast<uint64_t>(g_writeBudget) < count) {
      g_writeBudget = 0;
      return Fail(file, g_writeFailure);
    }
    g_writeBudget -= static_cast<int64_t>(count);
  }
  const auto* bytes = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::write(Descriptor(file.handle), bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(file, errno);
    // A write that takes nothing would repeat this loop forever, so it counts as a full disk.
    if (n == 0) return Fail(file, ENOSPC);
    done += static_cast<size_t>(n);
  }
  return 0;
}

int32_t FileSeek(int32_t handle, int64_t offset) {
  if (handle <= 0) return EBADF;
  if (::lseek(Descriptor(handle), static_cast<off_t>(offset), SEEK_SET) < 0) return errno;
  return 0;
}

// Takes the handle by value, so the caller's record still holds the old number and must not be
// used for input or output again.
int32_t FileClose(int32_t handle) {
  if (handle <= 0) return EBADF;
  // On Linux the descriptor is released even when close reports an error;
  // retrying could close a descriptor opened meanwhile.
  if (::close(Descriptor(handle)) != 0) return errno;
  return 0;
}

int32_t FileDelete(const char* name) {
  if (name == nullptr) return EINVAL;
  if (::unlink(SystemPath(name).c_str()) != 0) return errno;
  return 0;
}

// Reads at most size bytes: a shorter file succeeds with a smaller count, and a longer one gives
// its first size bytes. A read error takes precedence over a close error.
int32_t FileReadWhole(const char* name, void* buffer, size_t size, size_t& count) {
  count = 0;
  EngineFile file;
  if (int32_t error = FileOpen(file, name, FILE_READ)) return error;
  count = FileRead(file, buffer, size);
  int32_t error = file.error;
  int32_t closeError = FileClose(file.handle);
  return error ? error : closeError;
}

namespace {

constexpr const char* kReplacementSuffix = ".new~";

// The suffix is added after the path is adapted, which puts the new file in the target's own
// directory.
std::string ReplacementPath(const EngineFile& file) { return SystemPath(file.name) + kReplacementSuffix; }

}  // namespace

int32_t FileCreateReplacement(EngineFile& file, const char* name) {
  file.handle = 0;
  if (name == nullptr) return Fail(file, EINVAL);
  // The replacement is found again from the stored name, which is whole.
  if (!TakeName(file, name)) return Fail(file, ENAMETOOLONG);
  int fd = -1;
  if (int error = OpenReplacement(SystemPath(file.name), ReplacementPath(file), fd)) return Fail(file, error);
  file.handle = fd + 1;
  file.error = 0;
  return 0;
}

int32_t FileCommitReplacement(EngineFile& file) {
  if (file.handle <= 0) return Fail(file, EBADF);
  const int fd = Descriptor(file.handle);
  // Cleared before the commit, which closes the descriptor even when it fails. A later abandon
  // then passes -1 instead of a number that may already belong to another file.
  file.handle = 0;
  if (int error = CommitReplacement(fd, ReplacementPath(file), SystemPath(file.name))) return Fail(file, error);
  return 0;
}

void FileAbandonReplacement(EngineFile& file) {
  AbandonReplacement(file.handle > 0 ? Descriptor(file.handle) : -1, ReplacementPath(file));
  file.handle = 0;
}

void SetWriteFailureAfter(int64_t bytes, int32_t error) {
  g_writeBudget = bytes;
  g_writeFailure = error;
}

void ReportFileError(int32_t error, const EngineFile& file) {
  if (error == 0) error = file.error;
  if (error == 0) return;
  CallBack(CB_FILE_ERROR, error, const_cast<char*>(file.name));
}

}  // namespace quillion
