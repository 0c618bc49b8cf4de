#include "render/blur_profile.h"

#include <algorithm>
#include <cstring>

namespace quillion {
namespace {

struct ProfileSeed {
  int32_t e, f, g, p, q, s;
};

// Run value, run length, first-pixel offset, first and last values, shift.
constexpr ProfileSeed kSeeds[kBlurProfileCount] = {
    {15, 1, -1, 1, 0, 0}, {8, 1, -1, 4, 4, 1},  {14, 3, -2, 0, 1, 3}, {8, 3, -2, 4, 4, 3},
    {10, 5, -3, 1, 1, 4}, {14, 5, -3, 8, 8, 5}, {10, 7, -4, 2, 2, 5}, {8, 7, -4, 4, 4, 5},
    {12, 9, -5, 3, 3, 6}, {10, 9, -5, 7, 6, 6}, {8, 11, -6, 3, 3, 6}, {14, 11, -6, 8, 9, 7},
};

}  // namespace

void BuildBlurProfiles(BlurProfiles& profiles) {
  for (int32_t i = 0; i < kBlurProfileCount; ++i) {
    ProfileSeed v = kSeeds[i];
    BlurProfile& profile = profiles[static_cast<size_t>(i)];
    profile.shift = v.s;
    int32_t h = 0;
    for (int32_t k = 0; k < 8; ++k) {
      // Each phase moves a little of the edge's weight from the first pixel
      // to the last, so that the eight phases step evenly across the pixel.
      PhasePattern& pattern = profile.phases[static_cast<size_t>(k)];
      pattern.offset = static_cast<int8_t>(v.g);
      size_t n = 0;
      pattern.values[n++] = static_cast<uint8_t>(v.p - h);
      for (int32_t r = 0; r < v.f; ++r) pattern.values[n++] = static_cast<uint8_t>(v.e);
      pattern.values[n++] = static_cast<uint8_t>(v.q + h);
      pattern.length = static_cast<uint8_t>(n);
      const int32_t l = v.e * (k + 1) / 8;
      if (v.p - l < 0) {
        v.p += v.e;
        v.g += 1;
        v.f -= 1;
      }
      if (v.e < v.q + l) {
        v.q -= v.e;
        v.f += 1;
      }
      h = l;
    }
    int32_t lo = 127, hi = -128;
    for (const PhasePattern& p : profile.phases) {
      lo = std::min<int32_t>(lo, p.offset);
      hi = std::max<int32_t>(hi, p.offset + p.length);
    }
    profile.paddedOffset = lo;
    profile.paddedLength = hi - lo;
    for (size_t k = 0; k < 8; ++k) {
      const PhasePattern& p = profile.phases[k];
      for (size_t j = 0; j < p.length; ++j) profile.padded[k][static_cast<size_t>(p.offset - lo) + j] = p.values[j];
      for (size_t m = 0; m < 8; ++m) {
        for (size_t j = 0; j < kMaxPatternLength; ++j) {
          const int32_t v = static_cast<int32_t>(m + 1) * profile.padded[k][j];
          profile.scaled[1][m][k][j] = static_cast<uint8_t>(v);
          profile.scaled[0][m][k][j] = static_cast<uint8_t>(-v);
        }
      }
    }
    // The padded patterns as they are and one pixel on (the longest is 14
    // bytes, so nothing falls off the end).
    using Bytes16 = uint8_t __attribute__((vector_size(16)));
    Bytes16 at[2][8];
    for (size_t k = 0; k < 8; ++k) {
      std::array<uint8_t, kMaxPatternLength> on{};
      std::copy(profile.padded[k].begin(), profile.padded[k].end() - 1, on.begin() + 1);
      std::memcpy(&at[0][k], profile.padded[k].data(), sizeof at[0][k]);
      std::memcpy(&at[1][k], on.data(), sizeof at[1][k]);
    }
    for (size_t phase = 0; phase < 8; ++phase) {
      for (uint32_t steps = 0; steps < 128; ++steps) {
        Bytes16 sum{};
        size_t x = phase;
        for (uint32_t line = 0; line < 8; ++line) {
          sum += at[x >> 3][x & 7];
          x += (steps >> line) & 1;
        }
        std::memcpy(profile.rowSums[phase][steps].data(), &sum, sizeof sum);
      }
    }
  }
}

}  // namespace quillion
