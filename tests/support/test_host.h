// A host for engine tests: it records every callback and every box, answers
// questions as told, and owns the program settings the engine reads.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/entry.h"
#include "host/host.h"
#include "platform/platform.h"

namespace quillion::testing {

struct RecordedCallback {
  int32_t code;
  int32_t value;
  std::string text;  // the data as text, for the message codes
};

class TestHost : public Host {
 public:
  std::vector<RecordedCallback> callbacks;
  std::vector<MessageBox> boxes;
  std::vector<int32_t> redrawn;
  std::vector<CursorReport> reports;
  bool answerYes = false;
  bool ended = false;

  void ObserveCallback(int32_t code, int32_t value, const void* data) override {
    const bool text = (code == 0 || code == 1 || code == 2) && data != nullptr;
    callbacks.push_back({code, value, text ? static_cast<const char*>(data) : ""});
  }
  void ShowMessage(const MessageBox& box) override { boxes.push_back(box); }
  bool AskQuestion(const MessageBox& box) override {
    boxes.push_back(box);
    return answerYes;
  }
  void EndProcess() override { ended = true; }
  void RedrawStatusEntry(int32_t entry) override { redrawn.push_back(entry); }
  void ShowCursorReport(const CursorReport& report) override { reports.push_back(report); }

  std::vector<std::string> ErrorTexts() const {
    std::vector<std::string> texts;
    for (const RecordedCallback& c : callbacks) {
      if (c.code == 1) texts.push_back(c.text);
    }
    return texts;
  }
};

// Each test starts with a never-started engine, this host installed and
// empty program settings.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngine();
    InstallPlatform(PlatformServices{&SystemBlockAllocator(), &settings});
    host.Install();
  }
  void TearDown() override {
    ResetEngine();
    InstallPlatform(PlatformServices{});
  }
  int16_t Start() { return SignedResult(UI_Command(SYS_START, 0, host.StartupRecord("/tmp"))); }

  IniFile settings;
  TestHost host;
};

}  // namespace quillion::testing

namespace quillion::testing {

// A fresh directory under /tmp, removed with everything in it at the end.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    char pattern[] = "/tmp/quillion-test-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) ADD_FAILURE() << "no scratch directory";
    path_ = pattern;
  }
  ~ScratchDirectory() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace quillion::testing
