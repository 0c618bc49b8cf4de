// Pages are rendered one process each, because the engine is one state per
// process: the parent never starts it, and forks a child per page, at most
// --jobs at a time. A child starts the engine as the desktop does, opens the
// project and the page, idles until nothing is left to compose and sends
// PAGE_EXPORT with the target path; whatever went wrong (a page that cannot
// be read, a message the engine reported, an export that answered -1) it
// writes as one short reason into a pipe of its own and exits with status 1.
//
// The parent waits for any child to end, then reads that child's pipe: the
// reason is written whole before the child exits and is shorter than a pipe
// holds, so the read never waits on a running process. A child that ends by
// a signal, or with no reason and a status other than 0, has failed. Lines
// are printed in the order the pages were given, each as soon as every page
// before it has its line, so the output is the same for any --jobs.
#include "cli/render_runner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>

#include "cli/engine_session.h"
#include "engine/entry.h"
#include "host/host.h"

namespace quillion {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFormats[] = {"png", "bmp", "tga", "vm"};
// The idle passes of a page stop well before this; the bound only keeps a
// composition that never settles from hanging a child.
constexpr int32_t kMostIdlePasses = 100000;
// A reason is cut to this, well under what a pipe holds.
constexpr size_t kLongestReason = 2000;
// Read only by the tests: a child given this page path kills itself, so that
// a crashed render can be shown to be reported.
constexpr const char* kProgramPrefix = "quillion-cli: ";
constexpr const char* kKillVariable = "QUILLION_RENDER_TEST_KILL";

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

// The file name part of a path from its first '.', as the engine reads an
// extension; empty when it has none.
std::string Extension(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  const size_t dot = name.find('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string PageName(const std::string& page) {
  const std::string name = fs::path(page).filename().string();
  return name.substr(0, name.find('.'));
}

bool NamesOneFile(const RenderOptions& options) {
  std::error_code ec;
  return !options.out.ends_with('/') && !fs::is_directory(options.out, ec) && IsRenderFormat(Extension(options.out));
}

// Every box is a reason the page failed; a question is answered no, as
// nobody is there to answer it.
class RenderHost final : public Host {
 public:
  std::string reasons;

  void ShowMessage(const MessageBox& box) override { Add(box); }
  bool AskQuestion(const MessageBox& box) override {
    Add(box);
    return false;
  }
  void EndProcess() override { std::_Exit(1); }

 private:
  void Add(const MessageBox& box) {
    std::string text = "[" + box.title + "] " + box.text;
    std::replace(text.begin(), text.end(), '\n', ' ');
    reasons += (reasons.empty() ? "" : "; ") + text;
  }
};

std::string CannotRead(const std::string& page, const std::string& why) { return "cannot read " + page + ": " + why; }

// What the page file is, before the engine opens it: the engine takes a
// missing page for a new blank one.
std::string CheckPage(const std::string& page, fs::path& absolute) {
  std::error_code ec;
  absolute = fs::absolute(page, ec).lexically_normal();
  if (ec) return CannotRead(page, ec.message());
  if (fs::is_directory(absolute, ec)) return CannotRead(page, std::strerror(EISDIR));
  std::ifstream in(absolute, std::ios::binary);
  if (!in) return CannotRead(page, std::strerror(errno));
  if (!FitsStatusText(absolute.string())) return "the path of " + page + " is too long";
  return {};
}

// One page, in the child: empty when it was exported.
std::string RenderPage(const RenderOptions& options, const std::string& page, const std::string& target) {
  fs::path path;
  if (std::string reason = CheckPage(page, path); !reason.empty()) return reason;
  std::error_code ec;
  const std::string targetPath = fs::absolute(target, ec).lexically_normal().string();
  if (ec || !FitsStatusText(targetPath)) return "the path of " + target + " is too long";
  RenderHost host;
  std::ostringstream err;
  EngineSession session(host, options.settingsPath);
  if (!session.Start(err) || !session.OpenProject(options.projectPath, err)) {
    // The session's line, without the program's name before it.
    std::string reason = err.str();
    if (reason.starts_with(kProgramPrefix)) reason.erase(0, std::strlen(kProgramPrefix));
    if (reason.ends_with('\n')) reason.pop_back();
    return reason;
  }
  if (options.projectPath.empty()) SetStatusText(ST_PAGES_DIRECTORY, path.parent_path().string().c_str());
  SetStatusText(ST_PAGE_NAME, path.filename().string().c_str());
  std::string data = path.string();
  (void)UI_Command(PAGE_OPEN, 0, data.data());
  for (int32_t pass = 0; pass < kMostIdlePasses && EngineHasIdleWork(); ++pass) ShellIdle(host);
  std::string out = targetPath;
  const int16_t result = SignedResult(UI_Command(PAGE_EXPORT, 0, out.data()));
  if (!host.reasons.empty()) return host.reasons;
  if (result < 0) return "the export failed";
  return {};
}

[[noreturn]] void RunChild(const RenderOptions& options, const std::string& page, const std::string& target, int fd) {
  if (const char* kill = std::getenv(kKillVariable); kill != nullptr && page == kill) std::raise(SIGKILL);
  std::string reason = RenderPage(options, page, target);
  if (reason.empty()) std::_Exit(0);
  if (reason.size() > kLongestReason) reason.resize(kLongestReason);
  const ssize_t written = ::write(fd, reason.data(), reason.size());
  std::_Exit(written < 0 ? 3 : 1);
}

struct Child {
  pid_t pid = -1;
  int fd = -1;
  size_t index = 0;
};

std::string ReadAll(int fd) {
  std::string text;
  char buffer[512];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      return text;
    }
  }
}

// The line of a child that has ended with status.
std::string ResultLine(const std::string& page, const std::string& target, int status, const std::string& reason) {
  if (WIFSIGNALED(status)) {
    return "failed " + page + ": the process was ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
           strsignal(WTERMSIG(status)) + ")";
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "ok " + page + " -> " + target;
  if (!reason.empty()) return "failed " + page + ": " + reason;
  return "failed " + page + ": the process ended with status " + std::to_string(WEXITSTATUS(status));
}

class Scheduler {
 public:
  Scheduler(const RenderOptions& options, const std::vector<std::string>& targets, std::ostream& out)
      : options_(options), targets_(targets), out_(out), lines_(options.pages.size()) {}

  // True when every page was exported.
  bool Run();

 private:
  void Launch(size_t index);
  void WaitForOne();
  void PrintReady();

  const RenderOptions& options_;
  const std::vector<std::string>& targets_;
  std::ostream& out_;
  std::vector<std::optional<std::string>> lines_;
  std::vector<Child> running_;
  size_t printed_ = 0;
  bool allOk_ = true;
};

void Scheduler::Launch(size_t index) {
  const std::string& page = options_.pages[index];
  int fds[2];
  if (::pipe(fds) != 0) {
    lines_[index] = "failed " + page + ": cannot start a process: " + std::strerror(errno);
    return;
  }
  // Nothing buffered may be written twice, once by the child.
  out_.flush();
  std::cerr.flush();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    RunChild(options_, page, targets_[index], fds[1]);
  }
  ::close(fds[1]);
  if (pid < 0) {
    lines_[index] = "failed " + page + ": cannot start a process: " + std::strerror(errno);
    ::close(fds[0]);
    return;
  }
  running_.push_back(Child{pid, fds[0], index});
}

void Scheduler::WaitForOne() {
  int status = 0;
  const pid_t pid = ::waitpid(-1, &status, 0);
  if (pid < 0) {
    // No child left to wait for (it cannot be, but never loop on it).
    if (errno == EINTR) return;
    for (const Child& c : running_) {
      lines_[c.index] = "failed " + options_.pages[c.index] + ": lost the process";
      ::close(c.fd);
    }
    running_.clear();
    return;
  }
  const auto child = std::find_if(running_.begin(), running_.end(), [pid](const Child& c) { return c.pid == pid; });
  if (child == running_.end()) return;
  const std::string reason = ReadAll(child->fd);
  ::close(child->fd);
  lines_[child->index] = ResultLine(options_.pages[child->index], targets_[child->index], status, reason);
  running_.erase(child);
}

void Scheduler::PrintReady() {
  for (; printed_ < lines_.size() && lines_[printed_]; ++printed_) {
    allOk_ = allOk_ && lines_[printed_]->starts_with("ok ");
    out_ << *lines_[printed_] << '\n';
  }
  out_.flush();
}

// Clips are exported one at a time: each export reads the clip counter of
// VM.INI and writes it back one higher, so two at once would take the same
// number and one entry would be lost.
size_t Jobs(const RenderOptions& options, const std::vector<std::string>& targets) {
  const bool clips =
      std::any_of(targets.begin(), targets.end(), [](const std::string& t) { return Lower(Extension(t)) == "vm"; });
  if (clips) return 1;
  return static_cast<size_t>(options.jobs > 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency()));
}

bool Scheduler::Run() {
  const size_t jobs = Jobs(options_, targets_);
  size_t next = 0;
  while (printed_ < lines_.size()) {
    while (running_.size() < jobs && next < lines_.size()) Launch(next++);
    if (!running_.empty()) WaitForOne();
    PrintReady();
  }
  return allOk_;
}

}  // namespace

bool IsRenderFormat(const std::string& text) {
  return std::find(std::begin(kFormats), std::end(kFormats), Lower(text)) != std::end(kFormats);
}

bool RenderTargets(const RenderOptions& options, std::vector<std::string>& targets, std::string& reason) {
  targets.clear();
  if (NamesOneFile(options)) {
    if (options.pages.size() != 1) {
      reason = options.out + " names one picture file, but " + std::to_string(options.pages.size()) +
               " pages are given: name a directory";
      return false;
    }
    targets.push_back(options.out);
    return true;
  }
  std::set<std::string> taken;
  for (const std::string& page : options.pages) {
    const std::string target = (fs::path(options.out) / (PageName(page) + "." + Lower(options.format))).string();
    if (!taken.insert(target).second) {
      reason = "two pages would be written to " + target;
      return false;
    }
    targets.push_back(target);
  }
  return true;
}

int RunRender(const RenderOptions& options, std::ostream& out, std::ostream& err) {
  std::vector<std::string> targets;
  std::string reason;
  if (!RenderTargets(options, targets, reason)) {
    err << "quillion-cli: " << reason << '\n';
    return 2;
  }
  if (!NamesOneFile(options)) {
    std::error_code ec;
    fs::create_directories(options.out, ec);
    if (ec || !fs::is_directory(options.out)) {
      err << "quillion-cli: cannot make the directory " << options.out << (ec ? ": " + ec.message() : "") << '\n';
      return 1;
    }
  }
  if (options.projectPath.empty()) SayNoTypefaces(err);
  Scheduler scheduler(options, targets, out);
  return scheduler.Run() ? 0 : 1;
}

}  // namespace quillion
