// The headless player hosts the engine as the desktop's Auto Sequence does,
// with a clock of its own instead of the 33 ms timer.
//
// It makes the list current (read from its own file; its name, without the
// extension, becomes the page-list name), enters on air and cues the first
// page. Then each tick is the timer's (a tick pending and the engine tick),
// followed by the idle passes a fast machine would make before the next one:
// AIR_POLL again and again until a pass changes nothing the poll decides on
// (the sequence's state, the page taken, the transition's step) and the
// poll's drawing step has no composition left to do. Nothing here reads a
// clock, so the same list always gives the same frames. After the passes the
// on-air picture is written, with straight colour and the key as alpha.
//
// Without a tick count the player runs one pass through the list: until the
// list has wrapped and the first page of its next cycle is taken. The pass
// is measured rather than computed, so that every rule of how long a page
// holds the air (its dwell, its transition, the motion of a roll or crawl)
// stays the engine's own. The frame of that take still shows the last page:
// a take changes the picture only from the next tick on.
//
// Every message the engine reports (a page that cannot be read, above all)
// goes to standard error and makes the exit status 1, but the run goes on
// as the sequence does, skipping the page; a list none of whose pages can
// be read stops the sequence with the engine's message, and the player with
// it.
#include "cli/play_runner.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <system_error>
#include <vector>

#include "cli/engine_session.h"
#include "cli/png_writer.h"
#include "engine/entry.h"
#include "host/display_picture.h"
#include "host/host.h"

namespace quillion {
namespace {

namespace fs = std::filesystem;

// The poll's passes in one tick stop well before this; the bound only keeps
// a poll that never settles from hanging the player.
constexpr int32_t kMostPassesPerTick = 100000;

class PlayHost final : public Host {
 public:
  explicit PlayHost(std::ostream& err) : err_(err) {}

  // Every box is a message the run ends with status 1 for.
  int32_t reports = 0;
  // The list's own file, read again whenever the list wraps.
  std::string listPath;
  int32_t wraps = 0;

  void ShowMessage(const MessageBox& box) override {
    ++reports;
    err_ << '[' << box.title << "] " << box.text << '\n';
  }
  bool AskQuestion(const MessageBox& box) override {
    err_ << '[' << box.title << "] " << box.text << " -> no\n";
    return false;
  }
  void EndProcess() override {
    err_.flush();
    std::_Exit(1);
  }
  // The idle passes are the sequence's: ShellIdle sends only AIR_POLL. So
  // the engine's messages come as the on-air reports (on standard error,
  // each once a pass through the list), and count as the boxes would.
  bool AutoSequenceRunning() override { return true; }
  void ShowOnAirMessage(const MessageBox&, bool) override { ++reports; }

 private:
  // The player reads the list's own file: the host's default path is built
  // from the pages directory and the list's name, which is not the list's
  // file when a project's pages directory is used, or when the name holds
  // characters the path stops at.
  int32_t ReadSequenceListAgain() override {
    ++wraps;
    return SignedResult(Dispatch(SYS_LOAD_SEQUENCE_LIST, 0, listPath.data()));
  }

  std::ostream& err_;
};

// What a poll pass may change; two equal marks around a pass mean it did
// nothing the next pass would build on.
struct PollMark {
  OnAirSequence sequence;
  int32_t frame = 0;  // the transition's step
  bool running = false;
  int32_t index = 0;  // the list position
  bool composing = false;
  bool operator==(const PollMark&) const = default;
};

class Player {
 public:
  Player(const PlayOptions& options, std::ostream& frames, std::ostream& err)
      : options_(options), frames_(frames), err_(err), host_(err), session_(host_, options.settingsPath) {}
  // Off air before the session shuts the engine down.
  ~Player() {
    if (EngineStarted()) (void)Dispatch(AIR_LEAVE, 0, nullptr);
  }
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  int Run();

 private:
  bool Fail(const std::string& message) {
    err_ << "quillion-cli: " << message << '\n';
    return false;
  }
  bool CheckList();
  bool MakeListCurrent();
  bool PrepareOutput();
  [[nodiscard]] PollMark Mark();
  void PollUntilSettled(int32_t tick);
  bool WriteFrame(int32_t tick);
  [[nodiscard]] bool PassDone() const;

  const PlayOptions& options_;
  std::ostream& frames_;
  std::ostream& err_;
  PlayHost host_;
  EngineSession session_;
  fs::path list_;
  std::vector<uint8_t> rgba_;
  // The wraps of the list before its first take, and whether a page has
  // been taken since a later wrap: the list has come round.
  int32_t wrapsAtFirstTake_ = -1;
  bool cameRound_ = false;
};

bool Player::CheckList() {
  std::error_code ec;
  list_ = fs::absolute(options_.listPath, ec).lexically_normal();
  if (ec) return Fail("cannot read " + options_.listPath + ": " + ec.message());
  if (fs::is_directory(list_, ec)) return Fail("cannot read " + options_.listPath + ": " + std::strerror(EISDIR));
  std::ifstream in(list_, std::ios::binary);
  if (!in) return Fail("cannot read " + options_.listPath + ": " + std::strerror(errno));
  if (!FitsStatusText(list_.string())) return Fail("the path of " + options_.listPath + " is too long");
  host_.listPath = list_.string();
  return true;
}

// Without a project the pages are looked up beside the list, as Auto
// Sequence looks them up in the directory the list was chosen from.
bool Player::MakeListCurrent() {
  if (options_.projectPath.empty()) {
    SetStatusText(ST_PAGES_DIRECTORY, list_.parent_path().string().c_str());
    SayNoTypefaces(err_);
  }
  SetStatusText(ST_PAGE_LIST_NAME, list_.stem().string().c_str());
  HostTables& t = host_.tables();
  const int32_t reportsBefore = host_.reports;
  t.sequenceCount = SignedResult(UI_Command(SYS_LOAD_SEQUENCE_LIST, 0, host_.listPath.data()));
  t.sequenceIndex = 0;
  if (host_.reports != reportsBefore) return false;
  if (t.sequenceCount <= 0) return Fail(options_.listPath + " names no pages");
  return true;
}

bool Player::PrepareOutput() {
  if (options_.outDirectory.empty()) return true;
  std::error_code ec;
  fs::create_directories(options_.outDirectory, ec);
  if (ec || !fs::is_directory(options_.outDirectory)) {
    return Fail("cannot make the directory " + options_.outDirectory + (ec ? ": " + ec.message() : ""));
  }
  return true;
}

PollMark Player::Mark() {
  const OnAirTick tick = ReadOnAirTick();
  return PollMark{ReadOnAirSequence(), tick.frame, tick.running, host_.tables().sequenceIndex, EngineHasIdleWork()};
}

// The poll's drawing step composes while the page coming in has work left.
bool PollWouldCompose(const PollMark& mark) { return mark.composing && mark.running; }

void Player::PollUntilSettled(int32_t tick) {
  for (int32_t pass = 0; pass < kMostPassesPerTick; ++pass) {
    const PollMark before = Mark();
    ShellIdle(host_);
    const PollMark after = Mark();
    if (after.sequence.takes != before.sequence.takes) {
      err_ << "tick " << tick << ": " << host_.StatusTextAt(ST_PAGE_NAME) << '\n';
      if (wrapsAtFirstTake_ < 0) {
        wrapsAtFirstTake_ = host_.wraps;
      } else if (host_.wraps > wrapsAtFirstTake_) {
        cameRound_ = true;
      }
    }
    if (after == before && !PollWouldCompose(after)) return;
  }
}

bool Player::WriteFrame(int32_t tick) {
  const DisplayPicture& picture = EngineOnAirPicture();
  PictureRgba(picture, ColourForm::Straight, rgba_);
  if (options_.outDirectory.empty()) {
    frames_.write(reinterpret_cast<const char*>(rgba_.data()), static_cast<std::streamsize>(rgba_.size()));
    if (!frames_) return Fail("cannot write the frames to standard output");
    return true;
  }
  char name[32];
  std::snprintf(name, sizeof name, "%06d.png", static_cast<int>(tick));
  std::string reason;
  if (!WriteRgbaPng((fs::path(options_.outDirectory) / name).string(), picture.Width(), picture.Height(), rgba_.data(),
                    reason)) {
    return Fail(reason);
  }
  return true;
}

bool Player::PassDone() const { return options_.ticks == 0 && cameRound_; }

int Player::Run() {
  if (!CheckList() || !session_.Start(err_) || !session_.OpenProject(options_.projectPath, err_) ||
      !MakeListCurrent() || !PrepareOutput()) {
    return 1;
  }
  (void)UI_Command(AIR_ENTER, 0, nullptr);
  // An unreadable first page is reported and skipped by the poll.
  (void)UI_Command(AIR_TAKE_NEXT, 0, nullptr);
  PollUntilSettled(0);
  for (int32_t tick = 1; options_.ticks == 0 || tick <= options_.ticks; ++tick) {
    // A list none of whose pages can be read has stopped with the engine's
    // message; there is nothing to show.
    if (ReadOnAirSequence().stopped) return 1;
    (void)TickOnAir();
    PollUntilSettled(tick);
    if (!WriteFrame(tick)) return 1;
    if (PassDone()) break;
  }
  frames_.flush();
  return host_.reports != 0 ? 1 : 0;
}

}  // namespace

int RunPlay(const PlayOptions& options, std::ostream& frames, std::ostream& err) {
  Player player(options, frames, err);
  return player.Run();
}

}  // namespace quillion
