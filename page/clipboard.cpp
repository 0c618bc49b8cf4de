#include "page/clipboard.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string_view>

#include "core/state.h"
#include "page/cursor.h"
#include "page/editing.h"
#include "page/page_links.h"
#include "page/positioning.h"
#include "page/text_buffer.h"
#include "page/undo_buffer.h"
#include "platform/platform.h"

namespace quillion {
namespace {

// A block from the platform's allocator, zero-filled, freed on every path.
class Block {
 public:
  explicit Block(size_t size) : size_(size) {
    data_ = static_cast<std::byte*>(size > 0 ? Platform().memory->Allocate(size) : nullptr);
    if (data_) std::memset(data_, 0, size);
  }
  ~Block() {
    if (data_) Platform().memory->Free(data_);
  }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  std::byte* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  std::byte* data_ = nullptr;
  size_t size_ = 0;
};

// The selected text, rows joined by CR LF; a row that would pass the limit
// and the rows after it are left out. Returns the bytes written.
size_t WriteText(char* out) {
  const EngineState& s = Shared();
  size_t written = 0;
  for (int32_t row = s.cursorRow; row <= s.anchorRow; ++row) {
    const int32_t end = row == s.anchorRow ? s.anchorCol + 1 : RowLength(row);
    if (written + static_cast<size_t>(std::max(end, 0)) + 2 > static_cast<size_t>(kClipTextLimit)) break;
    for (int32_t col = row == s.cursorRow ? s.cursorCol : 0; col < end; ++col) {
      out[written++] = static_cast<char>(CellAt(row, col)->code & 0xFF);
    }
    if (row < s.anchorRow) {
      out[written++] = 13;
      out[written++] = 10;
    }
  }
  return written;
}

// One cell for each byte of 32 or more, walking the text again from the
// cursor; the text ends at its first zero byte. Returns the cells stored.
size_t WriteCells(std::string_view text, CharCell* cells) {
  const EngineState& s = Shared();
  int32_t row = s.cursorRow;
  int32_t col = s.cursorCol;
  size_t stored = 0;
  for (unsigned char byte : text) {
    if (byte == 0) break;
    if (byte >= 32) {
      std::memcpy(&cells[stored++], CellAt(row, col), sizeof(CharCell));
      ++col;
    } else if (byte == 10) {
      ++row;
      col = 0;
    } else if (byte != 13) {
      ++col;
    }
  }
  return stored;
}

// What a paste needs to know of a row to tell whether its insertions push a
// cell off the row's end: which cells are empty (the push stops at the
// first of them), which hold a code and which text (RowLength's count).
class RowShape {
 public:
  void Load(int32_t row) {
    for (int32_t c = 0; c < kRowColumns; ++c) {
      const CharCell& cell = *CellAt(row, c);
      kinds_[static_cast<size_t>(c)] = cell.code == 0            ? (IsEmptyCell(cell) ? kEmpty : kNoCode)
                                       : cell.code == kSpaceCode ? kSpace
                                                                 : kText;
    }
  }
  // The cells from col on, moved to the start of an empty row (a split).
  void KeepTailFrom(int32_t col) {
    std::array<uint8_t, kRowColumns> tail{};
    std::copy(kinds_.begin() + col, kinds_.end(), tail.begin());
    kinds_ = tail;
  }
  void Clear() { kinds_.fill(kEmpty); }
  int32_t Length() const { return LastAtLeast(kText); }
  // One cell inserted at col; false when the row's last cell would fall off.
  bool Insert(int32_t col, unsigned char byte) {
    int32_t stop = col;
    while (stop < kRowColumns && kinds_[static_cast<size_t>(stop)] != kEmpty) ++stop;
    if (stop == kRowColumns) return false;
    std::copy_backward(kinds_.begin() + col, kinds_.begin() + stop, kinds_.begin() + stop + 1);
    kinds_[static_cast<size_t>(col)] = byte == kSpaceCode ? kSpace : kText;
    return true;
  }

 private:
  static constexpr uint8_t kEmpty = 0, kNoCode = 1, kSpace = 2, kText = 3;
  int32_t LastAtLeast(uint8_t kind) const {
    for (int32_t c = kRowColumns; c > 0; --c) {
      if (kinds_[static_cast<size_t>(c - 1)] >= kind) return c;
    }
    return 0;
  }
  std::array<uint8_t, kRowColumns> kinds_{};
};

// Walks the paste over the rows it would fill, as ClipPaste does, without
// changing anything: false when some insertion would push a cell past
// column 255 of a still or roll page.
bool PasteFits(std::string_view text) {
  const EngineState& s = Shared();
  int32_t row = s.cursorRow;
  int32_t col = s.cursorCol;
  int32_t below = row + 1;  // the next row of the page as it is now
  RowShape shape;
  shape.Load(row);
  for (unsigned char byte : text) {
    if (byte == 0) break;
    bool lineBreak = byte == 10;
    if (byte >= 32) {
      if (col >= kRowColumns || !shape.Insert(col, byte)) return false;
      col += 1;
      lineBreak = col >= kRowColumns;
    }
    if (!lineBreak) continue;
    if (row >= kRowCount - 1) break;
    if (col < shape.Length()) {
      shape.KeepTailFrom(col);
    } else if (below < kRowCount && Row(below).layer == s.currentLayer) {
      shape.Load(below++);
    } else {
      shape.Clear();
    }
    row += 1;
    col = 0;
  }
  return true;
}

}  // namespace

int32_t ClipCopy() {
  Block textBlock(kClipTextLimit + 1);
  if (textBlock.data() == nullptr) return -1;
  char* text = reinterpret_cast<char*>(textBlock.data());
  const size_t written = WriteText(text);
  // The placed text ends at its first zero byte, as any reader of it sees it.
  const std::string_view placed(text, strnlen(text, written));

  int32_t answer = 0;
  Block cellBlock(sizeof(CharCell) * written);
  std::span<const std::byte> cells;
  if (cellBlock.data() != nullptr) {
    const size_t stored = WriteCells(placed, reinterpret_cast<CharCell*>(cellBlock.data()));
    cells = std::span<const std::byte>(cellBlock.data(), stored * sizeof(CharCell));
  } else if (written > 0) {
    answer = 1;
  }
  const std::vector<std::byte> record = answer == 0 ? MakeCellRecord(placed, cells) : std::vector<std::byte>{};
  if (!Platform().clipboard->Place(placed, record)) return -1;
  return answer;
}

int32_t ClipPaste() {
  Clipboard& clipboard = *Platform().clipboard;
  if (!clipboard.HasText()) return 0;
  const std::string text = clipboard.Text();
  const std::vector<std::byte> record = clipboard.CellRecord();
  const std::span<const std::byte> saved = CellsOfRecord(record, text);
  const size_t savedCells = saved.size() / sizeof(CharCell);
  size_t nextSaved = 0;

  const EngineState& s = Shared();
  const bool crawl = IsCrawlPage();
  // A paste that would push cells off a row's end is refused whole: the page
  // and the undo history stay as they are.
  if (!crawl && !PasteFits(text)) {
    ReportRowFull();
    return 0;
  }
  MarkRowChanged(s.cursorRow, 1);
  const Position start{s.cursorRow, s.cursorCol};
  bool pastedAny = false;
  bool rowTyped = false;  // the cursor row has received characters
  // Once the store has been found full, a byte whose cell would need a new
  // block is lost without asking for one: each request sweeps every row and
  // shows "TEXT BUFFER FULL" again. Splitting a row may free blocks.
  bool storeFull = false;
  for (unsigned char byte : text) {
    if (byte == 0) break;
    bool lineBreak = byte == 10;
    if (byte >= 32) {
      if (!storeFull || AllocatedCell(s.cursorRow, s.cursorCol) != nullptr) {
        InsertCell(byte);
        storeFull = storeFull || LastWriteFailedForLackOfBlocks();
      }
      rowTyped = true;
      CharCell* inserted = AllocatedCell(s.cursorRow, s.cursorCol);
      const bool stored = inserted != nullptr && inserted->code == byte;
      if (nextSaved < savedCells) {
        if (stored) {
          std::memcpy(inserted, saved.data() + nextSaved * sizeof(CharCell), sizeof(CharCell));
          inserted->cacheKey = 0;
          inserted->changedMask = kAllChanged;
        }
        ++nextSaved;
      }
      pastedAny = true;
      MoveCursorBy(0, 1);
      if (crawl) {
        if (s.cursorCol >= kCrawlColumns) break;
        continue;
      }
      lineBreak = s.cursorCol >= kRowColumns;
    }
    if (!lineBreak || crawl) continue;
    if (s.cursorRow >= kRowCount - 1) break;
    // A line ends as typing ends it: the row's height follows its new text
    // as it does while typing, then, with no text after the cursor, the line
    // goes on where Enter takes the cursor (a new row for the current layer
    // unless the next row already belongs to it).
    const int32_t row = s.cursorRow;
    if (s.cursorCol < RowLength(row)) {
      storeFull = false;
      SplitRow(row, s.cursorCol);
      if (rowTyped) (void)GrowRowForTyping(row);
      MoveCursorBy(1, 0);
    } else {
      if (rowTyped) (void)GrowRowForTyping(row);
      MoveCursorBy(1, 0);
      EnterCursorRow(true);
    }
    rowTyped = false;
    MarkRowChanged(s.cursorRow, 1);
    MoveCursorTo(s.cursorRow, 0);
    pastedAny = true;
  }
  if (rowTyped && !crawl) (void)GrowRowForTyping(s.cursorRow);
  PlaceAnchor(s.cursorRow, s.anchorCol);
  // The undo step covers exactly what was pasted. After a final line break
  // the end column is -1: undoing joins the rows again without taking the
  // first cell of the row below, which the paste did not bring. A paste that
  // brought nothing records nothing.
  if (pastedAny) PageUndo().SaveInsertion(start.row, start.col, s.cursorRow, s.cursorCol - 1);
  PlaceAnchor(s.anchorRow, s.cursorCol);
  return 0;
}

int32_t ClipCanPaste() { return Platform().clipboard->HasText() ? 1 : 0; }

}  // namespace quillion
