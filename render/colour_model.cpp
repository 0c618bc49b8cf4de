/*
 * Converts between stored RGB records and the values the colour panels show, and plans what a
 * panel edit changes. PanelColour ties the conversions together: an RGB change goes through Show,
 * which derives HLS again, while an HLS change keeps the given values and recomputes RGB from
 * them. Gradients, the hue bar and the picker are built on the same integer helpers.
 * PlanColourEdit and ChangeEditState only answer what should happen and leave applying it to the
 * caller.
 */
#include "render/colour_model.h"

#include <algorithm>

namespace quillion {
namespace {

constexpr int32_t kSextant = 60;

uint8_t Channel(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, kChannelMax)); }

// Needs n of at least 2. The division truncates toward zero, so direction matters: the middle of
// three rows is 127 from 0 to 255, but 128 from 255 to 0.
int32_t Lerp(int32_t first, int32_t last, int32_t k, int32_t n) { return first + k * (last - first) / (n - 1); }

// The hue of a colour that is not a grey, from its largest channel and the
// channel that is smallest beside it.
int32_t HueOf(Rgb c, int32_t luma, int32_t largest) {
  // Never zero, because RGBToHLS answers greys before calling. Pure red comes out as 360, not 0,
  // and {255, 0, 128} as 360 - 128 * 60 / 255 = 330.
  const int32_t d = largest - luma;
  if (c.red == largest) {
    return c.green == luma ? kHueRange - (c.blue - luma) * kSextant / d : (c.green - luma) * kSextant / d;
  }
  if (c.green == largest) {
    return c.blue == luma ? 120 - (c.red - luma) * kSextant / d : 120 + (c.blue - luma) * kSextant / d;
  }
  return c.red == luma ? 240 - (c.green - luma) * kSextant / d : 240 + (c.red - luma) * kSextant / d;
}

}  // namespace

Rgb HueToRGB(int32_t hue) {
  hue %= kHueRange;
  // The remainder keeps the sign of a negative hue: -30 becomes 330 here.
  if (hue < 0) hue += kHueRange;
  // Each channel in 0..60 within the hue's sextant, then scaled to 0..255.
  Rgb c;
  // Hue 90 falls in case 1 as {30, 60, 0}, which scales to {127, 255, 0}.
  switch (hue / kSextant) {
    case 0: c = {60, hue, 0}; break;
    case 1: c = {120 - hue, 60, 0}; break;
    case 2: c = {0, 60, hue - 120}; break;
    case 3: c = {0, 240 - hue, 60}; break;
    case 4: c = {hue - 240, 0, 60}; break;
    default: c = {60, 0, 360 - hue}; break;
  }
  return {c.red * kChannelMax / kSextant, c.green * kChannelMax / kSextant, c.blue * kChannelMax / kSextant};
}

Hls RGBToHLS(Rgb c, int32_t previousHue) {
  const int32_t luma = std::min({c.red, c.green, c.blue});
  const int32_t largest = std::max({c.red, c.green, c.blue});
  if (largest == luma) return {previousHue, luma, 0};
  // The divisor is the most that the largest channel can rise above luma, and it is not zero here
  // since largest exceeds luma. {200, 100, 50} gives hue 20, luma 50 and saturation 150 * 255 /
  // 205 = 186.
  return {HueOf(c, luma, largest), luma, (largest - luma) * kChannelMax / (kChannelMax - luma)};
}

// Adds the pure colour to luma, scaled by the saturation and the room above luma. Truncation can
// lose a step on the way back: hue 20, luma 50, saturation 186 gives {199, 99, 50}, not the {200,
// 100, 50} it was derived from.
Rgb HLSToRGB(Hls hls) {
  const Rgb pure = HueToRGB(hls.hue);
  const int32_t k = hls.saturation * (kChannelMax - hls.luma);
  constexpr int32_t kFull = kChannelMax * kChannelMax;
  return {hls.luma + k * pure.red / kFull, hls.luma + k * pure.green / kFull, hls.luma + k * pure.blue / kFull};
}

bool IsLegalColour(Rgb c) {
  // The luminance and the two colour-difference signals of the composite
  // signal; the colour is legal when the chroma's amplitude stays within the
  // room the luminance leaves below peak white and above the sync level.
  const int64_t y = (77 * c.red + 151 * c.green + 28 * c.blue) >> 8;
  int64_t l = 179 * y + 19660;
  // Folds the upper half back so that the room shrinks again toward white: y = 255 gives 65305 and
  // folds to 0, which white still passes because its u and v are 0 too.
  if (l > 32651) l = 65305 - l;
  const int64_t u = (c.blue - y) * 126;
  const int64_t v = (c.red - y) * 225;
  // The squares can pass the 32-bit range, hence the 64-bit values. Pure red has y = 76, l = 32041
  // and v = 40275, so it is illegal.
  return l * l >= u * u + v * v;
}

LegalIndicator LegalIndicatorFor(Rgb rgb) {
  if (IsLegalColour(rgb)) return {"Legal Color", {0, 255, 0}, {0, 0, 0}};
  return {"Illegal Color", {255, 0, 0}, {255, 255, 255}};
}

ColourRecord WithRgb(ColourRecord c, Rgb rgb) {
  c.red = Channel(rgb.red);
  c.green = Channel(rgb.green);
  c.blue = Channel(rgb.blue);
  return c;
}

ColourRecord WithTrans(ColourRecord c, int32_t trans) {
  // Clamped after the inversion, so a trans of 300 stores opacity 0 and a negative one stores 255.
  c.opacity = Channel(kChannelMax - trans);
  return c;
}

ColourRecord WithVideo(ColourRecord c, int32_t video) {
  c.keyLevel = Channel(kChannelMax - video);
  return c;
}

ColourRecord GradientColourAt(const ColourRecord& first, const ColourRecord& last, int32_t k, int32_t n) {
  if (n <= 1) return first;
  ColourRecord c = first;
  c.red = Channel(Lerp(first.red, last.red, k, n));
  c.green = Channel(Lerp(first.green, last.green, k, n));
  c.blue = Channel(Lerp(first.blue, last.blue, k, n));
  return c;
}

std::vector<ColourRecord> GradientColours(const ColourRecord& first, const ColourRecord& last, int32_t n) {
  std::vector<ColourRecord> rows;
  rows.reserve(static_cast<size_t>(std::max(n, 0)));
  for (int32_t k = 0; k < n; ++k) rows.push_back(GradientColourAt(first, last, k, n));
  return rows;
}

int32_t HueAtLine(int32_t y, int32_t h) { return h < 2 ? 0 : std::clamp(y, 0, h - 1) * kHueRange / (h - 1); }

Rgb PickerPixel(int32_t x, int32_t y, int32_t w, int32_t h, int32_t hue) {
  constexpr ColourRecord kWhite{255, 255, 255, 0, 0, 0};
  constexpr ColourRecord kBlack{};
  const ColourRecord pure = WithRgb(kBlack, HueToRGB(hue));
  const ColourRecord left = GradientColourAt(kWhite, kBlack, y, h);
  const ColourRecord right = GradientColourAt(pure, kBlack, y, h);
  return RgbOf(GradientColourAt(left, right, x, w));
}

int32_t MatchingPaletteEntry(const ColourRecord* palette, int32_t count, const ColourRecord& colour) {
  for (int32_t i = 0; i < count; ++i) {
    const ColourRecord& e = palette[i];
    const bool same = colour.texture != 0 ? e.texture == colour.texture
                                          : e.red == colour.red && e.green == colour.green && e.blue == colour.blue &&
                                                e.opacity == colour.opacity && e.keyLevel == colour.keyLevel;
    if (same) return i;
  }
  return -1;
}

void PanelColour::Show(const ColourRecord& c) {
  colour = c;
  // Passing the hue shown before keeps it when the new colour is a grey.
  hls = RGBToHLS(RgbOf(c), hls.hue);
}

void PanelColour::SetRgbChannel(int32_t channel, int32_t value) {
  Rgb rgb = RgbOf(colour);
  (channel == 0 ? rgb.red : channel == 1 ? rgb.green : rgb.blue) = value;
  Show(WithRgb(colour, rgb));
}

void PanelColour::SetHlsValue(int32_t which, int32_t value) {
  if (which == 0) hls.hue = std::clamp(value, 0, kHueRange);
  if (which == 1) hls.luma = std::clamp(value, 0, kChannelMax);
  if (which == 2) hls.saturation = std::clamp(value, 0, kChannelMax);
  // HLS is not derived again from the result. At luma 255 every colour is white, yet the hue and
  // saturation stay and return when luma is lowered.
  colour = WithRgb(colour, HLSToRGB(hls));
}

void PanelColour::SetHue(int32_t hue) {
  SetHlsValue(0, hue);
  colour.texture = 0;
}

void PanelColour::Pick(Rgb rgb) {
  ColourRecord c = WithRgb(colour, rgb);
  c.texture = 0;
  Show(c);
}

ColourEdit PlanColourEdit(int32_t component, const ColourRecord& edited, const ColourRecord& top,
                          const ColourRecord& bottom, bool topTicked, bool bottomTicked) {
  ColourEdit edit;
  if (!IsColourComponent(component)) return edit;
  const ColourComponent& c = kColourComponents[static_cast<size_t>(component)];
  edit.effective = true;
  edit.records = {top, bottom};
  // Both mask bits are set because the unticked end may lose its texture as well. With only the
  // top of component 1 ticked the mask is 0x0C0, but only the top is marked; the ticked end then
  // takes the edited record, texture included.
  if (topTicked != bottomTicked) {
    for (ColourRecord& r : edit.records) r.texture = 0;
    edit.colourMask = static_cast<uint16_t>(c.maskBits[0] | c.maskBits[1]);
  }
  const std::array<bool, 2> ticked{topTicked, bottomTicked};
  for (size_t end = 0; end < 2; ++end) {
    if (!ticked[end]) continue;
    edit.records[end] = edited;
    edit.mark[end] = true;
    edit.colourMask |= c.maskBits[end];
  }
  // Compared with the records passed in, so an unticked end that had no texture is not written.
  edit.write = {edit.records[0] != top, edit.records[1] != bottom};
  return edit;
}

EditStateChange ChangeEditState(EditState old, bool topTicked, bool bottomTicked, bool coloursEqual,
                                const std::function<bool()>& askMakeSame) {
  enum Combination { kNone, kTop, kBottom, kDeclined };
  // With both boxes ticked this first choice is provisional and is replaced by kDeclined below.
  Combination combination = topTicked ? kTop : bottomTicked ? kBottom : kNone;
  if (topTicked && bottomTicked) {
    if (coloursEqual) return {EditState::Both, false};
    if (askMakeSame()) return {EditState::Both, true};
    combination = kDeclined;
  }
  using S = EditState;
  // Rows: the old state; columns: none ticked, top only, bottom only, declined.
  static constexpr S kMoves[3][4] = {
      {S::BottomOnly, S::TopOnly, S::BottomOnly, S::BottomOnly},
      {S::TopOnly, S::TopOnly, S::BottomOnly, S::TopOnly},
      {S::TopOnly, S::TopOnly, S::BottomOnly, S::Both},
  };
  // The enumerators index the table, so their order must match its rows and columns. Unticking the
  // only box moves to the other end: TopOnly with none ticked gives BottomOnly.
  return {kMoves[static_cast<int>(old)][combination], false};
}

}  // namespace quillion
