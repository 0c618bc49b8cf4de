// A started engine in a scratch directory, for the page and settings file tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/commands.h"
#include "core/status.h"
#include "engine/engine.h"
#include "files/page_stream.h"
#include "support/test_host.h"

namespace quillion::testing {

// Bytes of a page stream spelled out in a test, one value a byte.
inline std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}
// An escape and a record code: the start of every record.
inline std::string Escape(PageRecord code) { return Bytes({kEscapeMark, CodeByte(code)}); }

class FilesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_GE(SignedResult(UI_Command(SYS_START, 0, host.StartupRecord(scratch.path().string()))), 0);
    host.callbacks.clear();
  }
  std::string Path(const std::string& name) const { return (scratch.path() / name).string(); }
  int32_t Command(FunctionCode code, int32_t value, const std::string& text) {
    std::string copy = text;
    return SignedResult(UI_Command(code, value, copy.data()));
  }
  int32_t Command(FunctionCode code, int32_t value = 0) { return SignedResult(UI_Command(code, value, nullptr)); }
  std::string Fixture(const std::string& name) const { return std::string(QUILLION_TEST_DATA "/files/") + name; }
  // A path of exactly length bytes under the scratch directory, ending in
  // name and extension: directories of 99 letters make up the length, so no
  // component comes near the system's own limit of 255.
  std::string PathOfLength(size_t length, const std::string& name, const std::string& extension) {
    std::string path = scratch.path().string();
    const size_t end = 1 + name.size() + extension.size();
    while (path.size() + end + 100 < length) {
      path += "/" + std::string(99, 'd');
      std::filesystem::create_directory(path);
    }
    EXPECT_LE(path.size() + end, length);
    return path + "/" + name + std::string(length - path.size() - end, 'x') + extension;
  }

  int32_t FileErrors() const {
    int32_t n = 0;
    for (const RecordedCallback& c : host.callbacks) n += c.code == CB_FILE_ERROR;
    return n;
  }
  std::vector<std::string> FileErrorTexts() const {
    std::vector<std::string> texts;
    for (const RecordedCallback& c : host.callbacks) {
      if (c.code == CB_FILE_ERROR) texts.push_back(c.text);
    }
    return texts;
  }

  ScratchDirectory scratch;
};

}  // namespace quillion::testing
