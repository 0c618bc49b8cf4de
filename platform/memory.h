// Where the engine's large blocks come from.
//
// The engine allocates its few large memories (the typeface pool, the cell
// store, the frame buffer) once, at start-up, through a BlockAllocator. Hosts
// use the system's; tests install one that refuses, to drive the engine's
// low-memory paths.
#pragma once

#include <cstddef>

namespace quillion {

class BlockAllocator {
 public:
  virtual ~BlockAllocator() = default;
  // Null when the block cannot be had. Blocks are not cleared.
  virtual void* Allocate(size_t size) = 0;
  virtual void Free(void* block) = 0;
};

BlockAllocator& SystemBlockAllocator();

}  // namespace quillion
