// Command group 3: opening and saving pages, and the page's display type.
#include <algorithm>
#include <cerrno>
#include <string>

#include "core/callback.h"
#include "core/commands.h"
#include "core/file_io.h"
#include "core/state.h"
#include "core/status.h"
#include "files/command_groups.h"
#include "files/files_state.h"
#include "files/page_stream.h"
#include "page/cursor.h"
#include "page/editing.h"
#include "page/margins.h"
#include "page/page_links.h"
#include "page/positioning.h"
#include "page/text_buffer.h"

namespace quillion {
namespace {

constexpr const char* kOverwriteQuestion = "Text Page Already exists\nOverwrite it?";

// The data path, or the pages directory, "\" (when that is longer than 3
// characters), the page name and ".PAG"; kept in the path buffer. Neither part
// is cut: a path too long for the buffer is refused by the file routines.
std::string PagePath(const void* data) {
  std::string path;
  if (data != nullptr) {
    path = static_cast<const char*>(data);
  } else {
    path = StatusText(ST_PAGES_DIRECTORY);
    if (path.size() > 3) path += '\\';
    path += StatusText(ST_PAGE_NAME);
    path += ".PAG";
  }
  KeepInPathBuffer(Shared(), path);
  return path;
}

void ResetCursorState() {
  EngineState& s = Shared();
  PlaceCursor(0, 0);
  SetCurrentLayer(0);
  s.rollOffset = 0;
}

void TellDisplaySettings() {
  RefreshStatus(ST_DURATION);
  RefreshStatus(ST_DWELL);
  RefreshStatus(ST_DISPLAY_TYPE);
}

int32_t OpenPage(const void* data) {
  EngineState& s = Shared();
  const std::string path = PagePath(data);
  EngineFile file;
  const int32_t openError = FileOpen(file, path.c_str(), FILE_READ);
  if (openError == ENAMETOOLONG) {
    // A path the engine cannot hold names no page: the page stays.
    ReportFileError(openError, file);
    return 0;
  }
  ResetCursorState();
  EraseToPageEnd(0, 0);
  Row(0).layer = 0;
  if (openError != 0) {
    // No such page: a new blank page with the project's defaults.
    s.pageType = 0;
    SetStatus(ST_DISPLAY_TYPE, 0);
    s.pageDuration = s.defaultDuration;
    SetStatus(ST_DURATION, s.pageDuration);
    SetStatus(ST_DWELL, s.defaultDwell);
    s.pageType = s.defaultPageType;
    SetStatus(ST_DISPLAY_TYPE, s.pageType);
  } else {
    const SavedAttributes saved = SaveCurrentAttributes();
    FileBuffers().pageMarker = false;
    if (int32_t error = ReadPageStream(file)) ReportFileError(error, file);
    if (int32_t error = FileClose(file.handle)) ReportFileError(error, file);
    RestoreCurrentAttributes(saved);
    MarkRowsChangedFrom(0);
    page_link::RefreshDisplay();
  }
  TellDisplaySettings();
  return 0;
}

// Writes beside the target and replaces it only when the whole page went out.
int32_t SavePage(const void* data, bool ask) {
  const std::string path = PagePath(data);
  EngineFile probe;
  if (FileOpen(probe, path.c_str(), FILE_READ) == 0) {
    (void)FileClose(probe.handle);
    if (ask && !AskYesNo(kOverwriteQuestion)) return -1;
  }
  EngineFile file;
  if (int32_t error = FileCreateReplacement(file, path.c_str())) {
    ReportFileError(error, file);
    return 0;
  }
  const SavedAttributes saved = SaveCurrentAttributes();
  const int32_t error = WritePageStream(file, kPageTemplate);
  RestoreCurrentAttributes(saved);
  if (error != 0) {
    FileAbandonReplacement(file);
    ReportFileError(error, file);
    return 0;
  }
  if (int32_t commit = FileCommitReplacement(file)) ReportFileError(commit, file);
  return 0;
}

void SetPageType(int32_t type) {
  Shared().pageType = static_cast<int16_t>(type);
  SetStatus(ST_DISPLAY_TYPE, type);
  ResetCursorState();
  MarkAllRowsChanged();
  LayoutRows(0, -1);
}

void MakeRoll() {
  SetPageType(kPageTypeRoll);
  SetStatus(ST_LOWER_THIRD, 0);
  SyncLowerThird();
  LayoutRows(0, -1);
  page_link::MarkAllScanlinesChanged();
  page_link::RefreshDisplay();
}

void MakeCrawl() {
  SetPageType(kPageTypeCrawl);
  // The composed picture below the top of row 1 is redrawn when that top
  // lies inside the raster.
  const int32_t top = std::max(RowTop(1), 0);
  if (top < Shared().rasterHeight) {
    page_link::MarkAllScanlinesChanged();
    page_link::RefreshDisplay();
  }
}

}  // namespace

int32_t PageCommand(int32_t code, int32_t value, void* data) {
  switch (code) {
    case PAGE_OPEN: return OpenPage(data);
    case PAGE_SAVE: return SavePage(data, false);
    case PAGE_SAVE_AS: return SavePage(data, value == 0);
    case PAGE_TAKE_DURATION: Shared().pageDuration = static_cast<int16_t>(StatusValue(ST_DURATION)); return 0;
    case PAGE_TAKE_DISPLAY_TYPE: {
      const int32_t t = StatusValue(ST_DISPLAY_TYPE);
      if (t == kPageTypeCrawl) {
        MakeCrawl();
      } else if (t == kPageTypeRoll) {
        MakeRoll();
      } else {
        SetPageType(t);
      }
      return 0;
    }
    case PAGE_MAKE_ROLL: MakeRoll(); return 0;
    case PAGE_MAKE_CRAWL: MakeCrawl(); return 0;
    default: return 0;  // exports belong to the picture writers
  }
}

}  // namespace quillion
