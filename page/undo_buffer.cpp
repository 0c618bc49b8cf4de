#include "page/undo_buffer.h"

#include <algorithm>
#include <cstring>

#include "engine/callback.h"
#include "engine/engine.h"
#include "engine/status.h"
#include "page/cursor.h"
#include "page/editing.h"
#include "page/field_bindings.h"
#include "page/page_links.h"

namespace quillion {
namespace {

constexpr const char* kTooSmallMessage = "Undo Buffer too small\nto Undo this operation.";
constexpr size_t kCellBytes = sizeof(CharCell);
constexpr size_t kNoteRoom = 80;
constexpr int32_t kMaxNotes = static_cast<int32_t>(kUndoStorageSize / sizeof(WrapNote)) + 1;

EngineState& State() { return g_engine.state; }

bool IsZeroCell(const CharCell& cell) {
  static constexpr CharCell kZero{};
  return std::memcmp(&cell, &kZero, sizeof cell) == 0;
}

RowMetrics MetricsOf(int32_t row) {
  const RowRecord& r = Row(row);
  return RowMetrics{r.ascent, r.descent, r.spaceAbove, r.spaceBelow, r.layer, r.baseline};
}

RowRecord& RestoreMetrics(int32_t row, const RowMetrics& m) {
  SavedRow saved;
  saved.ascent = m.ascent;
  saved.descent = m.descent;
  saved.spaceAbove = m.spaceAbove;
  saved.spaceBelow = m.spaceBelow;
  saved.layer = m.layer;
  saved.baseline = m.baseline;
  return RestoreRow(row, saved);
}

void RestorePlacement(RowRecord& r, const SavedRow& saved) {
  r.left = saved.left;
  r.layer = saved.layer;
  r.baseline = saved.baseline;
  r.tracking = saved.tracking;
}

}  // namespace

// ---------------------------------------------------------------------------
// Row and cell helpers

RowRecord& RestoreRow(int32_t row, const SavedRow& saved) {
  RowRecord& r = Row(row);
  // Negative spacing overlapped the neighbours; let the compositor look at
  // those scanlines again.
  if (r.spaceAbove < 0 || r.spaceBelow < 0) page_link::MarkAllScanlinesChanged();
  r.ascent = static_cast<int16_t>(r.spaceAbove + r.ascent);
  r.descent = static_cast<int16_t>(r.descent + r.spaceBelow);
  r.spaceAbove = r.spaceBelow = 0;
  page_link::GrowRow(row, saved.spaceAbove + saved.ascent, saved.descent + saved.spaceBelow, 0);
  r.ascent = saved.ascent;
  r.descent = saved.descent;
  r.spaceAbove = saved.spaceAbove;
  r.spaceBelow = saved.spaceBelow;
  r.layer = saved.layer;
  r.baseline = saved.baseline;
  return r;
}

int32_t ContentLength(int32_t row) {
  const int32_t text = RowLength(row);  // also frees empty blocks past the text
  int32_t length = text;
  for (int32_t c = text; c < LineColumns(); ++c) {
    const CharCell* cell = AllocatedCell(row, c);
    if (cell == nullptr) {
      if (c % kBlockCells == 0) break;  // no further blocks
      continue;
    }
    if (cell->code != 0) length = c + 1;
  }
  return length;
}

CharCell* OpenCell(int32_t row, int32_t col) {
  const int32_t last = LineColumns() - 1;
  if (CellForWrite(row, col) == nullptr) return nullptr;
  // The end of the blocks the line has from col on.
  int32_t end = col;
  while (end < last && AllocatedCell(row, end + 1) != nullptr) ++end;
  // The last cell would be pushed out of the blocks: give it one more.
  if (end < last && !IsZeroCell(*AllocatedCell(row, end))) {
    if (CellForWrite(row, end + 1) == nullptr) return nullptr;
    ++end;
  }
  for (int32_t c = end; c > col; --c) *AllocatedCell(row, c) = *AllocatedCell(row, c - 1);
  CharCell* opened = AllocatedCell(row, col);
  std::memset(static_cast<void*>(opened), 0, sizeof(CharCell));
  return opened;
}

// ---------------------------------------------------------------------------
// The block and the step table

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

template <typename T>
void UndoBuffer::Put(size_t& pos, const T& value) {
  std::memcpy(storage_ + pos, &value, sizeof(T));
  pos += sizeof(T);
}

template <typename T>
T UndoBuffer::Get(size_t& pos) const {
  T value{};
  std::memcpy(&value, storage_ + pos, sizeof(T));
  pos += sizeof(T);
  return value;
}

bool UndoBuffer::PushStep(int32_t kind, size_t& pos) {
  if (storage_ == nullptr) return false;
  steps_[static_cast<size_t>(count_)] = {static_cast<uint32_t>(write_), kind};
  lastKind_ = kind;
  ++count_;
  if (count_ >= kUndoStepLimit && !DiscardOldest(nullptr)) return false;
  while (kUndoStorageSize - write_ < kUndoStepReserve) {
    size_t at = write_;
    if (!DiscardOldest(&at)) return false;
  }
  pos = write_;
  return true;
}

bool UndoBuffer::DiscardOldest(size_t* pos) {
  int32_t n = 0;
  if (pos == nullptr) {
    n = (count_ + 3) / 4;
  } else {
    const size_t mark = (write_ + 3) / 4;
    const auto* first = steps_.data();
    const auto* found = std::lower_bound(first, first + count_, mark,
                                         [](const StepEntry& e, size_t m) { return e.start < m; });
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
    e.start -= static_cast<uint32_t>(len);
    steps_[static_cast<size_t>(i - n)] = e;
  }
  count_ -= n;
  dropped_ += n;
  // The page can no longer be undone back to how it was saved.
  modifiedMark_ = true;
  const size_t end = pos != nullptr ? *pos : write_;
  std::memmove(storage_, storage_ + len, end - len);
  write_ -= len;
  if (lastNote_ >= len) lastNote_ -= len;
  if (pos != nullptr) *pos -= len;
  return true;
}

bool UndoBuffer::Room(size_t& pos, size_t n) {
  while (kUndoStorageSize - pos < n) {
    if (!DiscardOldest(&pos)) return false;
  }
  return true;
}

void UndoBuffer::PutRow(size_t& pos, int32_t row, int32_t spanStart, int32_t spanEnd) {
  const RowRecord& r = Row(row);
  SavedRow saved;
  saved.ascent = r.ascent;
  saved.descent = r.descent;
  saved.spaceAbove = r.spaceAbove;
  saved.spaceBelow = r.spaceBelow;
  saved.spanStart = spanStart;
  saved.spanEnd = spanEnd;
  saved.left = r.left;
  saved.baseline = r.baseline;
  saved.tracking = r.tracking;
  saved.layer = r.layer;
  Put(pos, saved);
}

void UndoBuffer::PutCells(size_t& pos, int32_t row, int32_t from, int32_t to) {
  for (int32_t c = from; c < to; ++c) {
    const CharCell* cell = CellAt(row, c);
    if (cell != nullptr) {
      std::memcpy(storage_ + pos, cell, kCellBytes);
    } else {
      std::memset(storage_ + pos, 0, kCellBytes);
    }
    pos += kCellBytes;
  }
}

// ---------------------------------------------------------------------------
// Recorders

void UndoBuffer::SaveAttributes(int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol,
                                uint32_t attributeMask, uint32_t colourMask) {
  const std::array<int32_t, 6> key{firstRow, lastRow, firstCol, lastCol, static_cast<int32_t>(attributeMask),
                                   static_cast<int32_t>(colourMask)};
  // The step on top already holds the state from before the first of these.
  if (lastKind_ == UNDO_ATTRIBUTES && key == key_) return;
  key_ = key;
  size_t pos = 0;
  if (!PushStep(UNDO_ATTRIBUTES, pos)) return;
  Put(pos, UndoHead{attributeMask, colourMask, firstRow, lastRow});
  for (int32_t r = firstRow; r <= lastRow && r < kRowCount; ++r) {
    const int32_t start = r == firstRow ? firstCol : 0;
    // Rows crossed in the middle are saved to their last cell with a code,
    // so that spaces after the text come back too.
    const int32_t end = r == lastRow ? lastCol : ContentLength(r);
    const int32_t cells = std::max(end - start + 1, 0);
    if (!Room(pos, kCellBytes * static_cast<size_t>(cells + 2) + sizeof(SavedRow))) return;
    PutRow(pos, r, start, end);
    for (int32_t c = start; c <= end; ++c) {
      const CharCell* cell = CellAt(r, c);
      static constexpr CharCell kBlank{};
      pos += SaveFields(attributeMask, colourMask, cell != nullptr ? *cell : kBlank, storage_ + pos);
    }
  }
  Finish(pos);
}

void UndoBuffer::SaveOverwrite(int32_t row, int32_t col) {
  size_t pos = 0;
  if (!PushStep(UNDO_OVERWRITE, pos)) return;
  Put(pos, UndoHead{0xFFFFFFFFu, 0x0000FFFFu, row, row});
  PutRow(pos, row, col, col);
  static constexpr CharCell kBlank{};
  const CharCell* cell = CellAt(row, col);
  pos += SaveFields(0xFFFFFFFFu, 0xFFFFu, cell != nullptr ? *cell : kBlank, storage_ + pos);
  Finish(pos);
}

void UndoBuffer::SaveInsertion(int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol) {
  size_t pos = 0;
  if (!PushStep(UNDO_INSERTION, pos)) return;
  Put(pos, UndoHead{0, 0, firstRow, lastRow});
  PutRow(pos, firstRow, firstCol, lastCol);
  PutRow(pos, lastRow, firstCol, lastCol);
  Finish(pos);
}

void UndoBuffer::SaveRowInsertion(int32_t row) {
  size_t pos = 0;
  if (!PushStep(UNDO_ROW_INSERTION, pos)) return;
  Put(pos, UndoHead{0, 0, row, row});
  Finish(pos);
}

void UndoBuffer::SaveRangeDeletion(int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol) {
  // A range that ends before it starts deletes on its first row only, and
  // at least one cell.
  if (lastRow <= firstRow) {
    lastRow = firstRow;
    lastCol = std::max(lastCol, firstCol);
  }
  size_t pos = 0;
  if (!PushStep(UNDO_RANGE_DELETION, pos)) return;
  Put(pos, UndoHead{0, 0, firstRow, lastRow});
  for (int32_t r = firstRow; r <= lastRow && r < kRowCount; ++r) {
    const int32_t start = r == firstRow ? firstCol : 0;
    const int32_t end = r == lastRow ? std::min(lastCol + 1, LineColumns()) : ContentLength(r);
    const int32_t cells = std::max(end - start, 0);
    if (!Room(pos, kCellBytes * static_cast<size_t>(cells) + 36)) return;
    PutRow(pos, r, start, start + cells);
    PutCells(pos, r, start, start + cells);
  }
  Finish(pos);
}

void UndoBuffer::SaveRowDeletion(int32_t firstRow, int32_t lastRow) {
  size_t pos = 0;
  if (!PushStep(UNDO_ROW_DELETION, pos)) return;
  Put(pos, UndoHead{0, 0, firstRow, lastRow});
  for (int32_t r = firstRow; r <= lastRow && r < kRowCount; ++r) {
    const int32_t cells = ContentLength(r);
    if (!Room(pos, kCellBytes * static_cast<size_t>(cells) + 36)) return;
    PutRow(pos, r, 0, cells);
    PutCells(pos, r, 0, cells);
  }
  Finish(pos);
}

void UndoBuffer::SaveSplit(int32_t row, int32_t col) {
  // Exactly when SplitRow moves something.
  if (IsCrawlPage() || row < 0 || row >= kRowCount - 1 || col >= RowLength(row)) return;
  const int32_t n = ContentLength(row) - col;
  if (n <= 0) return;
  size_t pos = 0;
  if (!PushStep(UNDO_SPLIT, pos)) return;
  Put(pos, UndoHead{0, 0, row, 0});
  PutRow(pos, row, col, n);
  Finish(pos);
}

void UndoBuffer::SaveFineShift(const FineRange& range) {
  if (lastKind_ == UNDO_FINE_SHIFT && key_[0] == range.startRow && key_[1] == range.endRow &&
      key_[2] == range.startCol && key_[3] == range.endCol) {
    return;
  }
  key_[0] = range.startRow;
  key_[1] = range.endRow;
  key_[2] = range.startCol;
  key_[3] = range.endCol;
  const int32_t first = range.startRow;
  int32_t last = range.endRow;
  const int32_t sc = range.startCol;
  int32_t ec = range.endCol >= 0 ? range.endCol + 1 : range.endCol;
  if (range.endRow < 0) {
    last = LastUsedRow() + 1;
    ec = -1;
  }
  size_t pos = 0;
  if (!PushStep(UNDO_FINE_SHIFT, pos)) return;
  Put(pos, UndoHead{0, 0, first, last});
  for (int32_t r = first; r <= last && r < kRowCount; ++r) {
    if (!Room(pos, 112)) return;
    PutRow(pos, r, sc, ec);
  }
  if (!Room(pos, 2 * sizeof(FinePair))) return;
  if (sc >= 0) {
    const CharCell* cell = CellAt(first, sc);
    Put(pos, cell != nullptr ? FinePair{cell->fineX, cell->fineY} : FinePair{});
  }
  if (ec >= 0) {
    const CharCell* cell = CellAt(last, ec);
    Put(pos, cell != nullptr ? FinePair{cell->fineX, cell->fineY} : FinePair{});
  }
  Finish(pos);
}

void UndoBuffer::SaveFineReset(const FineRange& range) {
  const int32_t first = range.startRow;
  int32_t last = range.endRow;
  const int32_t sc = std::max(range.startCol, 0);
  bool toRowEnd = range.endCol < 0;
  if (range.endRow < 0) {
    last = LastUsedRow();
    toRowEnd = true;
  }
  const int32_t ec = toRowEnd ? RowLength(last) + 1 : range.endCol + 1;
  size_t pos = 0;
  if (!PushStep(UNDO_FINE_RESET, pos)) return;
  Put(pos, UndoHead{0, 0, first, last});
  for (int32_t r = first; r <= last && r < kRowCount; ++r) {
    const int32_t s = r == first ? sc : 0;
    const int32_t e = r == last ? ec : RowLength(r);
    const int32_t cells = std::max(e - s + 1, 0);
    if (!Room(pos, 4 * static_cast<size_t>(cells) + 56)) return;
    PutRow(pos, r, s, e);
    for (int32_t c = s; c <= e; ++c) {
      const CharCell* cell = CellAt(r, c);
      Put(pos, cell != nullptr ? FinePair{cell->fineX, cell->fineY} : FinePair{});
    }
  }
  Finish(pos);
}

void UndoBuffer::SavePositioning(int32_t firstRow, int32_t endRow, bool withCells) {
  size_t pos = 0;
  if (!PushStep(UNDO_POSITIONING, pos)) return;
  if (endRow < 0) endRow = LastUsedRow() + 1;
  Put(pos, UndoHead{0, 0, firstRow, endRow});
  for (int32_t r = firstRow; r <= endRow && r < kRowCount; ++r) {
    const int32_t c = withCells ? FirstTextColumn(r) : 0;
    if (!Room(pos, kCellBytes * static_cast<size_t>(c) + 36)) return;
    PutRow(pos, r, c, 0);
    PutCells(pos, r, 0, c);
  }
  Finish(pos);
}

void UndoBuffer::BeginWrap(int32_t kind) {
  size_t pos = 0;
  if (!PushStep(kind, pos)) return;
  Put(pos, WrapHead{0, State().cursorRow, State().cursorCol});
  lastNotedRow_ = -1;
  Finish(pos);
}

void UndoBuffer::Note(int32_t kind, int32_t row, bool inserted, bool deletion) {
  if (count_ == 0 || steps_[static_cast<size_t>(count_ - 1)].kind != kind) return;
  if (!deletion && row == lastNotedRow_) {
    size_t at = lastNote_;
    WrapNote note = Get<WrapNote>(at);
    note.times += 1;
    if (inserted) note.rowsInserted += 1;
    at = lastNote_;
    Put(at, note);
    return;
  }
  const int32_t next = row + 1;
  const int32_t cells = deletion ? ContentLength(next) : 0;
  size_t pos = write_;
  size_t room = kNoteRoom;
  if (deletion) room += sizeof(SavedRow) + kCellBytes * static_cast<size_t>(cells);
  if (!Room(pos, room)) return;
  WrapNote note;
  note.first = MetricsOf(row);
  note.next = MetricsOf(next);
  note.row = row;
  // A note of no moves stands for the deletion of the row after it, whose
  // record and cells follow.
  note.times = deletion ? 0 : 1;
  note.rowsInserted = inserted ? 1 : 0;
  lastNote_ = pos;
  Put(pos, note);
  if (deletion) {
    PutRow(pos, next, 0, cells);
    PutCells(pos, next, 0, cells);
  }
  size_t head = steps_[static_cast<size_t>(count_ - 1)].start;
  WrapHead h = Get<WrapHead>(head);
  h.noteCount += 1;
  head = steps_[static_cast<size_t>(count_ - 1)].start;
  Put(head, h);
  lastNotedRow_ = deletion ? -1 : row;
  Finish(pos);
}

void UndoBuffer::NoteBlankSeparator() {
  if (count_ == 0 || steps_[static_cast<size_t>(count_ - 1)].kind != UNDO_UNWRAP || lastNotedRow_ < 0) return;
  size_t at = lastNote_;
  WrapNote note = Get<WrapNote>(at);
  note.rowsInserted = 1;
  at = lastNote_;
  Put(at, note);
}

void UndoBuffer::SaveBackground(int32_t placement, const char* name) {
  size_t pos = 0;
  if (!PushStep(UNDO_BACKGROUND, pos)) return;
  Put(pos, placement);
  char saved[kBackgroundNameSize] = {};
  // A fixed field: the name's bytes, zero-padded, not necessarily terminated.
  if (name != nullptr) std::memcpy(saved, name, strnlen(name, kBackgroundNameSize));
  std::memcpy(storage_ + pos, saved, kBackgroundNameSize);
  pos += kBackgroundNameSize;
  Finish(pos);
}

// ---------------------------------------------------------------------------
// Undo

void UndoBuffer::Undo() {
  if (count_ == 0 || storage_ == nullptr) return;
  --count_;
  const StepEntry step = steps_[static_cast<size_t>(count_)];
  const size_t end = write_;
  write_ = step.start;
  lastKind_ = UNDO_NONE;
  lastNotedRow_ = -1;
  const size_t pos = step.start;
  switch (step.kind) {
    case UNDO_ATTRIBUTES:
    case UNDO_OVERWRITE: ReplayFields(pos, end); break;
    case UNDO_INSERTION: ReplayInsertion(pos); break;
    case UNDO_ROW_INSERTION: {
      size_t at = pos;
      DeleteRow(Get<UndoHead>(at).firstRow);
      break;
    }
    case UNDO_RANGE_DELETION: ReplayDeletion(pos, end, false); break;
    case UNDO_ROW_DELETION: ReplayDeletion(pos, end, true); break;
    case UNDO_SPLIT: ReplaySplit(pos); break;
    case UNDO_FINE_SHIFT: ReplayFine(pos, end, false); break;
    case UNDO_FINE_RESET: ReplayFine(pos, end, true); break;
    case UNDO_POSITIONING: ReplayPositioning(pos, end); break;
    case UNDO_WRAP: ReplayWrap(pos, end, false); break;
    case UNDO_UNWRAP: ReplayWrap(pos, end, true); break;
    case UNDO_BACKGROUND: ReplayBackground(pos); break;
    default: break;
  }
}

void UndoBuffer::ReplayFields(size_t pos, size_t end) {
  const UndoHead head = Get<UndoHead>(pos);
  const size_t bytes = FieldRecordSize(head.wordA, head.wordB);
  for (int32_t r = head.firstRow; pos + sizeof(SavedRow) <= end && r < kRowCount; ++r) {
    const SavedRow saved = Get<SavedRow>(pos);
    RestoreRow(r, saved);
    for (int32_t c = saved.spanStart; c <= saved.spanEnd && pos + bytes <= end; ++c) {
      if (CharCell* cell = AllocatedCell(r, c)) {
        uint32_t changed = 0;
        (void)RestoreFields(head.wordA, head.wordB, *cell, storage_ + pos, changed);
        cell->changedMask |= changed;
      } else if (Position p; ResolvePosition(r, c, p)) {
        // The block went away since; put the fields back only if they held something.
        CharCell restored{};
        uint32_t changed = 0;
        (void)RestoreFields(head.wordA, head.wordB, restored, storage_ + pos, changed);
        if (!IsZeroCell(restored)) {
          if (CharCell* fresh = CellForWrite(r, c)) {
            (void)RestoreFields(head.wordA, head.wordB, *fresh, storage_ + pos, changed);
            fresh->changedMask |= changed;
          }
        }
      }
      pos += bytes;
    }
    MarkRowChanged(r, 1);
  }
  page_link::RefreshDisplay();
}

void UndoBuffer::ReplayInsertion(size_t pos) {
  const UndoHead head = Get<UndoHead>(pos);
  const SavedRow first = Get<SavedRow>(pos);
  const SavedRow last = Get<SavedRow>(pos);
  RestoreRow(head.firstRow, first);
  if (head.lastRow != head.firstRow) {
    RestoreRow(head.lastRow, last);
    MarkRowChanged(head.firstRow + 1, 1);
  }
  EngineState& s = State();
  s.cursorRow = head.firstRow;
  s.cursorCol = first.spanStart;
  s.anchorRow = head.lastRow;
  s.anchorCol = first.spanEnd;
  DeleteRange(head.firstRow, first.spanStart, head.lastRow, first.spanEnd);
  s.anchorRow = head.firstRow;
  s.anchorCol = first.spanStart;
  MarkRowChanged(head.firstRow, 1);
}

size_t UndoBuffer::RestoreCells(size_t pos, int32_t row, int32_t col, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    CharCell* cell = OpenCell(row, col + i);
    if (cell == nullptr) {
      ReportBufferFull();
      return pos + kCellBytes * static_cast<size_t>(count - i);
    }
    std::memcpy(static_cast<void*>(cell), storage_ + pos, kCellBytes);
    cell->cacheKey = 0;
    pos += kCellBytes;
  }
  return pos;
}

void UndoBuffer::ReplayDeletion(size_t pos, size_t end, bool wholeRows) {
  EngineState& s = State();
  const Position cursor{s.cursorRow, s.cursorCol};
  const UndoHead head = Get<UndoHead>(pos);
  size_t peek = pos;
  const SavedRow firstSaved = Get<SavedRow>(peek);
  if (wholeRows) {
    for (int32_t r = head.firstRow; r <= head.lastRow; ++r) InsertRow(r, firstSaved.layer);
  } else if (head.firstRow != head.lastRow) {
    SplitRowAlways(head.firstRow, firstSaved.spanStart);
    for (int32_t r = head.firstRow + 1; r < head.lastRow; ++r) InsertRow(r, firstSaved.layer);
  }
  for (int32_t r = head.firstRow; pos + sizeof(SavedRow) <= end && r < kRowCount; ++r) {
    const SavedRow saved = Get<SavedRow>(pos);
    RowRecord& row = RestoreRow(r, saved);
    RestorePlacement(row, saved);
    pos = RestoreCells(pos, r, saved.spanStart, saved.spanEnd - saved.spanStart);
    MarkRowChanged(r, 1);
  }
  PlaceCursor(cursor.row, cursor.col);
}

void UndoBuffer::ReplaySplit(size_t pos) {
  const UndoHead head = Get<UndoHead>(pos);
  const SavedRow saved = Get<SavedRow>(pos);
  const int32_t row = head.firstRow;
  const int32_t next = row + 1;
  RestoreRow(row, saved);
  for (int32_t i = 0; i < saved.spanEnd; ++i) {
    const int32_t col = saved.spanStart + i;
    if (col >= kRowColumns) break;
    CharCell* target = CellForWrite(row, col);
    if (target == nullptr) {
      ReportBufferFull();
      break;
    }
    if (CharCell* from = AllocatedCell(next, i)) MoveCell(*from, *target);
  }
  DeleteRow(next);
  MarkRowChanged(row, 1);
}

void UndoBuffer::ReplayFine(size_t pos, size_t end, bool reset) {
  const UndoHead head = Get<UndoHead>(pos);
  const size_t rowBytes = sizeof(SavedRow);
  SavedRow first{};
  SavedRow last{};
  int32_t lastRow = head.firstRow;
  for (int32_t r = head.firstRow; r <= head.lastRow && pos + rowBytes <= end && r < kRowCount; ++r) {
    const SavedRow saved = Get<SavedRow>(pos);
    if (r == head.firstRow) first = saved;
    last = saved;
    lastRow = r;
    RowRecord& row = RestoreRow(r, saved);
    RestorePlacement(row, saved);
    if (reset) {
      for (int32_t c = saved.spanStart; c <= saved.spanEnd && pos + sizeof(FinePair) <= end; ++c) {
        const FinePair pair = Get<FinePair>(pos);
        if (CharCell* cell = AllocatedCell(r, c)) {
          cell->fineX = pair.fineX;
          cell->fineY = pair.fineY;
        }
      }
    }
    MarkRowChanged(r, 1);
  }
  if (!reset) {
    auto putPair = [&](int32_t r, int32_t c) {
      if (pos + sizeof(FinePair) > end) return;
      const FinePair pair = Get<FinePair>(pos);
      CharCell* cell = AllocatedCell(r, c);
      if (cell == nullptr && (pair.fineX != 0 || pair.fineY != 0)) cell = CellForWrite(r, c);
      if (cell == nullptr) return;
      cell->fineX = pair.fineX;
      cell->fineY = pair.fineY;
    };
    if (first.spanStart >= 0) putPair(head.firstRow, first.spanStart);
    if (last.spanEnd >= 0) putPair(lastRow, last.spanEnd);
  }
  page_link::RefreshDisplay();
}

void UndoBuffer::ReplayPositioning(size_t pos, size_t end) {
  EngineState& s = State();
  const Position cursor{s.cursorRow, s.cursorCol};
  const UndoHead head = Get<UndoHead>(pos);
  for (int32_t r = head.firstRow; r <= head.lastRow && pos + sizeof(SavedRow) <= end && r < kRowCount; ++r) {
    const SavedRow saved = Get<SavedRow>(pos);
    const int32_t cells = saved.spanStart;
    if (r < head.lastRow || r == head.firstRow) {
      RowRecord& row = RestoreRow(r, saved);
      RestorePlacement(row, saved);
      pos = RestoreCells(pos, r, 0, cells);
      MarkRowChanged(r, 1);
    } else {
      pos += kCellBytes * static_cast<size_t>(cells);
    }
  }
  PlaceCursor(cursor.row, cursor.col);
  page_link::RefreshDisplay();
}

void UndoBuffer::ReplayWrap(size_t pos, size_t end, bool unwrap) {
  const WrapHead head = Get<WrapHead>(pos);
  // Notes are played newest first; a deletion note carries its row after it.
  std::array<uint32_t, kMaxNotes> notes{};
  int32_t n = 0;
  while (n < head.noteCount && n < kMaxNotes && pos + sizeof(WrapNote) <= end) {
    notes[static_cast<size_t>(n++)] = static_cast<uint32_t>(pos);
    const WrapNote note = Get<WrapNote>(pos);
    if (unwrap && note.times == 0) {
      size_t at = pos;
      const SavedRow saved = Get<SavedRow>(at);
      pos = at + kCellBytes * static_cast<size_t>(std::max(saved.spanEnd, 0));
    }
  }
  for (int32_t i = n - 1; i >= 0; --i) {
    size_t at = notes[static_cast<size_t>(i)];
    const WrapNote note = Get<WrapNote>(at);
    const int32_t row = note.row;
    const int32_t next = row + 1;
    if (row < 0 || next >= kRowCount) continue;
    if (unwrap && note.times == 0) {
      const SavedRow saved = Get<SavedRow>(at);
      InsertRow(next, saved.layer);
      RowRecord& r = RestoreRow(next, saved);
      RestorePlacement(r, saved);
      (void)RestoreCells(at, next, 0, saved.spanEnd);
      MarkRowChanged(next, 1);
      continue;
    }
    for (int32_t t = 0; t < note.times; ++t) {
      if (!unwrap) {
        // The next row starts with the word and the separator after it.
        const int32_t sep = WordEnd(next, 0) + 1;
        if (!PullWordUp(row, sep)) break;
      } else {
        const int32_t length = RowLength(row);
        int32_t d = 0;
        for (int32_t c = length - 1; c >= 1; --c) {
          if (IsSeparator(row, c)) {
            d = c;
            break;
          }
        }
        if (!PushWordDown(row, d, length)) break;
        // The newest move's separator was the blank after the word.
        if (t == 0 && note.rowsInserted != 0) {
          if (CharCell* sep = AllocatedCell(next, length - d - 1)) ClearCell(*sep);
        }
      }
    }
    RestoreMetrics(row, note.first);
    MarkRowChanged(row, 1);
    if (!unwrap) {
      for (int32_t k = 0; k < note.rowsInserted; ++k) DeleteRow(next);
    }
    RestoreMetrics(next, note.next);
    MarkRowChanged(next, 1);
  }
  PlaceCursor(head.cursorRow, head.cursorCol);
  page_link::RefreshDisplay();
}

void UndoBuffer::ReplayBackground(size_t pos) {
  const auto placement = Get<int32_t>(pos);
  char name[kBackgroundNameSize + 1] = {};
  std::memcpy(name, storage_ + pos, kBackgroundNameSize);
  if (name[0] != '\0') {
    page_link::LoadBackground(name, placement);
  } else {
    page_link::RemoveBackground();
  }
  SetStatus(ST_BACKGROUND_OPTION, placement);
  SetStatusText(ST_BACKGROUND_FILE, name);
}

}  // namespace quillion
