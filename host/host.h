// The shell's side of the engine's callback, without any windows.
//
// Host answers every callback code as the shell must: it keeps status
// entries within their ranges and marks them for redrawing, steps the
// sequence list, copies names into the cue name, and turns the message codes
// into boxes with their titles and texts. A concrete host (the Qt shell, the
// command-line tool, a test) only says how a box is shown, how a question is
// answered and how a marked entry is redrawn.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "host/status_table.h"
#include "onair/on_air_state.h"

namespace quillion {

// Information: a Yes/No question that warns rather than asks (its box shows
// the information icon).
enum class MessageIcon { Question, Information, Error, Fatal };

struct MessageBox {
  MessageIcon icon;
  std::string title;
  std::string text;
};

// The box a callback shows, or nothing for the codes that show none.
std::optional<MessageBox> MessageForCallback(int32_t code, int32_t value, const void* data);

// What the status bar shows after a command (see FormatPositionPane etc.).
struct CursorReport {
  int32_t row = 0;  // relative to the first row of the current layer
  int32_t col = 0;
  bool insertMode = false;
  int32_t layer = 0;
  int32_t box = -1;
};
std::string FormatPositionPane(const CursorReport& report);
std::string FormatInsertPane(const CursorReport& report);
std::string FormatLayerPane(const CursorReport& report);

// The keys of the output window as the on-air key poll reads them: a code
// above 0x4000, or one whose low byte is a control code, acts by its high
// byte (a key's scan code); any other by its low byte (a typed character).
enum AirKey : uint16_t {
  kAirKeyEscape = kAirActionEscape << 8,
  kAirKeySpace = kAirActionPause,
  kAirKeyUp = kAirActionFaster << 8,
  kAirKeyDown = kAirActionSlower << 8,
};

class Host {
 public:
  Host();
  virtual ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  HostTables& tables() { return tables_; }
  // Makes this host the engine's callback.
  void Install();
  // The start-up record for SYS_START, for the given start directory.
  StartupParams* StartupRecord(const std::string& startDirectory);

  int32_t HandleCallback(int32_t code, int32_t value, void* data);

  // Status entries: the shell's view.
  int32_t StatusValueAt(int32_t entry) const;
  std::string StatusTextAt(int32_t entry) const;

  // Hooks of a concrete host.
  virtual void ShowMessage(const MessageBox& box) = 0;
  // True for Yes.
  virtual bool AskQuestion(const MessageBox& box) = 0;
  // After the fatal box: the process must end.
  virtual void EndProcess() = 0;
  // Before the callback is handled; the command-line tool prints it.
  virtual void ObserveCallback(int32_t code, int32_t value, const void* data);
  // A status entry marked changed is being redrawn by ShellIdle.
  virtual void RedrawStatusEntry(int32_t entry);
  // The status bar after a command.
  virtual void ShowCursorReport(const CursorReport& report);
  // The preset gallery's sample buttons that use the typeface (others: all).
  virtual void RedrawStyleSamples(int32_t typeface);
  // While a sequence runs on air, ShellIdle does only this and AIR_POLL.
  virtual bool AutoSequenceRunning();
  virtual void AutoSequenceIdle();

  // While a sequence runs the engine polls the output window's keys, one a
  // poll, and asks whether Shift was held for the last one (it steps the
  // speed by 10 then).
  void QueueAirKey(uint16_t key, bool shift);
  // A sequence starts: no key waits and no message has been shown yet.
  void BeginSequence();
  // An error or file error met while a sequence runs: nothing may stand in
  // front of the output, so it is written to standard error and handed to
  // ShowOnAirMessage instead of a box, each text once per cycle of the list.
  // stopped: the engine gave the sequence up (no page of it could be read).
  virtual void ShowOnAirMessage(const MessageBox& box, bool stopped);
  // Code 14: the engine took a page on air, or the speed keys changed its
  // speed.
  virtual void SequenceNotice();
  // Code 20: a long export shows the "Exporting Graphic" notice while it
  // writes (shown true), and takes it away when it has ended.
  virtual void ShowExportProgress(bool shown);
  // The list read again when it wraps: the entry count, or 0 or less when
  // the list cannot be read. The default reads the current page list.
  virtual int32_t ReadSequenceListAgain();

  // ShellIdle's place in its cyclic refresh of marked status entries.
  int32_t nextRefreshEntry = 0;

 private:
  static int32_t Trampoline(void* context, int32_t code, int32_t value, void* data);
  void CopyCueName();
  int32_t StepSequence(int32_t reload);
  void ReportOnAir(const MessageBox& box);
  HostTables tables_;
  struct QueuedKey {
    uint16_t code;
    bool shift;
  };
  std::deque<QueuedKey> airKeys_;
  bool lastKeyShifted_ = false;
  // The messages shown since the list last started over.
  std::set<std::string> shownThisCycle_;
};

// The one idle routine of both hosts: engine idle work, the cursor overlay
// and status bar after a command, and the redraw of marked status entries.
void ShellIdle(Host& host);

}  // namespace quillion
