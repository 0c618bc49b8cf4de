// A started engine in a scratch directory, for the page and settings file tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/commands.h"
#include "engine/engine.h"
#include "engine/status.h"
#include "support/test_host.h"

namespace quillion::testing {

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
  int32_t FileErrors() const {
    int32_t n = 0;
    for (const RecordedCallback& c : host.callbacks) n += c.code == CB_FILE_ERROR;
    return n;
  }

  ScratchDirectory scratch;
};

}  // namespace quillion::testing
