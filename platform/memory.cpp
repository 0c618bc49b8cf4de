/*
 * Serves the engine's blocks from malloc and free; a request for zero bytes gets null, the same
 * answer as a refusal.
 */
#include "platform/memory.h"

#include <cstdlib>

namespace quillion {
namespace {

class MallocAllocator final : public BlockAllocator {
 public:
  void* Allocate(size_t size) override { return size == 0 ? nullptr : std::malloc(size); }
  void Free(void* block) override { std::free(block); }
};

MallocAllocator g_systemAllocator;

}  // namespace

BlockAllocator& SystemBlockAllocator() { return g_systemAllocator; }

}  // namespace quillion
