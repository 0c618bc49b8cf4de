// Copy and paste through the system clipboard (command group 7).
//
// Copy walks the selection from the cursor to the anchor (the cursor being
// the earlier end) and places it twice: as plain text, rows joined by CR LF,
// at most 8000 bytes, and as the copied cells, one whole cell for each byte
// of 32 or more, in a record that carries Quillion's owner tag. Paste types
// the plain text in at the cursor; when the record belongs to that text, each
// pasted character is given the copied cell's attributes, otherwise it takes
// those of the character it lands in front of (or the current ones).
#pragma once

#include <cstdint>

namespace quillion {

inline constexpr int32_t kClipTextLimit = 8000;

// 0; -1 when the text block cannot be had; 1 when only the text was placed.
int32_t ClipCopy();
int32_t ClipPaste();
// Nonzero when the clipboard holds text.
int32_t ClipCanPaste();

}  // namespace quillion
