/*
 * Empties the page while its type is held at 0 and sets the default type last, so that moving the
 * cursor, erasing the rows and laying them out run under neither the old type nor the default one.
 */
#include "page/new_page.h"

#include "core/state.h"
#include "core/status.h"
#include "page/cursor.h"
#include "page/page_links.h"
#include "page/positioning.h"
#include "page/text_buffer.h"
#include "page/undo_buffer.h"

namespace quillion {

void NewPageReset() {
  EngineState& s = Shared();
  s.pageType = 0;
  SetStatus(ST_DISPLAY_TYPE, 0);
  s.pageDuration = s.defaultDuration;
  SetStatus(ST_DURATION, s.pageDuration);
  SetStatus(ST_DWELL, s.defaultDwell);
  PlaceCursor(0, 0);
  SetCurrentLayer(0);
  s.rollOffset = 0;
  PageUndo().Clear(false);
  EraseAllRows();
  LayoutRows(0, -1);
  MarkRowsChangedFrom(0);
  s.pageType = s.defaultPageType;
  SetStatus(ST_DISPLAY_TYPE, s.pageType);
  page_link::RefreshDisplay();
}

}  // namespace quillion
