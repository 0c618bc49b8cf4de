/*
 * Answers the engine's callbacks and does the shell's idle work. Trampoline passes a callback to
 * HandleCallback, which lets the concrete host observe it and then updates the shared tables,
 * answers a query or shows a message. While a sequence runs on air, StepSequence moves through its
 * list, queued keys are handed out one by one, and errors go to ReportOnAir instead of a box.
 * ShellIdle works in the other direction: it sends idle commands to the engine and redraws the
 * entries that CB_STATUS_CHANGED has marked.
 */
#include "host/host.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/entry.h"
#include "onair/sequencer.h"

namespace quillion {

// The text is taken from data before the code is looked at, so data must be null or a terminated
// string whatever the code is. Null becomes an empty text.
std::optional<MessageBox> MessageForCallback(int32_t code, int32_t value, const void* data) {
  const char* text = static_cast<const char*>(data);
  const std::string dataText = text ? text : "";
  switch (code) {
    case CB_QUESTION: return MessageBox{MessageIcon::Question, "Warning", dataText};
    case CB_ERROR: return MessageBox{MessageIcon::Error, "Error", dataText};
    case CB_FILE_ERROR:
      // A value other than 0 is an errno number whose system text goes above the engine's own:
      // ENOENT puts "No such file or directory" on the first line.
      if (value != 0)
        return MessageBox{MessageIcon::Error, "File Access Error", std::string(std::strerror(value)) + "\n" + dataText};
      return MessageBox{MessageIcon::Error, "File Access Error", dataText};
    case CB_FATAL: return MessageBox{MessageIcon::Fatal, "Quillion", "Fatal error occured\nAborting Program"};
    // These codes are named so that they do not reach the default case, which would report them as
    // unknown.
    case CB_STATUS_CHANGED:
    case CB_CUE_CURRENT:
    case CB_STEP_QUERY:
    case CB_KEY_POLL:
    case CB_TYPEFACE_LOADED:
    case CB_SEQUENCE_NEXT:
    case CB_SEQUENCE_START:
    case CB_PAGE_LOADED:
    case CB_STYLES_TYPEFACE:
    case CB_EXPORT_PROGRESS: return std::nullopt;
    default: {
      char buffer[128];
      std::snprintf(buffer, sizeof buffer, "Unknown UI_CallBack code\nFunction Code = %i\nvariable = %i",
                    static_cast<int>(code), static_cast<int>(value));
      return MessageBox{MessageIcon::Error, "ERROR", buffer};
    }
  }
}

// The report counts from 0 and the pane from 1: row 0, column 4 reads "Row: 1   Col: 5".
std::string FormatPositionPane(const CursorReport& report) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "Row: %d   Col: %d", static_cast<int>(report.row + 1),
                static_cast<int>(report.col + 1));
  return buffer;
}

std::string FormatInsertPane(const CursorReport& report) { return report.insertMode ? "Insert" : "Overwrite"; }

std::string FormatLayerPane(const CursorReport& report) {
  if (report.box < 0) return "Layer: Text";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "Layer: Background color Box %d", static_cast<int>(report.box + 1));
  return buffer;
}

Host::Host() { InitHostTables(tables_); }
Host::~Host() = default;

void Host::Install() { InstallCallback(&Host::Trampoline, this); }

StartupParams* Host::StartupRecord(const std::string& startDirectory) {
  tables_.startDirectory = startDirectory;
  return &MakeStartupParams(tables_);
}

int32_t Host::Trampoline(void* context, int32_t code, int32_t value, void* data) {
  return static_cast<Host*>(context)->HandleCallback(code, value, data);
}

int32_t Host::StatusValueAt(int32_t entry) const {
  if (entry < 0 || entry >= kStatusEntryCount) return 0;
  return tables_.status[static_cast<size_t>(entry)].value;
}

std::string Host::StatusTextAt(int32_t entry) const {
  if (entry < 0 || entry >= kStatusEntryCount) return {};
  const StatusEntry& e = tables_.status[static_cast<size_t>(entry)];
  if (e.text == nullptr) return {};
  // The length is capped, so a text without a terminator is read for at most kStatusTextSize
  // characters.
  return std::string(e.text, strnlen(e.text, kStatusTextSize));
}

// A longer name is cut to kSequenceNameSize characters. The last place of the buffer is always set
// to zero as well, so cueName needs room for one character more than that size.
void Host::CopyCueName() {
  const std::string name = SequenceName(tables_, tables_.sequenceIndex);
  const size_t length = std::min<size_t>(name.size(), kSequenceNameSize);
  std::memcpy(tables_.cueName.data(), name.data(), length);
  tables_.cueName[length] = '\0';
  tables_.cueName[kSequenceNameSize] = '\0';
}

int32_t Host::HandleCallback(int32_t code, int32_t value, void* data) {
  ObserveCallback(code, value, data);
  switch (code) {
    case CB_STATUS_CHANGED: {
      if (value < 0 || value >= kStatusEntryCount) return 0;
      StatusEntry& e = tables_.status[static_cast<size_t>(value)];
      if (e.kind == STATUS_NUMBER) {
        // The minimum is applied last, so it wins should the two bounds ever cross. Entries of
        // another kind are only marked as changed.
        if (e.value > e.maximum) e.value = e.maximum;
        if (e.value < e.minimum) e.value = e.minimum;
      }
      e.changed = -1;
      return 0;
    }
    case CB_CUE_CURRENT: CopyCueName(); return 0;
    case CB_SEQUENCE_NEXT: return StepSequence(value);
    case CB_STYLES_TYPEFACE: RedrawStyleSamples(value); return 0;
    // Shift is remembered from the key that CB_KEY_POLL last handed out, so this answer belongs to
    // that key and not to the keyboard's present state.
    case CB_STEP_QUERY: return AutoSequenceRunning() && lastKeyShifted_ ? -1 : 0;
    case CB_KEY_POLL: {
      // The answer 0 means that no key is waiting. Keys queued while no sequence runs stay in the
      // queue until BeginSequence clears it.
      if (airKeys_.empty() || !AutoSequenceRunning()) return 0;
      const QueuedKey key = airKeys_.front();
      airKeys_.pop_front();
      lastKeyShifted_ = key.shift;
      return key.code;
    }
    case CB_SEQUENCE_START: SequenceNotice(); return 0;
    case CB_EXPORT_PROGRESS: ShowExportProgress(value != 0); return 0;
    case CB_TYPEFACE_LOADED:
    case CB_PAGE_LOADED: return 0;
    default: break;
  }
  // The message codes, and every code outside the table.
  std::optional<MessageBox> box = MessageForCallback(code, value, data);
  if (!box) return 0;
  // Questions are asked even while a sequence runs, since the engine needs the answer; only the
  // two error codes below are diverted.
  if (code == CB_QUESTION) return AskQuestion(*box) ? kAnswerYes : 0;
  if ((code == CB_ERROR || code == CB_FILE_ERROR) && AutoSequenceRunning()) {
    ReportOnAir(*box);
    return 0;
  }
  ShowMessage(*box);
  if (code == CB_FATAL) EndProcess();
  return 0;
}

// Answers -1 when the list starts over, otherwise 0. With three entries, index 1 becomes 2 and
// answers 0; the next call reaches 3, goes back to 0 and answers -1. Clearing shownThisCycle_ at
// that point lets the same error be reported again in the new cycle.
int32_t Host::StepSequence(int32_t reload) {
  int32_t answer = 0;
  tables_.sequenceIndex += 1;
  if (tables_.sequenceIndex >= tables_.sequenceCount) {
    tables_.sequenceIndex = 0;
    answer = -1;
    shownThisCycle_.clear();
    if (reload != 0) {
      // The list is read again so that changes to it play; a list that has
      // gone (or holds no name any more) leaves the one already read playing.
      const auto kept = tables_.sequenceList;
      // The copy is taken before this call because a failed read may already have altered the
      // list. The index is 0 by now, so it also fits a list that has become shorter.
      const int32_t count = ReadSequenceListAgain();
      if (count > 0) {
        tables_.sequenceCount = count;
      } else {
        tables_.sequenceList = kept;
      }
    }
  }
  CopyCueName();
  return answer;
}

void Host::QueueAirKey(uint16_t key, bool shift) { airKeys_.push_back({key, shift}); }

void Host::BeginSequence() {
  airKeys_.clear();
  lastKeyShifted_ = false;
  shownThisCycle_.clear();
}

void Host::ReportOnAir(const MessageBox& box) {
  const std::string line = box.title + ": " + box.text;
  // The set holds title and text together, so the same text under another title is still reported.
  if (!shownThisCycle_.insert(line).second) return;
  std::string flat = line;
  std::replace(flat.begin(), flat.end(), '\n', ' ');
  std::fprintf(stderr, "quillion: %s\n", flat.c_str());
  ShowOnAirMessage(box, box.text == kNoReadablePage);
}

void Host::ShowOnAirMessage(const MessageBox&, bool) {}
int32_t Host::ReadSequenceListAgain() { return SignedResult(UI_Command(SYS_LOAD_SEQUENCE_LIST, 0, nullptr)); }
void Host::SequenceNotice() {}
void Host::ShowExportProgress(bool) {}

void Host::ObserveCallback(int32_t, int32_t, const void*) {}
void Host::RedrawStatusEntry(int32_t) {}
void Host::ShowCursorReport(const CursorReport&) {}
void Host::RedrawStyleSamples(int32_t) {}
bool Host::AutoSequenceRunning() { return false; }
void Host::AutoSequenceIdle() {}

// While a sequence runs, marked entries keep their marks and are redrawn after it ends. Otherwise
// a pass either shows the cursor and its report or refreshes entries, not both.
void ShellIdle(Host& host) {
  if (host.AutoSequenceRunning()) {
    host.AutoSequenceIdle();
    Dispatch(AIR_POLL, 0, nullptr);
    return;
  }
  Dispatch(SYS_IDLE, 0, nullptr);
  if (!CursorShown()) {
    MarkCursorShown();
    Dispatch(SYS_SHOW_CURSOR, 0, nullptr);
    const EngineState& s = ReadEngineState();
    const int32_t firstRow = Dispatch(SYS_LAYER_FIRST_ROW, s.currentLayer, nullptr);
    CursorReport report;
    // A negative first row counts as 0. With the cursor in row 12 and a layer starting at row 10,
    // the report holds 2 and the pane shows 3.
    report.row = s.cursorRow - std::max(firstRow, 0);
    report.col = s.cursorCol;
    report.insertMode = (host.StatusValueAt(ST_INSERT_MODE) & 1) != 0;
    report.layer = s.currentLayer;
    report.box = s.currentBox;
    host.ShowCursorReport(report);
  } else {
    // Five entries per pass, in turn, each only when it is marked changed.
    HostTables& t = host.tables();
    for (int i = 0; i < 5; ++i) {
      const int32_t entry = host.nextRefreshEntry;
      host.nextRefreshEntry = (entry + 1) % kStatusEntryCount;
      StatusEntry& e = t.status[static_cast<size_t>(entry)];
      if (e.changed == 0) continue;
      // The mark is cleared before the redraw, so a change that arrives during it marks the entry
      // again and is not lost.
      e.changed = 0;
      host.RedrawStatusEntry(entry);
    }
  }
  Dispatch(SYS_IDLE, 0, nullptr);
}

}  // namespace quillion
