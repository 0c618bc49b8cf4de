#include "page/new_page.h"

#include "engine/engine.h"
#include "engine/status.h"
#include "page/cursor.h"
#include "page/page_links.h"
#include "page/text_buffer.h"

namespace quillion {

void NewPageReset() {
  EngineState& s = g_engine.state;
  s.pageType = 0;
  SetStatus(ST_DISPLAY_TYPE, 0);
  s.pageDuration = s.defaultDuration;
  SetStatus(ST_DURATION, s.pageDuration);
  SetStatus(ST_DWELL, s.defaultDwell);
  PlaceCursor(0, 0);
  SetCurrentLayer(0);
  s.rollOffset = 0;
  page_link::ClearUndoHistory();
  EraseAllRows();
  page_link::LayoutRows(0, -1);
  MarkRowsChangedFrom(0);
  s.pageType = s.defaultPageType;
  SetStatus(ST_DISPLAY_TYPE, s.pageType);
  page_link::RefreshDisplay();
}

}  // namespace quillion
