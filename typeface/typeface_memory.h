// The typeface memory: one pool, allocated at start-up, that holds every
// loaded typeface, picture and rendered image.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillion {

// Pool size for a FONT_MEMORY_SIZE preference in megabytes: out-of-range
// preferences (below 1 or above 64) give 3 megabytes; 256 bytes are kept back.
uint32_t TypefacePoolSize(int32_t megabytes);
inline constexpr uint32_t kFallbackPoolSize = 2 * 1048576 - 256;

struct TypefaceMemory {
  std::byte* pool = nullptr;
  uint32_t size = 0;
  uint32_t freeSize = 0;
};

}  // namespace quillion
