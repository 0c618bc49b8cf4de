#include "page/page_links.h"

namespace quillion::page_link {

void SaveInsertion(int32_t, int32_t, int32_t, int32_t) {}
void SaveOverwrite(int32_t, int32_t) {}
void SaveRangeDeletion(int32_t, int32_t, int32_t, int32_t) {}
void ClearUndoHistory() {}

void LayoutRows(int32_t, int32_t) {}
bool GrowRowForTyping(int32_t) { return false; }

void DrawTypedCharacter(int32_t, int32_t) {}
void ScrollScanlines(int32_t) {}
void MarkAllScanlinesChanged() {}
void RefreshDisplay() {}
void DrawCursorOverlay(const CursorOverlay&) {}
void EraseCursorOverlay() {}

void ReleaseCacheKey(uint16_t) {}
void ClearPictureSlot(int32_t) {}
bool PictureInfo(int32_t, const char*&, int32_t&, int32_t&) { return false; }

bool GlyphInkBox(const CharCell&, InkBox&) { return false; }
bool GlyphAdvance(const CharCell&, int32_t&) { return false; }

}  // namespace quillion::page_link
