// What the command-line tests share: running quillion-cli as a program with
// its output captured, running an exec script in the test's own process, and
// an engine started on a small raster with the test typeface, for writing
// the pages and projects a run reads.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/exec_runner.h"
#include "host/typeface_loading.h"
#include "support/test_host.h"

namespace quillion::testing {

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs quillion-cli with the arguments, no shell between.
inline CliRun RunCli(const std::filesystem::path& scratch, const std::vector<std::string>& args) {
  const std::filesystem::path out = scratch / "stdout", err = scratch / "stderr";
  std::vector<char*> argv;
  std::string program = QUILLION_CLI;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  CliRun run;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(127);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::ifstream o(out, std::ios::binary), e(err, std::ios::binary);
  run.out.assign(std::istreambuf_iterator<char>(o), std::istreambuf_iterator<char>());
  run.err.assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
  return run;
}

// Runs the script's text through the exec runner with no settings file; the
// engine is reset afterwards. The runner's exit status.
inline int RunExecText(const std::string& text, const ScratchDirectory& dir, std::string& printed,
                       std::string& errors) {
  std::istringstream script(text);
  std::ostringstream out, err;
  ExecOptions options;
  options.settingsPath = (dir.path() / "no-such-settings.ini").string();
  const int status = RunExec(script, out, err, options);
  ResetEngine();
  printed = out.str();
  errors = err.str();
  return status;
}

// The engine started in a scratch directory whose QUILLION.INI (settingsFile,
// for the runs too) sets a 320 x 240 raster, the test typeface in slot 1.
class SmallRasterTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    settingsFile = (scratch.path() / "QUILLION.INI").string();
    scratch.Write("QUILLION.INI", "[RESOLUTION]\nHORIZONTAL=320\nVERTICAL=240\n");
    ASSERT_TRUE(settings.Load(settingsFile));
    ASSERT_GE(SignedResult(UI_Command(SYS_START, 0, host.StartupRecord(scratch.path().string()))), 0);
    int16_t loaded = 0;
    std::string reason;
    ASSERT_TRUE(LoadTypefaceSlot(1, QUILLION_TEST_TYPEFACE, loaded, reason)) << reason;
    ASSERT_EQ(loaded, 0);
  }

  ScratchDirectory scratch;
  std::string settingsFile;
};

}  // namespace quillion::testing
