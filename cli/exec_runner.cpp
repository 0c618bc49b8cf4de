/*
 * Drives the engine from a script, one statement per line, and prints what came of each. RunExec
 * builds a single Runner, whose constructor sets up the settings, the platform services and the
 * host; it then parses a line, hands the statement to Runner::Run and goes on until a quit, a
 * failure or the end of the script. Results go to out, while messages, questions and errors go to
 * err. The engine's state carries over from statement to statement, so their order matters: a
 * transition, for one, is refused until a start has succeeded.
 */
#include "cli/exec_runner.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <vector>

#include "cli/exec_parser.h"
#include "cli/png_writer.h"
#include "engine/entry.h"
#include "host/display_picture.h"
#include "host/host.h"
#include "host/input_bridges.h"
#include "host/texture_loading.h"
#include "host/typeface_loading.h"
#include "page/text_buffer.h"
#include "platform/platform.h"

namespace quillion {
namespace {

// Bounds IdleUntilDone, so that an engine which keeps reporting idle work cannot hang the script.
// Reaching it is no error: an idle statement then just prints 100000 passes.
constexpr int32_t kIdleLimit = 100000;
// Data buffers are at least this large, so a command that reads or fills a
// longer record than the script wrote stays inside them; the largest is a
// preset's sample picture.
constexpr size_t kMinimumDataBytes = 32768;

// Holds both streams by reference, so they must outlive the host.
class CliHost final : public Host {
 public:
  CliHost(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

  // The reply to every question from now on; it stays until the next answer statement changes it,
  // and is no until the first.
  bool answerYes = false;

  void ObserveCallback(int32_t code, int32_t value, const void* data) override {
    // Only these three codes have their data read as a C string. For any other code the pointer is
    // left alone and an empty text is quoted, so each callback line keeps the same fields.
    const bool hasText = (code == CB_QUESTION || code == CB_ERROR || code == CB_FILE_ERROR) && data != nullptr;
    out_ << "callback " << code << ' ' << value << ' ' << QuoteText(hasText ? static_cast<const char*>(data) : "")
         << '\n';
  }
  void ShowMessage(const MessageBox& box) override { err_ << '[' << box.title << "] " << box.text << '\n'; }
  bool AskQuestion(const MessageBox& box) override {
    err_ << '[' << box.title << "] " << box.text << (answerYes ? " -> yes\n" : " -> no\n");
    return answerYes;
  }
  void EndProcess() override {
    // _Exit runs no destructors and flushes no streams, so whatever was printed so far must be
    // pushed out here. The Runner's own shutdown does not run on this path either.
    out_.flush();
    err_.flush();
    std::_Exit(1);
  }

 private:
  std::ostream& out_;
  std::ostream& err_;
};

class Runner {
 public:
  // Loads the settings before their address is handed to the platform, and installs the host last.
  // The engine itself is not started here; that waits for a start statement.
  Runner(std::ostream& out, std::ostream& err, const ExecOptions& options) : out_(out), host_(out, err) {
    const std::string settingsPath = ProgramSettingsPath(options.settingsPath);
    UseProgramSettings(settingsPath);
    settings_.Load(settingsPath);
    InstallPlatform(PlatformServices{&SystemBlockAllocator(), &settings_});
    host_.Install();
  }
  ~Runner() {
    // A script may end without ever having started the engine, and then there is nothing to shut
    // down.
    if (EngineStarted()) Dispatch(SYS_SHUTDOWN, 0, nullptr);
    ResetEngine();
    // The installed services point at settings_, which is destroyed right after this body, so they
    // are replaced with empty ones first.
    InstallPlatform(PlatformServices{});
  }

  // False when the statement could not be carried out; reason says why.
  bool Run(const Statement& st, bool& quit, std::string& reason);

 private:
  bool Start(const Statement& st, std::string& reason);
  void Command(const Statement& st, bool inner);
  void Idle(const Statement& st);
  int32_t IdleUntilDone();
  bool Snapshot(const Statement& st, std::string& reason);
  bool Transition(const Statement& st, std::string& reason);
  void Tick(const Statement& st);
  bool AirSnapshot(const Statement& st, std::string& reason);
  bool Status(const Statement& st, std::string& reason);
  bool SetStatusEntry(const Statement& st, std::string& reason);
  void PrintText();
  bool LoadTypeface(const Statement& st, std::string& reason);
  bool LoadTexture(const Statement& st, std::string& reason);

  std::ostream& out_;
  // The platform keeps a pointer to this while the Runner lives, so the object must stay where it
  // is. The preferences of a start statement are written into it.
  IniFile settings_;
  CliHost host_;
  CharacterBridge characters_;
};

bool Runner::Run(const Statement& st, bool& quit, std::string& reason) {
  switch (st.kind) {
    case StatementKind::Start: return Start(st, reason);
    case StatementKind::Command:
    // Both kinds share one routine; the flag chooses between Dispatch and UI_Command as the way
    // into the engine.
    case StatementKind::Dispatch: Command(st, st.kind == StatementKind::Dispatch); return true;
    case StatementKind::Type:
      // Where char is signed, a byte such as 0xE9 is -23; the cast passes it on as 233.
      for (char c : st.text) characters_.FeedByte(static_cast<uint8_t>(c));
      return true;
    case StatementKind::Idle: Idle(st); return true;
    case StatementKind::Status: return Status(st, reason);
    case StatementKind::SetStatus: return SetStatusEntry(st, reason);
    case StatementKind::Answer: host_.answerYes = st.yes; return true;
    case StatementKind::Quit:
      // The result of this shutdown is not printed. Setting quit ends the loop in RunExec, and
      // later lines are not even parsed.
      UI_Command(SYS_SHUTDOWN, 0, nullptr);
      quit = true;
      return true;
    case StatementKind::LoadTypeface: return LoadTypeface(st, reason);
    case StatementKind::LoadTexture: return LoadTexture(st, reason);
    case StatementKind::Text: PrintText(); return true;
    case StatementKind::Snapshot: return Snapshot(st, reason);
    case StatementKind::Transition: return Transition(st, reason);
    case StatementKind::Tick: Tick(st); return true;
    case StatementKind::AirSnapshot: return AirSnapshot(st, reason);
  }
  reason = "unknown statement";
  return false;
}

// Applies the preferences in the order given, then sends the start command, so the settings are in
// place when it runs. A DIR that fails returns before the engine is touched, though preferences
// listed ahead of it stay set.
bool Runner::Start(const Statement& st, std::string& reason) {
  char cwd[PATH_MAX];
  std::string directory = ::getcwd(cwd, sizeof cwd) ? cwd : ".";
  for (const StartPreference& p : st.preferences) {
    if (p.name == "DIR") {
      // This moves the whole process, so relative paths opened later resolve from here too. Asking
      // for the directory again makes the name absolute: "pages" entered from /work becomes
      // /work/pages.
      if (::chdir(p.text.c_str()) != 0 || !::getcwd(cwd, sizeof cwd)) {
        reason = "cannot enter directory " + p.text;
        return false;
      }
      directory = cwd;
    } else if (p.name == "FONT_MEMORY_SIZE") {
      settings_.SetInt("PREFERENCES", p.name, p.number);
    } else {
      settings_.SetInt("RESOLUTION", p.name, p.number);
    }
  }
  const int16_t result = SignedResult(UI_Command(SYS_START, 0, host_.StartupRecord(directory)));
  out_ << "= " << result << '\n';
  return true;
}

// The buffers live only for this call, so the data pointer is good until the function returns. A
// statement without data passes a null pointer.
void Runner::Command(const Statement& st, bool inner) {
  std::vector<int32_t> integers;
  std::vector<char> text;
  void* data = nullptr;
  if (st.data == DataKind::Integers) {
    // Three integers from the script give a buffer of 32768 / 4 = 8192, the first three filled and
    // the rest zero.
    integers.assign(std::max(st.integers.size(), kMinimumDataBytes / sizeof(int32_t)), 0);
    std::copy(st.integers.begin(), st.integers.end(), integers.begin());
    data = integers.data();
  } else if (st.data == DataKind::Text) {
    // The extra byte keeps a terminating zero even for text longer than the minimum: 40000
    // characters get 40001 bytes.
    text.assign(std::max(st.text.size() + 1, kMinimumDataBytes), '\0');
    std::copy(st.text.begin(), st.text.end(), text.begin());
    data = text.data();
  }
  const int32_t raw = inner ? Dispatch(st.code, st.value, data) : UI_Command(st.code, st.value, data);
  // Only the low 16 bits count, read as signed: 65535 prints as -1.
  out_ << "= " << static_cast<int16_t>(raw & 0xFFFF) << '\n';
  // The command may have written into the buffer, so the integers are printed as they are now.
  // Only as many as the script gave are shown, even if more were filled in.
  if (st.data == DataKind::Integers) {
    out_ << "data";
    for (size_t i = 0; i < st.integers.size(); ++i) out_ << ' ' << integers[i];
    out_ << '\n';
  }
}

void Runner::Idle(const Statement& st) {
  int32_t passes = 0;
  if (st.hasValue) {
    // A given count is followed exactly, whether or not the engine has work; 0 makes no pass and
    // prints "idle 0".
    for (; passes < st.value; ++passes) ShellIdle(host_);
  } else {
    passes = IdleUntilDone();
  }
  out_ << "idle " << passes << '\n';
}

// Makes at least one pass, since the question whether work is left is asked only after it.
int32_t Runner::IdleUntilDone() {
  int32_t passes = 0;
  do {
    ShellIdle(host_);
    ++passes;
  } while (EngineHasIdleWork() && passes < kIdleLimit);
  return passes;
}

bool Runner::Snapshot(const Statement& st, std::string& reason) {
  // Lets pending composition finish first, so the file does not show a half-drawn page.
  if (EngineStarted()) (void)IdleUntilDone();
  const DisplayPicture& picture = EngineDisplayPicture();
  if (!WritePicturePng(st.text, picture, reason)) return false;
  out_ << "snapshot " << picture.Width() << ' ' << picture.Height() << '\n';
  return true;
}

// The page is composed completely first, as a page is before it is taken
// on air.
bool Runner::Transition(const Statement& st, std::string& reason) {
  if (!EngineStarted()) {
    reason = "the engine has not started";
    return false;
  }
  (void)IdleUntilDone();
  // Prints nothing itself; tick statements advance the transition and show how far it is.
  StartOnAirTransition(st.value, st.duration);
  return true;
}

// The ticks the shell's timer would give; then the transition's frame and
// percent done.
void Runner::Tick(const Statement& st) {
  // Without a number one tick is given. A count of 0 advances nothing and only prints the current
  // frame and percent.
  const int32_t ticks = st.hasValue ? st.value : 1;
  for (int32_t i = 0; i < ticks; ++i) (void)TickOnAir();
  const OnAirTick tick = ReadOnAirTick();
  out_ << "tick " << tick.frame << ' ' << tick.percent << '\n';
}

// Unlike Snapshot, runs no idle passes: the on-air picture is written just as the ticks so far
// have left it.
bool Runner::AirSnapshot(const Statement& st, std::string& reason) {
  const DisplayPicture& picture = EngineOnAirPicture();
  if (!WritePicturePng(st.text, picture, reason)) return false;
  out_ << "air-snapshot " << picture.Width() << ' ' << picture.Height() << '\n';
  return true;
}

bool Runner::Status(const Statement& st, std::string& reason) {
  // Checked ahead of the cast below, which would turn a negative number into a huge index.
  if (st.value < 0 || st.value >= kStatusEntryCount) {
    reason = "no status entry " + std::to_string(st.value);
    return false;
  }
  const StatusEntry& e = host_.tables().status[static_cast<size_t>(st.value)];
  out_ << "status " << st.value << ' ' << e.value;
  if (e.kind == STATUS_TEXT) out_ << ' ' << QuoteText(host_.StatusTextAt(st.value));
  out_ << '\n';
  return true;
}

// Writes straight into the host's table, either text or a number. Every refusal comes before the
// first write, so a failed statement leaves the entry as it was.
bool Runner::SetStatusEntry(const Statement& st, std::string& reason) {
  if (st.value < 0 || st.value >= kStatusEntryCount) {
    reason = "no status entry " + std::to_string(st.value);
    return false;
  }
  StatusEntry& e = host_.tables().status[static_cast<size_t>(st.value)];
  if (st.data == DataKind::Text) {
    if (e.text == nullptr) {
      reason = "status entry " + std::to_string(st.value) + " holds no text";
      return false;
    }
    if (st.text.size() > static_cast<size_t>(e.size)) {
      reason = "text longer than " + std::to_string(e.size) + " characters";
      return false;
    }
    std::copy(st.text.begin(), st.text.end(), e.text);
    e.text[st.text.size()] = '\0';
  } else {
    int32_t value = st.integers.front();
    // Tested before the clamp, so 70000 is refused outright, while 500 for a number entry that
    // ends at 100 is stored as 100.
    if (value < INT16_MIN || value > INT16_MAX) {
      reason = "value out of 16-bit range";
      return false;
    }
    // The shell's controls hold only values within a number entry's range.
    if (e.kind == STATUS_NUMBER) value = std::clamp<int32_t>(value, e.minimum, e.maximum);
    e.value = static_cast<int16_t>(value);
  }
  // Set for both forms, even when the new value equals the old one.
  e.changed = -1;
  return true;
}

// Every row that holds text, as far as its last character other than a
// space; then the selection ends. The rows are only read, never changed.
void Runner::PrintText() {
  for (int32_t r = 0; r < kRowCount; ++r) {
    int32_t length = 0;
    // Scans from the right and stops at the first cell that counts, so "AB" followed by spaces
    // gives a length of 2. Zero cells are passed over like spaces; a tab counts as text.
    for (int32_t c = kRowColumns - 1; c >= 0 && length == 0; --c) {
      const uint16_t code = CellAt(r, c)->code;
      if (code != 0 && code != kSpaceCode) length = c + 1;
    }
    if (length == 0) continue;
    out_ << "row " << r << ": ";
    for (int32_t c = 0; c < length; ++c) {
      const uint16_t code = CellAt(r, c)->code;
      if (code == kTabCode) {
        out_ << "\\t";
      } else if (code == '\\') {
        // Doubled, so that a backslash on the page cannot be mistaken for the start of an escape
        // such as \t.
        out_ << "\\\\";
      } else if (code < 32 || code > 126) {
        // Room for the four characters of an escape and its terminator: code 233 becomes \xE9.
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "\\x%02X", static_cast<unsigned>(code & 0xFF));
        out_ << buffer;
      } else {
        out_ << static_cast<char>(code);
      }
    }
    out_ << '\n';
  }
  const EngineState& s = ReadEngineState();
  out_ << "cursor " << s.cursorRow << ' ' << s.cursorCol << " anchor " << s.anchorRow << ' ' << s.anchorCol << '\n';
}

// As the typeface dialog does it: the current typeface number, the slot's
// path, then the load command.
bool Runner::LoadTypeface(const Statement& st, std::string& reason) {
  int16_t result = 0;
  // A false return ends the script; a result code, whatever its value, is only printed.
  if (!LoadTypefaceSlot(st.value, st.text, result, reason)) return false;
  out_ << "= " << result << '\n';
  return true;
}

// As the Colors tab does it: the picture becomes a texture file beside the
// typefaces and is loaded into texture n's slot.
bool Runner::LoadTexture(const Statement& st, std::string& reason) {
  if (st.value < 1 || st.value > TextureSlotCount()) {
    reason = "texture number out of range (1-4)";
    return false;
  }
  if (!LoadTexturePicture(host_, st.value, st.text)) {
    reason = "cannot load texture " + st.text;
    return false;
  }
  // The loader reports just success or failure, so success is printed in the form of a command's
  // result.
  out_ << "= 0\n";
  return true;
}

}  // namespace

// Parses each line only when its turn comes, so statements ahead of a faulty line have already
// taken effect. Every return destroys the runner, which shuts down an engine still running.
int RunExec(std::istream& script, std::ostream& out, std::ostream& err, const ExecOptions& options) {
  Runner runner(out, err, options);
  std::string line;
  int lineNumber = 0;
  bool quit = false;
  while (!quit && std::getline(script, line)) {
    // Counts lines without a statement too, so the number in an error matches the script as an
    // editor shows it.
    ++lineNumber;
    std::optional<Statement> st;
    std::string reason;
    if (!ParseStatement(line, st, reason)) {
      // Results are pushed out first, so they come before the error when both streams lead to the
      // same place.
      out.flush();
      err << "error " << lineNumber << ": " << reason << '\n';
      return 2;
    }
    // The line parsed correctly but holds no statement.
    if (!st) continue;
    if (!runner.Run(*st, quit, reason)) {
      out.flush();
      err << "error " << lineNumber << ": " << reason << '\n';
      return 2;
    }
  }
  out.flush();
  return 0;
}

}  // namespace quillion
