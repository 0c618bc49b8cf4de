#include "files/page_list.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/file_io.h"
#include "core/state.h"
#include "core/status.h"
#include "platform/path.h"

namespace quillion {
namespace {

char* Entry(int32_t index) { return StartupRecord().sequenceList + static_cast<size_t>(index) * kSequenceNameSize; }

bool EndsList(const char* entry) {
  if (static_cast<unsigned char>(entry[0]) < 32) return true;
  return strncmp(entry, kPageListEndMarker, kSequenceNameSize) == 0;
}

// A relative list path is taken from the directory the program started in.
std::string ListPath(const std::string& path) {
  const char* start = StartupRecord().startDirectory;
  return AdaptStoredPath(path, start ? start : "");
}

}  // namespace

std::string DefaultPageListPath() {
  const char* name = StatusText(ST_PAGE_LIST_NAME);
  if (name[0] == '\0') return {};
  std::string path = StatusText(ST_PAGES_DIRECTORY);
  if (path.size() > 3) path += '\\';
  for (size_t i = 0; i < 256 && static_cast<unsigned char>(name[i]) >= '0'; ++i) path += name[i];
  path += ".PGL";
  KeepInPathBuffer(Shared(), path);
  return path;
}

int32_t LoadSequenceList(const char* path) {
  const std::string name = path ? std::string(path) : DefaultPageListPath();
  int32_t count = 0;
  if (!name.empty()) {
    EngineFile file;
    const std::string full = ListPath(name);
    if (int32_t error = FileOpen(file, full.c_str(), FILE_READ)) {
      if (error != ENOENT) {
        ReportFileError(error, file);
        return 0;  // the list stays as it was
      }
    } else {
      // Bytes go into the current entry until a control byte ends it; the
      // run of control bytes after it is passed over. A name that fills all
      // 100 bytes of its entry without ending ends the reading.
      char buffer[8192];
      int32_t length = 0;
      bool reading = true;
      while (reading && count < kSequenceNames) {
        const size_t got = FileRead(file, buffer, sizeof buffer);
        if (got == 0) {
          if (file.error) ReportFileError(0, file);
          break;
        }
        for (size_t i = 0; i < got && count < kSequenceNames; ++i) {
          const unsigned char byte = static_cast<unsigned char>(buffer[i]);
          char* entry = Entry(count);
          if (byte < 32) {
            if (length == 0) continue;
            entry[length] = '\0';
            ++count;
            length = 0;
          } else if (length == kSequenceNameSize - 1) {
            reading = false;
            break;
          } else {
            entry[length++] = static_cast<char>(byte);
          }
        }
      }
      if (int32_t error = FileClose(file.handle)) ReportFileError(error, file);
    }
  }
  // A list ends at its end marker: what a hand-made file holds after it is
  // not part of the list.
  for (int32_t i = 0; i < count; ++i) {
    if (EndsList(Entry(i))) {
      count = i;
      break;
    }
  }
  for (int32_t i = count; i < kSequenceNames; ++i) Entry(i)[0] = '\0';
  return count;
}

int32_t SavePageList(const char* path) {
  const std::string name = path ? std::string(path) : DefaultPageListPath();
  const std::string full = ListPath(name);
  EngineFile file;
  if (int32_t error = FileCreateReplacement(file, full.c_str())) {
    ReportFileError(error, file);
    return 0;
  }
  std::string text;
  for (int32_t i = 0; i < kSequenceNames && !EndsList(Entry(i)); ++i) {
    text.append(Entry(i), strnlen(Entry(i), kSequenceNameSize));
    text += "\r\n";
  }
  text += '\x1A';
  if (int32_t error = FileWrite(file, text.data(), text.size())) {
    FileAbandonReplacement(file);
    ReportFileError(error, file);
    return 0;
  }
  if (int32_t error = FileCommitReplacement(file)) ReportFileError(error, file);
  return 0;
}

}  // namespace quillion
