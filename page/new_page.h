#pragma once

namespace quillion {

// Empties the page and gives it the project's defaults: display type,
// durations, cursor at the top, first layer. Run for a new page and twice
// during start-up.
void NewPageReset();

}  // namespace quillion
