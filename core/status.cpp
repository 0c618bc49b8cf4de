/*
 * Reads and writes the shell's status table through one checked lookup, so a missing table or a
 * number out of range turns a write into nothing and a read into 0 or an empty text. Writers store
 * first and notify afterwards, so the shell's handler finds the new value in place.
 */
#include "core/status.h"

#include <algorithm>
#include <cstring>

#include "core/callback.h"
#include "core/state.h"

namespace quillion {
namespace {

StatusEntry* Entry(int32_t entry) {
  StatusEntry* table = StartupRecord().statusTable;
  if (table == nullptr || entry < 0 || entry >= kStatusEntryCount) return nullptr;
  return &table[entry];
}

}  // namespace

void SetStatus(int32_t entry, int32_t value) {
  StatusEntry* e = Entry(entry);
  if (e == nullptr) return;
  // Keeps only the low 16 bits: 70000 would be stored as 4464.
  e->value = static_cast<int16_t>(value);
  RefreshStatus(entry);
}

void SetStatusBounded(int32_t entry, int32_t value) {
  StatusEntry* e = Entry(entry);
  if (e == nullptr) return;
  // Clamp before narrowing, so that a value beyond 16 bits cannot wrap into range.
  value = std::min<int32_t>(value, e->maximum);
  // Applied last, so the minimum wins if an entry's bounds cross.
  value = std::max<int32_t>(value, e->minimum);
  e->value = static_cast<int16_t>(value);
  RefreshStatus(entry);
}

void RefreshStatus(int32_t entry) {
  if (Entry(entry) == nullptr) return;
  CallBack(CB_STATUS_CHANGED, entry, nullptr);
}

int32_t StatusValue(int32_t entry) {
  const StatusEntry* e = Entry(entry);
  return e ? e->value : 0;
}

const char* StatusText(int32_t entry) {
  const StatusEntry* e = Entry(entry);
  return (e && e->text) ? e->text : "";
}

void SetStatusText(int32_t entry, const char* text) {
  StatusEntry* e = Entry(entry);
  if (e == nullptr || e->text == nullptr) return;
  // Holding the size to 0..255 leaves room for the terminator in the 256-byte buffer; a negative
  // size gives an empty text.
  const size_t limit = static_cast<size_t>(std::clamp<int32_t>(e->size, 0, kStatusTextSize - 1));
  const size_t length = std::min(std::strlen(text), limit);
  // The text may be the entry's own, as StatusText returns it, so the copy must allow overlap.
  std::memmove(e->text, text, length);
  e->text[length] = '\0';
  RefreshStatus(entry);
}

}  // namespace quillion
