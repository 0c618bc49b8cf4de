// State of the page-file machinery: the stream buffers and the flags that
// outlive one read.
#pragma once

#include <array>
#include <cstdint>

namespace quillion {

inline constexpr int32_t kStreamBufferSize = 8192;

struct FilesState {
  std::array<uint8_t, kStreamBufferSize> readBuffer{};
  std::array<uint8_t, kStreamBufferSize> writeBuffer{};
  // Set by a page marker in a page being read; cleared when a page is opened.
  bool pageMarker = false;
  // The current layer position: only a layer record changes it.
  int32_t layerPosition = 0;
};

// The engine's one set of page-file buffers.
FilesState& FileBuffers();

}  // namespace quillion
