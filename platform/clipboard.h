// The system clipboard as the engine sees it.
//
// Copy places two things at once: the selected text as plain Latin-1 bytes
// that any program can paste, and a private record of the copied character
// cells (MIME type application/x-quillion-cells in the desktop shell). The
// record opens with its own owner tag and a hash of the plain text it was
// placed with, so that paste uses the cells only when Quillion placed them
// together with the text now on the clipboard; cells from an older copy, or
// bytes some other program put under the same type, are ignored.
//
// The desktop shell implements Clipboard over the toolkit's clipboard; tests
// and quillion-cli use MemoryClipboard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillion {

inline constexpr const char* kCellMimeType = "application/x-quillion-cells";

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Empties the clipboard and places the text and, when not empty, the cell
  // record. False when the clipboard could not be had.
  virtual bool Place(std::string_view text, std::span<const std::byte> cellRecord) = 0;
  virtual bool HasText() const = 0;
  // The plain text as Latin-1 bytes; empty when there is none.
  virtual std::string Text() const = 0;
  // The private cell record; empty when the clipboard holds none.
  virtual std::vector<std::byte> CellRecord() const = 0;
};

// A clipboard held in memory: what quillion-cli and the tests use.
class MemoryClipboard final : public Clipboard {
 public:
  bool Place(std::string_view text, std::span<const std::byte> cellRecord) override;
  bool HasText() const override { return hasText_; }
  std::string Text() const override { return text_; }
  std::vector<std::byte> CellRecord() const override { return record_; }
  // As another program would leave it: text only, or nothing at all.
  void PlaceForeignText(std::string_view text);
  void Clear();

 private:
  bool hasText_ = false;
  std::string text_;
  std::vector<std::byte> record_;
};

// The cell record: a 16-byte head (the tag "QUILLION", a version, the FNV-1a
// hash of the plain text), then the cells' bytes as the page stores them.
struct CellRecordHead {
  char tag[8];
  uint32_t version;
  uint32_t textHash;
};
static_assert(sizeof(CellRecordHead) == 16);
inline constexpr uint32_t kCellRecordVersion = 1;

uint32_t ClipboardTextHash(std::string_view text);
// Head followed by the cells.
std::vector<std::byte> MakeCellRecord(std::string_view text, std::span<const std::byte> cells);
// The cells of a record placed by Quillion together with this text; an empty
// span when the tag, the version or the hash does not match.
std::span<const std::byte> CellsOfRecord(std::span<const std::byte> record, std::string_view text);

}  // namespace quillion
