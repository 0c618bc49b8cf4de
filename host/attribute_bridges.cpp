#include "host/attribute_bridges.h"

#include <algorithm>

#include "page/char_cell.h"

namespace quillion {
namespace {

uint32_t AttributeBit(int32_t n) { return n >= 0 && n < kScalarAttributeCount ? kAttributeMaskBits[n] : 0; }
uint32_t ColourBit(int32_t n) { return n >= ATTR_CHARACTER_TOP && n < kAttributeCount ? ColourMaskBit(n) : 0; }

}  // namespace

void AttributeBridge::SendScope() { sink_.InnerCommand(ATTR_SET_SCOPE, scope_, nullptr); }

void AttributeBridge::SendMasks(FunctionCode code, uint32_t attributeMask, uint32_t colourMask) {
  int32_t masks[2] = {static_cast<int32_t>(attributeMask), static_cast<int32_t>(colourMask)};
  sink_.Command(code, 0, masks);
}

void AttributeBridge::Apply(uint32_t attributeMask, uint32_t colourMask) {
  SendScope();
  SendMasks(ATTR_APPLY, attributeMask, colourMask);
}

void AttributeBridge::Grab(uint32_t attributeMask, uint32_t colourMask) {
  SendMasks(ATTR_GRAB, attributeMask, colourMask);
}

int32_t AttributeBridge::SetAttribute(int32_t n, int32_t v) {
  if (n < 0 || n >= kAttributeCount) return 0;
  StatusEntry& e = status_[n];
  if (v != e.value) {
    if (v > e.maximum) return e.maximum;
    if (v < e.minimum) return e.minimum;
    e.value = static_cast<int16_t>(v);
    e.changed = 1;
  }
  Apply(AttributeBit(n), ColourBit(n));
  return 0;
}

void AttributeBridge::StepOne(int32_t n, int32_t d) {
  if (d == 0 || n < 0 || n >= kScalarAttributeCount) return;
  StatusEntry& e = status_[n];
  e.value = static_cast<int16_t>(std::clamp<int32_t>(e.value + d, e.minimum, e.maximum));
  e.changed = 1;
  SendScope();
  int32_t data[4] = {d, e.maximum, e.minimum, static_cast<int32_t>(AttributeBit(n))};
  sink_.Command(ATTR_STEP, n, data);
}

void AttributeBridge::StepAttribute(int32_t n, int32_t d) { StepOne(n, d); }

void AttributeBridge::StepTwoAttributes(int32_t n1, int32_t d1, int32_t n2, int32_t d2) {
  StepOne(n1, d1);
  StepOne(n2, d2);
}

void AttributeBridge::ApplyPreset(int32_t k) {
  SendScope();
  sink_.Command(STYLE_APPLY, k + 1, nullptr);
}

void AttributeBridge::SetPreset(int32_t k) { sink_.Command(STYLE_STORE, k + 1, nullptr); }

}  // namespace quillion
