// The undo block and its step table: opening steps, making room by dropping
// the oldest ones, and popping the newest for its kind's replay. What each
// kind records and how it is played back is in undo_steps.cpp.
#include "page/undo_buffer.h"

#include <algorithm>
#include <cstring>

#include "core/callback.h"

namespace quillion {
namespace {

constexpr const char* kTooSmallMessage = "Undo Buffer too small\nto Undo this operation.";

}  // namespace

bool UndoBuffer::Create(BlockAllocator& memory) {
  storage_ = static_cast<std::byte*>(memory.Allocate(kUndoStorageSize));
  Clear(false);
  return storage_ != nullptr;
}

void UndoBuffer::Destroy(BlockAllocator& memory) {
  if (storage_ != nullptr) memory.Free(storage_);
  storage_ = nullptr;
  Clear(false);
}

void UndoBuffer::Clear(bool keepMark) {
  if (!keepMark) {
    modifiedMark_ = false;
  } else if (count_ != 0) {
    modifiedMark_ = true;
  }
  count_ = 0;
  write_ = 0;
  lastKind_ = UNDO_NONE;
  lastNotedRow_ = -1;
}

StepReader UndoBuffer::Bytes(size_t start, size_t end) const {
  QUILLION_ASSERT(start <= end && end <= kUndoStorageSize);
  return StepReader(storage_ + start, end - start);
}

bool UndoBuffer::PushStep(int32_t kind, StepWriter& out) {
  if (storage_ == nullptr) return false;
  QUILLION_ASSERT(count_ >= 0 && count_ < kUndoStepLimit);
  steps_[static_cast<size_t>(count_)] = {static_cast<uint32_t>(write_), kind};
  lastKind_ = kind;
  ++count_;
  if (count_ >= kUndoStepLimit && !DiscardOldest(nullptr)) return false;
  while (kUndoStorageSize - write_ < kUndoStepReserve) {
    StepWriter at(storage_, write_);
    if (!DiscardOldest(&at)) return false;
  }
  out = StepWriter(storage_, write_);
  return true;
}

bool UndoBuffer::DiscardOldest(StepWriter* out) {
  int32_t n = 0;
  if (out == nullptr) {
    n = (count_ + 3) / 4;
  } else {
    const size_t mark = (write_ + 3) / 4;
    const auto* first = steps_.data();
    const auto* found =
        std::lower_bound(first, first + count_, mark, [](const StepEntry& e, size_t m) { return e.start < m; });
    n = static_cast<int32_t>(found - first);
  }
  // The step being written is never dropped.
  n = std::min(n, count_ - 1);
  const size_t len = n > 0 ? steps_[static_cast<size_t>(n)].start : 0;
  if (n <= 0 || len == 0) {
    ShowError(kTooSmallMessage);
    Clear(true);
    return false;
  }
  for (int32_t i = n; i < count_; ++i) {
    StepEntry e = steps_[static_cast<size_t>(i)];
    QUILLION_ASSERT(e.start >= len);  // start positions increase with the index
    e.start -= static_cast<uint32_t>(len);
    steps_[static_cast<size_t>(i - n)] = e;
  }
  count_ -= n;
  dropped_ += n;
  // The page can no longer be undone back to how it was saved.
  modifiedMark_ = true;
  const size_t end = out != nullptr ? out->position() : write_;
  QUILLION_ASSERT(len <= end && end <= kUndoStorageSize);
  std::memmove(storage_, storage_ + len, end - len);
  write_ -= len;
  if (lastNote_ >= len) lastNote_ -= len;
  if (out != nullptr) out->MoveDown(len);
  return true;
}

bool UndoBuffer::Room(StepWriter& out, size_t n) {
  while (out.room() < n) {
    if (!DiscardOldest(&out)) return false;
  }
  return true;
}

void UndoBuffer::Undo() {
  if (count_ == 0 || storage_ == nullptr) return;
  --count_;
  const StepEntry step = steps_[static_cast<size_t>(count_)];
  const size_t end = write_;
  QUILLION_ASSERT(step.start <= end);
  write_ = step.start;
  lastKind_ = UNDO_NONE;
  lastNotedRow_ = -1;
  StepReader in = Bytes(step.start, end);
  const KindReplay* last = kReplays + kReplayCount;
  const KindReplay* found = std::find_if(kReplays, last, [&](const KindReplay& k) { return k.kind == step.kind; });
  QUILLION_ASSERT(found != last);  // only the recorders push steps
  if (found != last) (this->*found->replay)(in);
}

}  // namespace quillion
