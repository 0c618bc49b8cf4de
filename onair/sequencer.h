// The steps of on-air sequencing that the group-8 commands share.
#pragma once

#include <cstdint>
#include <string>

#include "onair/on_air_state.h"

namespace quillion {

inline constexpr const char* kNoReadablePage = "No page of the page list could be read.\nThe sequence has stopped.";

// A sequence entry's page name and the file it is read from: an entry with a
// directory part is read from that directory, any other from the pages
// directory.
struct PreparedName {
  std::string name;
  std::string path;
};
[[nodiscard]] PreparedName NameForAir(const std::string& entry, const std::string& pagesDirectory);

// Prepare step 5 for the page in the model: composed off screen from its
// first row in the mode of its type, into the display picture only.
void ComposeForAir();
// Reads the page the cue name names and, unless one is prepared, composes it
// off screen; the read error, or 0.
[[nodiscard]] int32_t PrepareCurrentPage(bool report);
// PrepareCurrentPage within a sequence: a whole cycle of failures stops it.
[[nodiscard]] int32_t PreparePage(OnAirControl& air, bool report);
// Starts the prepared page's transition and dwell.
void TakeOnAir();
// AIR_POLL.
void SequencingStep();
// The poll's key step (pause, Esc, speed keys) and the engine tick.
void KeyStep(OnAirControl& air);
// The poll's drawing step; its composition result.
int32_t ProgressiveDrawingStep(OnAirControl& air);

void StepFade(OnAirControl& air);
// Key on (in) or off, with a fade or at once.
void StartFade(OnAirControl& air, bool in, bool fade);

}  // namespace quillion
