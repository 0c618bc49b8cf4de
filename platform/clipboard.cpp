/*
 * Keeps a clipboard in memory, and makes and checks the cell record placed beside its text.
 * MakeCellRecord stores the text's hash in the record's head; CellsOfRecord hashes the text it is
 * given and yields the cells only if the two agree. Both rely on the same hash and head layout, so
 * they must change together.
 */
#include "platform/clipboard.h"

#include <cstring>

namespace quillion {
namespace {

constexpr char kTag[8] = {'Q', 'U', 'I', 'L', 'L', 'I', 'O', 'N'};

}  // namespace

bool MemoryClipboard::Place(std::string_view text, std::span<const std::byte> cellRecord) {
  hasText_ = true;
  text_.assign(text);
  record_.assign(cellRecord.begin(), cellRecord.end());
  return true;
}

void MemoryClipboard::PlaceForeignText(std::string_view text) {
  hasText_ = true;
  text_.assign(text);
  record_.clear();
}

void MemoryClipboard::Clear() {
  hasText_ = false;
  text_.clear();
  record_.clear();
}

uint32_t ClipboardTextHash(std::string_view text) {
  uint32_t hash = 2166136261u;
  // Unsigned, because a Latin-1 byte above 127 would be sign-extended from a signed char and alter
  // the hash's upper bits.
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 16777619u;
  }
  return hash;
}

std::vector<std::byte> MakeCellRecord(std::string_view text, std::span<const std::byte> cells) {
  CellRecordHead head{};
  std::memcpy(head.tag, kTag, sizeof kTag);
  head.version = kCellRecordVersion;
  head.textHash = ClipboardTextHash(text);
  std::vector<std::byte> record(sizeof head + cells.size());
  std::memcpy(record.data(), &head, sizeof head);
  if (!cells.empty()) std::memcpy(record.data() + sizeof head, cells.data(), cells.size());
  return record;
}

std::span<const std::byte> CellsOfRecord(std::span<const std::byte> record, std::string_view text) {
  if (record.size() < sizeof(CellRecordHead)) return {};
  CellRecordHead head;
  std::memcpy(&head, record.data(), sizeof head);
  if (std::memcmp(head.tag, kTag, sizeof kTag) != 0) return {};
  if (head.version != kCellRecordVersion || head.textHash != ClipboardTextHash(text)) return {};
  // A view into the record's own bytes, valid no longer than they are.
  return record.subspan(sizeof head);
}

}  // namespace quillion
