// The attribute bridges: how edits in the attribute tabs become group-4
// commands. Each first sets the toolbar's apply scope through the inner
// dispatch, then sends its command through the entry point.
#pragma once

#include <cstdint>

#include "core/colour_record.h"
#include "engine/entry.h"
#include "host/input_bridges.h"
#include "page/fine_position.h"

namespace quillion {

class AttributeBridge {
 public:
  AttributeBridge(StatusEntry* status, CommandSink& sink = EngineCommands()) : status_(status), sink_(sink) {}

  // The scope the toolbar's scope list shows (0..6).
  void SetScope(int32_t scope) { scope_ = scope; }

  void Apply(uint32_t attributeMask, uint32_t colourMask);
  void Grab(uint32_t attributeMask, uint32_t colourMask);
  // Stores v as attribute n's current value and applies it. A value beyond
  // the entry's bounds is refused: the answer is the bound it violates, and
  // nothing changes. Otherwise 0.
  int32_t SetAttribute(int32_t n, int32_t v);
  // Steps attribute n's current value by d (kept within bounds) and every
  // character of the scope with it.
  void StepAttribute(int32_t n, int32_t d);
  void StepTwoAttributes(int32_t n1, int32_t d1, int32_t n2, int32_t d2);
  // The colour bridge: the edited colour into the top, the bottom or both
  // current records of a colour component (0..5, render/colour_model.h), as
  // the panels' "Top Color" and "Bottom Color" boxes say, then applied to the
  // scope. Another component sends the colour to the text-effects group,
  // which keeps it.
  void ApplyColour(int32_t component, const ColourRecord& edited, bool topTicked, bool bottomTicked);
  // Preset styles by 0-based slot k.
  void ApplyPreset(int32_t k);
  void SetPreset(int32_t k);

 private:
  void SendScope();
  void SendMasks(FunctionCode code, uint32_t attributeMask, uint32_t colourMask);
  void StepOne(int32_t n, int32_t d);

  StatusEntry* status_;
  CommandSink& sink_;
  int32_t scope_ = 0;
};

// The fine-position bridge ("Fine Position Text..."): moves the text of the
// toolbar's scope by whole pixels, or takes its fine offsets away again.
// The record it sends follows the scope, read from the page with the
// selection's ends put in reading order first.
class FinePositionBridge {
 public:
  explicit FinePositionBridge(CommandSink& sink = EngineCommands()) : sink_(sink) {}

  // The toolbar's scope (0..6; 7 is the whole page).
  void SetScope(int32_t scope) { scope_ = scope; }
  // POS_FINE_SHIFT by (dx, dy), or POS_FINE_RESET when both are 0. Nothing
  // is sent when the scope names no text (an unknown scope, or a layer
  // without rows).
  void Move(int32_t dx, int32_t dy);

 private:
  CommandSink& sink_;
  int32_t scope_ = 0;
};

// The record the bridge sends for a scope; false when there is none.
[[nodiscard]] bool BuildFineRecord(int32_t scope, int32_t dx, int32_t dy, FinePositionRecord& record);

}  // namespace quillion
