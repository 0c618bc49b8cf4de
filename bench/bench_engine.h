// A started engine for the benchmarks: a 1024 x 768 raster, the benchmark
// font converted into typeface slot 1 and made current, insert mode.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_font.h"
#include "engine/engine.h"
#include "engine/entry.h"
#include "host/host.h"
#include "host/typeface_loading.h"
#include "platform/platform.h"

namespace bench {

class BenchHost final : public quillion::Host {
 public:
  void ShowMessage(const quillion::MessageBox& box) override { std::fprintf(stderr, "%s\n", box.text.c_str()); }
  bool AskQuestion(const quillion::MessageBox&) override { return false; }
  void EndProcess() override { std::_Exit(1); }
};

class BenchEngine {
 public:
  BenchEngine() {
    using namespace quillion;
    face_ =
        (std::filesystem::temp_directory_path() / ("quillion-bench-" + std::to_string(::getpid()) + ".FAC")).string();
    if (const char* error = ConvertTypeface(g_fontPath.c_str(), face_.c_str(), "Bench")) {
      std::fprintf(stderr, "%s\n", error);
      std::_Exit(1);
    }
    settings_.SetInt("PREFERENCES", "FONT_MEMORY_SIZE", 16);
    settings_.SetInt("RESOLUTION", "HORIZONTAL", 1024);
    settings_.SetInt("RESOLUTION", "VERTICAL", 768);
    InstallPlatform(PlatformServices{&SystemBlockAllocator(), &settings_});
    host_.Install();
    if (SignedResult(UI_Command(SYS_START, 0, host_.StartupRecord("/nonexistent"))) < 0) std::_Exit(1);
    TypefaceSlot& slot = g_engine.typefaceMemory.slots[0];
    std::strncpy(slot.path, face_.c_str(), sizeof slot.path - 1);
    Status(ST_TYPEFACE_SLOT) = 1;
    if (UI_Command(SET_LOAD_TYPEFACE, 0, nullptr) != 0) std::_Exit(1);
    Status(ATTR_TYPEFACE) = 1;
    Status(ST_INSERT_MODE) = 1;
  }
  ~BenchEngine() {
    quillion::UI_Command(quillion::SYS_SHUTDOWN, 0, nullptr);
    quillion::ResetEngine();
    std::filesystem::remove(face_);
  }
  BenchEngine(const BenchEngine&) = delete;
  BenchEngine& operator=(const BenchEngine&) = delete;

  // Idle passes as the hosts run them until nothing is left; the count.
  int32_t Idle() {
    int32_t passes = 0;
    do {
      quillion::ShellIdle(host_);
      ++passes;
    } while (quillion::EngineHasIdleWork());
    return passes;
  }
  int16_t& Status(int32_t entry) { return host_.tables().status[static_cast<size_t>(entry)].value; }

 private:
  std::string face_;
  quillion::IniFile settings_;
  BenchHost host_;
};

// One memcpy of the 3 MiB frame (1024 x 768 x 4 bytes): what a cut costs.
inline void FrameCopy(benchmark::State& state) {
  std::vector<uint8_t> from(1024 * 768 * 4, 7), to(1024 * 768 * 4);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

// main of a benchmark that reads the font: the font path from the first
// argument after Google Benchmark's flags, then prepare, untimed, then the
// benchmarks.
inline int RunWithFont(int argc, char** argv, void (*prepare)()) {
  benchmark::Initialize(&argc, argv);
  if (argc > 1) g_fontPath = argv[1];
  if (Font().empty()) {
    std::fprintf(stderr, "cannot read %s\n", g_fontPath.c_str());
    return 1;
  }
  prepare();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
