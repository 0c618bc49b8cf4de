// The page model's side of the typeface memory's page link: when the memory
// moves, drops or renumbers what the page's cells point into, it marks, lays
// out and renumbers the page's cells through these.
#pragma once

namespace quillion {

// Hands the typeface memory the page model's functions.
void ConnectTypefaceMemory();

}  // namespace quillion
