// The engine's small byte-file routines.
//
// Every file-reading and file-writing subsystem goes through these. They keep
// the operating system's error number in the record and never report by
// themselves; ReportFileError turns a number into the "File Access Error" box.
// Names are adapted on the way in: stored paths may use "\" separators and a
// drive letter, and names brought from a case-insensitive filesystem may come
// in any case (see platform/path.h). A name longer than kLongestPath bytes
// (core/state.h) is refused with ENAMETOOLONG, never cut to another file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillion {

inline constexpr int32_t kFileNameSize = 256;

struct EngineFile {
  int32_t handle = 0;  // 0 when closed; otherwise the descriptor + 1
  int16_t error = 0;   // last error number, 0 = none
  char name[kFileNameSize + 1] = {};
};

enum FileOpenMode : int32_t {
  FILE_READ = 0,            // an existing file, read-only
  FILE_WRITE_TRUNCATE = 1,  // an existing file, write-only, truncated
};

[[nodiscard]] int32_t FileOpen(EngineFile& file, const char* name, int32_t mode);
[[nodiscard]] int32_t FileCreate(EngineFile& file, const char* name);
// Bytes read, 0 at the end of the file or on failure (then file.error is set).
[[nodiscard]] size_t FileRead(EngineFile& file, void* buffer, size_t count);
[[nodiscard]] int32_t FileWrite(EngineFile& file, const void* buffer, size_t count);
[[nodiscard]] int32_t FileSeek(int32_t handle, int64_t offset);
int32_t FileClose(int32_t handle);
[[nodiscard]] int32_t FileDelete(const char* name);
[[nodiscard]] int32_t FileReadWhole(const char* name, void* buffer, size_t size, size_t& count);

// Saving without risk to the old file: the bytes go to a new file beside the
// target, which replaces the target only when every byte was written and the
// new file was closed. A save that fails anywhere leaves the old file as it was.
// A target that may not be written is refused (EACCES) before anything is
// written; a replaced target keeps its permission bits (platform/replace_file.h).
[[nodiscard]] int32_t FileCreateReplacement(EngineFile& file, const char* name);
[[nodiscard]] int32_t FileCommitReplacement(EngineFile& file);  // sync, close, rename; closes on failure
void FileAbandonReplacement(EngineFile& file);                  // close and remove the new file

// For tests of failing disks: after `bytes` more bytes have been written,
// every FileWrite fails with `error` (negative bytes: never, the default).
void SetWriteFailureAfter(int64_t bytes, int32_t error);

// Shows the "File Access Error" box for error (or, when it is 0, the record's
// own error) with the record's name; does nothing when both are 0.
void ReportFileError(int32_t error, const EngineFile& file);

}  // namespace quillion
