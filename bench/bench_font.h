// The font the benchmarks measure: DejaVu Sans, or the file named as the
// first argument after Google Benchmark's own flags.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace bench {

inline std::string g_fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

inline const std::vector<uint8_t>& Font() {
  static const std::vector<uint8_t> bytes = [] {
    std::ifstream in(g_fontPath, std::ios::binary);
    return std::vector<uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }();
  return bytes;
}

}  // namespace bench
