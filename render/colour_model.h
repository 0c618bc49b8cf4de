// The colour model behind the colour panels: how a panel's values map onto a
// character's colour records and back.
//
// A colour record (core/colour_record.h) stores red, green and blue, an
// opacity, a key level and a texture number. The panels show the two
// transparency values the other way round (Trans. = 255 - opacity, Video =
// 255 - key level) and offer a hue/luma/saturation view beside RGB. RGB is
// what is stored; HLS is derived for display and a hue cannot be read back
// from a grey, so the caller passes the hue it showed last and gets it back
// unchanged for a grey. Everything is integer arithmetic.
//
// The six coloured components of a character each have a top and a bottom
// record: the two ends of the vertical gradient the renderer draws. A panel
// edit goes to the top, the bottom or both, as the two check boxes say;
// PlanColourEdit decides what that changes, and the attribute bridge sends it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/colour_record.h"

namespace quillion {

struct Rgb {
  int32_t red = 0, green = 0, blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
struct Hls {
  int32_t hue = 0;         // 0..360
  int32_t luma = 0;        // 0..255: the smallest of red, green, blue
  int32_t saturation = 0;  // 0..255, 0 for a grey
  friend bool operator==(const Hls&, const Hls&) = default;
};

inline constexpr int32_t kHueRange = 360;
inline constexpr int32_t kChannelMax = 255;

// The fully saturated colour of a hue in degrees (any hue, taken modulo 360).
[[nodiscard]] Rgb HueToRGB(int32_t hue);
// previousHue is what a grey answers as its hue.
[[nodiscard]] Hls RGBToHLS(Rgb rgb, int32_t previousHue = 0);
[[nodiscard]] Rgb HLSToRGB(Hls hls);

// Whether the colour's composite video signal stays within range.
[[nodiscard]] bool IsLegalColour(Rgb rgb);
// What the indicator button beside the panels shows for a colour.
struct LegalIndicator {
  const char* text;
  Rgb background;
  Rgb foreground;
};
[[nodiscard]] LegalIndicator LegalIndicatorFor(Rgb rgb);

[[nodiscard]] inline Rgb RgbOf(const ColourRecord& c) { return {c.red, c.green, c.blue}; }
// The record with its red, green and blue replaced (each kept to 0..255).
[[nodiscard]] ColourRecord WithRgb(ColourRecord c, Rgb rgb);

// The panels' two transparency values.
[[nodiscard]] inline int32_t TransOf(const ColourRecord& c) { return kChannelMax - c.opacity; }
[[nodiscard]] inline int32_t VideoOf(const ColourRecord& c) { return kChannelMax - c.keyLevel; }
[[nodiscard]] ColourRecord WithTrans(ColourRecord c, int32_t trans);
[[nodiscard]] ColourRecord WithVideo(ColourRecord c, int32_t video);

// Row k of an n-row gradient from first to last: red, green and blue run
// first + k * (last - first) / (n - 1), so row n - 1 is exactly last; the
// other bytes are first's. One row (or none) is first.
[[nodiscard]] ColourRecord GradientColourAt(const ColourRecord& first, const ColourRecord& last, int32_t k, int32_t n);
[[nodiscard]] std::vector<ColourRecord> GradientColours(const ColourRecord& first, const ColourRecord& last, int32_t n);

// The hue bar: line y of h lines (from the top) shows, and picks, this hue.
[[nodiscard]] int32_t HueAtLine(int32_t y, int32_t h);
// The picker area of w x h pixels for a hue: the rows' left ends run from
// white (top) to black (bottom), their right ends from the hue's pure colour
// to black, and each row runs between its two ends. Drawing and picking both
// read it, so a pick takes exactly the colour shown.
[[nodiscard]] Rgb PickerPixel(int32_t x, int32_t y, int32_t w, int32_t h, int32_t hue);

// The first palette entry that shows this colour: the same texture when the
// colour has one, else the same bytes 0..4. -1 when none does.
[[nodiscard]] int32_t MatchingPaletteEntry(const ColourRecord* palette, int32_t count, const ColourRecord& colour);

// The colour a panel shows and the HLS values beside it. Every change keeps
// RGB as the stored value: an HLS change recomputes RGB, an RGB change
// derives HLS again (a grey keeping the hue shown before).
struct PanelColour {
  ColourRecord colour{};
  Hls hls{};
  // A colour shown from outside: nothing is rewritten.
  void Show(const ColourRecord& c);
  // Red, green, blue by channel 0..2.
  void SetRgbChannel(int32_t channel, int32_t value);
  // Hue, luma, saturation by 0..2.
  void SetHlsValue(int32_t which, int32_t value);
  // The hue bar: the hue with the current luma and saturation, no texture.
  void SetHue(int32_t hue);
  // The picker area: the pixel's colour, no texture.
  void Pick(Rgb rgb);
};

// Components of the colour panels: 0 character, 1 shadow 1, 2 edge 1,
// 3 shadow 2, 4 edge 2, 5 shadow 3. Each has a top and a bottom status entry
// (its colour attribute numbers) and their colour-mask bits.
inline constexpr int32_t kColourComponentCount = 6;
inline constexpr int32_t kCharacterComponent = 0;
inline constexpr int32_t kShadow1Component = 1;
inline constexpr int32_t kEdge1Component = 2;
inline constexpr int32_t kShadow2Component = 3;
inline constexpr int32_t kEdge2Component = 4;
inline constexpr int32_t kShadow3Component = 5;
struct ColourComponent {
  std::array<int32_t, 2> entries;  // top, bottom
  std::array<uint16_t, 2> maskBits;
};
inline constexpr std::array<ColourComponent, kColourComponentCount> kColourComponents{{
    {{24, 25}, {0x001, 0x002}},
    {{30, 31}, {0x040, 0x080}},
    {{26, 27}, {0x004, 0x008}},
    {{32, 33}, {0x100, 0x200}},
    {{28, 29}, {0x010, 0x020}},
    {{34, 35}, {0x400, 0x800}},
}};
[[nodiscard]] inline bool IsColourComponent(int32_t c) { return c >= 0 && c < kColourComponentCount; }

// What one panel edit changes. records are the component's top and bottom
// current colours after it; write says which of them differ from before;
// mark which status entries are marked changed; colourMask what is applied.
struct ColourEdit {
  bool effective = false;  // false: the component is none of the six
  std::array<ColourRecord, 2> records{};
  std::array<bool, 2> write{};
  std::array<bool, 2> mark{};
  uint16_t colourMask = 0;
};
// An edit with only one of "Top Color" and "Bottom Color" ticked also takes
// both records' textures away, so that the untouched end no longer shows one.
[[nodiscard]] ColourEdit PlanColourEdit(int32_t component, const ColourRecord& edited, const ColourRecord& top,
                                        const ColourRecord& bottom, bool topTicked, bool bottomTicked);

// Which end of an element the panels edit.
enum class EditState { TopOnly, BottomOnly, Both };
[[nodiscard]] inline EditState InitialEditState(const ColourRecord& top, const ColourRecord& bottom) {
  return top == bottom ? EditState::Both : EditState::TopOnly;
}
[[nodiscard]] inline bool TopTicked(EditState s) { return s != EditState::BottomOnly; }
[[nodiscard]] inline bool BottomTicked(EditState s) { return s != EditState::TopOnly; }
struct EditStateChange {
  EditState state;
  bool makeSame;  // both ticked and the operator agreed: both records take the colour shown
};
// The operator changed a check box: the boxes now show topTicked and
// bottomTicked. Both ticked over two different colours asks askMakeSame
// whether to make them the same; no box ticked never stays.
[[nodiscard]] EditStateChange ChangeEditState(EditState old, bool topTicked, bool bottomTicked, bool coloursEqual,
                                              const std::function<bool()>& askMakeSame);

}  // namespace quillion
