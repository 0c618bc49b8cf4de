// On-air sequencing: preparing the next page off screen, taking it on air,
// and the engine tick that counts dwell and steps the transition.
//
// A sequence is a cycle of two steps run from the idle poll. When the page on
// air has settled (its transition ended), the next name of the list is read
// and composed into the display picture while the on-air picture keeps
// showing the old page; once the dwell of the page on air has run out the
// prepared page is taken: its transition starts from the frame counter 0 and
// its own dwell starts counting. The timer's ticks only count; the idle poll
// decides.
#include <algorithm>
#include <cstring>
#include <string>

#include "compose/compose.h"
#include "compose/compose_state.h"
#include "compose/compose_step.h"
#include "core/background_poll.h"
#include "core/callback.h"
#include "core/file_io.h"
#include "core/state.h"
#include "core/status.h"
#include "files/page_stream.h"
#include "onair/on_air_state.h"
#include "onair/sequencer.h"
#include "page/cursor.h"
#include "page/positioning.h"
#include "page/text_buffer.h"
#include "page/undo_buffer.h"
#include "render/frame_buffer.h"
#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

constexpr int32_t kComposeInFullPeriod = 10000;
// A page composes in far fewer idle steps; the bound only keeps a broken
// scheduler from hanging the sequence.
constexpr int32_t kMostComposeSteps = 1 << 22;

// The cue name as the host left it, never longer than its buffer.
std::string CueName() {
  const char* cue = StartupRecord().cueName;
  if (cue == nullptr) return {};
  return std::string(cue, strnlen(cue, kCueNameSize - 1));
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Prepare step 1: nothing of the page before survives, neither its rows, nor
// its scanlines, nor the logos its picture cells held.
void ClearPage() {
  PlaceCursor(0, 0);
  SetCurrentLayer(0);
  Shared().rollOffset = 0;
  PageUndo().Clear(false);
  EraseAllRows();
  LayoutRows(0, -1);
  MarkRowsChangedFrom(0);
  ResetComposition();
  ResetCrawlLayout();
  for (int32_t slot = kFirstPictureSlot; slot < kSlotCount; ++slot) ClearPictureSlot(Typefaces(), slot);
}

}  // namespace

void ComposeForAir() {
  EngineState& s = Shared();
  ComposeState& c = Composition();
  // A roll goes on air from its first row, however far the editor scrolled it.
  UndoRollScrolling();
  ResetComposition();
  ResetCrawlLayout();
  RedrawEverything();
  SetBackgroundPollPeriod(kComposeInFullPeriod);
  (void)ComposeUntilSettled(ModeForPageType(s.pageType));
  SetBackgroundPollPeriod(kDefaultPollPeriod);
  // Into the display picture only: the screen shows it through the
  // transition.
  SetScanlineBits(c.frame, 0, s.rasterHeight - 1, kLineDrawn);
  c.display.CopyScanlines(c.frame, 0, s.rasterHeight - 1);
}

PreparedName NameForAir(const std::string& entry, const std::string& pagesDirectory) {
  // The directory part ends at the last separator; the page's name is the
  // last component up to its first ".", whatever dots the directories hold.
  size_t start = 0;
  for (size_t i = 0; i < entry.size(); ++i) {
    if (IsSeparator(entry[i])) start = i + 1;
  }
  const std::string last = entry.substr(start);
  PreparedName result;
  result.name = last.substr(0, std::min(last.find('.'), static_cast<size_t>(kSequenceNameSize)));
  if (start > 0) {
    result.path = entry.substr(0, start);
  } else if (pagesDirectory.size() > 3) {
    result.path = pagesDirectory + '\\';
  } else {
    result.path = pagesDirectory;
  }
  result.path += result.name + ".PAG";
  return result;
}

int32_t PrepareCurrentPage(bool report) {
  EngineState& s = Shared();
  OnAirControl& air = AirControl();
  ClearPage();
  const PreparedName target = NameForAir(CueName(), StatusText(ST_PAGES_DIRECTORY));
  SetStatusText(ST_PAGE_NAME, target.name.c_str());
  // A page without these records plays with the project's, not the last
  // page's.
  s.pageType = 0;
  s.pageDuration = s.defaultDuration;
  SetStatus(ST_DURATION, s.defaultDuration);
  SetStatus(ST_DWELL, s.defaultDwell);
  int32_t result = 0;
  EngineFile file;
  if (int32_t error = FileOpen(file, target.path.c_str(), FILE_READ)) {
    if (report) ReportFileError(error, file);
    result = error;
  } else {
    if (int32_t error = ReadPageStream(file)) {
      if (report) ReportFileError(error, file);
      result = error;
    }
    if (int32_t error = FileClose(file.handle)) {
      if (report && result == 0) ReportFileError(error, file);
      if (result == 0) result = error;
    }
  }
  RefreshStatus(ST_DURATION);
  RefreshStatus(ST_DWELL);
  RefreshStatus(ST_DISPLAY_TYPE);
  RefreshStatus(ST_PAGE_NAME);
  if (air.onAirState != kAirPrepared) ComposeForAir();
  return result;
}

void TakeOnAir() {
  EngineState& s = Shared();
  OnAirControl& air = AirControl();
  air.tickPending = false;
  air.abort = 0;
  UndoRollScrolling();
  SetStatus(ST_AIR_PAUSE, 0);
  CallBack(CB_SEQUENCE_START, 0, nullptr);
  for (int32_t i = 0; i < kMostComposeSteps; ++i) {
    const auto result = static_cast<ComposeResult>(ProgressiveDrawingStep(air));
    if (result != ComposeResult::MoreWork) break;
  }
  // A roll or crawl moves at its page's speed, which the speed keys change.
  if (s.pageType == kPageTypeRoll || s.pageType == kPageTypeCrawl) {
    air.speed = static_cast<int16_t>(std::clamp<int32_t>(StatusValue(ST_DURATION), kSlowestSpeed, kFastestSpeed));
    air.speedChanged = false;
  }
  air.dwellCounter = StatusValue(ST_DWELL);
  // The frame counts from this take: a counter left over from the page
  // before would carry the new transition past its first frames.
  air.transitionFrame = 0;
  Composition().display.StartTransition(s.pageType, StatusValue(ST_DURATION), nullptr);
  air.transitionRunning = -1;
  air.settled = 0;
  ++air.takes;
}

void AirEngineTick() {
  OnAirControl& air = AirControl();
  if (!air.tickPending) return;
  air.tickPending = false;
  if (air.dwellCounter != 0) --air.dwellCounter;
  if (air.transitionRunning == 0) {
    air.transitionFrame = 0;
  } else if (StatusValue(ST_AIR_PAUSE) == 0) {
    ++air.transitionFrame;
    if (air.advanceGuard == 0) {
      air.advanceGuard = 1;
      air.transitionRunning = Composition().display.StepTransition(air.transitionFrame, nullptr);
      air.advanceGuard = 0;
    }
  }
  StepFade(air);
}

void AirTimerTick() {
  AirControl().tickPending = true;
  AirEngineTick();
}

void StepFade(OnAirControl& air) {
  if (air.fadeRate == 0) return;
  const int64_t sum = static_cast<int64_t>(air.keyLevel) + air.fadeRate;
  if (air.fadeRate > 0 && sum > kKeyLevelFull) {
    air.keyLevel = kKeyLevelFull;
    air.fadeRate = 0;
  } else if (air.fadeRate < 0 && sum < 0) {
    air.keyLevel = 0;
    air.fadeRate = 0;
  } else {
    air.keyLevel = static_cast<int32_t>(sum);
  }
  // The picture shows no levels between: a fade reaches its end at once.
  const int32_t level = air.keyLevel >> 7;
  const int32_t shown = air.fadeRate < 0 ? 0 : air.fadeRate > 0 ? 255 : level;
  if (shown != level) air.keyLevel = shown * 128;
}

void StartFade(OnAirControl& air, bool in, bool fade) {
  SetStatus(ST_FADED_IN, in ? -1 : 0);
  if (!fade) {
    air.keyLevel = in ? kKeyLevelFull : 0;
    air.fadeRate = 0;
    return;
  }
  const int32_t frames = in ? air.fadeInFrames : air.fadeOutFrames;
  const int32_t rate = frames > 0 ? kKeyLevelFull / frames : kKeyLevelFull;
  air.fadeRate = in ? rate : -rate;
}

void KeyStep(OnAirControl& air) {
  const auto key = static_cast<uint16_t>(CallBack(CB_KEY_POLL, 0, nullptr));
  if (key != 0) {
    const uint16_t low = key & 0xFF;
    const uint16_t action = (key > 0x4000 || low < 32) ? static_cast<uint16_t>(key >> 8) : low;
    if (action == kAirActionPause) {
      SetStatus(ST_AIR_PAUSE, StatusValue(ST_AIR_PAUSE) != 0 ? 0 : -1);
    } else if (action == kAirActionEscape) {
      air.transitionRunning = 0;
      air.abort = -1;
      air.keyLevel = 0;
      air.fadeRate = 0;
    } else if (action == kAirActionFaster || action == kAirActionSlower) {
      const int16_t step = CallBack(CB_STEP_QUERY, 0, nullptr) != 0 ? 10 : 1;
      const int32_t next = air.speed + (action == kAirActionFaster ? step : -step);
      air.speed = static_cast<int16_t>(std::clamp<int32_t>(next, kSlowestSpeed, kFastestSpeed));
      air.speedChanged = true;
    }
  } else {
    CompactMemory(Typefaces(), CompactMode::Step);
    (void)ClearPendingBuffers(Composition().frame, 0);
    if (air.speedChanged) {
      air.speedChanged = false;
      SetStatus(ST_DURATION, air.speed);
      CallBack(CB_SEQUENCE_START, 0, nullptr);
    }
  }
  AirEngineTick();
}

namespace {

// The page on air has settled: the display shows the whole picture again,
// unscrolled; after an abort the page is measured and composed afresh.
void SettleDisplay(OnAirControl& air) {
  const int32_t height = Shared().rasterHeight;
  DisplayBitmap& display = Composition().display;
  air.settled = -1;
  UndoRollScrolling();
  display.SetVisibleLines(0, height);
  display.SetScrollA(0);
  display.SetScrollB(0);
  if (air.abort == 0) return;
  ReleaseScanlines(height, kScanlineCount - 1);
  RedrawEverything();
}

// Reports the name unless the whole list has failed in a row; after a whole
// cycle without a readable page the sequence stops with one message.
void NoteFailure(OnAirControl& air) {
  ++air.failedInRow;
  const int32_t* count = StartupRecord().sequenceCount;
  if (air.failedInRow >= std::max(count != nullptr ? *count : 0, 1)) {
    air.stopped = true;
    ShowError(kNoReadablePage);
  }
}

}  // namespace

int32_t ProgressiveDrawingStep(OnAirControl& air) {
  DisplayBitmap& display = Composition().display;
  if (air.settled != 0) {
    if (air.onAirState != kAirPrepared) return 0;
    return static_cast<int32_t>(ComposeStep(ModeForPageType(Shared().pageType)));
  }
  if (air.transitionRunning != 0) {
    if (display.AllowsPageDrawing() == 0) return 0;
    return static_cast<int32_t>(ComposeStep(ComposeMode::WholePage));
  }
  SettleDisplay(air);
  return 0;
}

int32_t PreparePage(OnAirControl& air, bool report) {
  // While the list is failing, each name is reported in its first cycle only.
  const int32_t error = PrepareCurrentPage(report);
  if (error != 0) {
    NoteFailure(air);
  } else {
    air.failedInRow = 0;
  }
  return error;
}

void SequencingStep() {
  OnAirControl& air = AirControl();
  if (air.stopped) return;
  KeyStep(air);
  (void)ProgressiveDrawingStep(air);
  BackgroundPoll();
  if (air.transitionRunning == 0 && air.onAirState == kAirCurrent && air.abort == 0) {
    if (CallBack(CB_SEQUENCE_NEXT, -1, nullptr) == -1) SetStatus(ST_PAGE_LIST_NAME, -1);
    if (PreparePage(air, true) != 0) return;
    air.onAirState = kAirPrepared;
  }
  if (air.dwellCounter == 0 && air.abort == 0 && air.onAirState == kAirPrepared) {
    TakeOnAir();
    air.onAirState = kAirCurrent;
  }
}

}  // namespace quillion
