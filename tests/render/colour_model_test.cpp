// The colour model: the HLS view, the video-legal test, gradients, the hue
// bar and picker area, and what one panel edit changes.
#include "render/colour_model.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

namespace quillion {
namespace {

// The cases pin down the arithmetic. The second Hls value is the smallest channel, and the third
// is the spread scaled to the room above that channel, rounded down: {100, 200, 150} gives 100 and
// (200 - 100) * 255 / (255 - 100) = 164. The hue starts from the largest channel, 120 for green,
// and shifts by the other two: 120 + 60 * (150 - 100) / 100 = 150.
TEST(ColourModel, RgbToHlsFollowsTheLargestAndSmallestChannels) {
  struct Case {
    Rgb rgb;
    // Matters for greys alone: the coloured cases pass 0 here and still get hues of their own.
    int32_t previousHue;
    Hls hls;
  };
  // Pure red is expected as 360, not 0, and a red with more blue than green counts back from
  // there: {200, 50, 100} gives 360 - 60 * (100 - 50) / 150 = 340. White leaves no room above its
  // smallest channel, so 255 - 255 must not end up as a divisor.
  const Case cases[] = {
      {{255, 128, 0}, 0, {30, 0, 255}},
      {{255, 0, 0}, 0, {360, 0, 255}},
      {{0, 255, 0}, 0, {120, 0, 255}},
      {{0, 0, 255}, 0, {240, 0, 255}},
      {{255, 0, 128}, 0, {330, 0, 255}},
      {{100, 200, 150}, 0, {150, 100, 164}},
      {{20, 60, 220}, 0, {228, 20, 217}},
      {{200, 50, 100}, 0, {340, 50, 186}},
      // Greys have no hue of their own: they keep the one shown before.
      {{128, 128, 128}, 200, {200, 128, 0}},
      {{0, 0, 0}, 45, {45, 0, 0}},
      {{255, 255, 255}, 300, {300, 255, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RGBToHLS(c.rgb, c.previousHue), c.hls) << c.rgb.red << "," << c.rgb.green << "," << c.rgb.blue;
  }
}

// Pure red has two channels at 0 and pure yellow two at 255, hence lower bounds instead of exact
// counts. The range runs a full turn past both ends of 0 to 360, so wrapping is tried in both
// directions.
TEST(ColourModel, EveryHueIsFullySaturated) {
  for (int32_t hue = -360; hue <= 720; ++hue) {
    const Rgb c = HueToRGB(hue);
    const int32_t channels[3] = {c.red, c.green, c.blue};
    int32_t full = 0, none = 0;
    for (int32_t v : channels) {
      full += v == 255;
      none += v == 0;
      EXPECT_GE(v, 0);
      EXPECT_LE(v, 255);
    }
    EXPECT_GE(full, 1) << hue;
    EXPECT_GE(none, 1) << hue;
    // In C++ the result of % takes the sign of the dividend, so 360 is added before the second %:
    // -30 becomes 330, while 390 is first cut to 30 and ends as 30.
    EXPECT_EQ(c, HueToRGB(((hue % 360) + 360) % 360)) << hue;
  }
  // Channels round down: 255 * 30 / 60 is 127.5 and gives 127, although a green of 128 also reads
  // as hue 30. Such losses are why a round trip can drift.
  EXPECT_EQ(HueToRGB(30), (Rgb{255, 127, 0}));
  EXPECT_EQ(HueToRGB(360), (Rgb{255, 0, 0}));
}

// With saturation 0 the hue must drop out entirely; that is what lets a grey carry a remembered
// hue without being tinted by it.
TEST(ColourModel, NoSaturationIsTheGreyOfTheLuma) {
  for (int32_t hue = 0; hue <= 360; ++hue) {
    for (int32_t luma = 0; luma <= 255; ++luma) {
      ASSERT_EQ(HLSToRGB({hue, luma, 0}), (Rgb{luma, luma, luma})) << hue << " " << luma;
    }
  }
  EXPECT_EQ(HLSToRGB({30, 0, 255}), HueToRGB(30));
}

TEST(ColourModel, HlsRoundTripStaysCloseToTheStoredColour) {
  // Why the panels keep RGB as the stored value: converting there and back
  // moves a channel by a few units, never more than 6.
  for (int32_t r = 0; r <= 255; r += 5) {
    // Steps of 5 reach both 0 and 255, so each channel takes 52 values and 140608 colours are
    // tried, greys included.
    for (int32_t g = 0; g <= 255; g += 5) {
      for (int32_t b = 0; b <= 255; b += 5) {
        const Rgb back = HLSToRGB(RGBToHLS({r, g, b}));
        ASSERT_LE(std::abs(back.red - r), 6) << r << "," << g << "," << b;
        ASSERT_LE(std::abs(back.green - g), 6) << r << "," << g << "," << b;
        ASSERT_LE(std::abs(back.blue - b), 6) << r << "," << g << "," << b;
      }
    }
  }
}

// The steps build on one another: later expectations rely on the hue, opacity and texture left by
// earlier calls, so moving or removing a step changes what follows.
TEST(ColourModel, PanelColourKeepsRgbAsTheStoredValue) {
  PanelColour panel;
  panel.Show({255, 128, 0, 200, 100, 5});
  EXPECT_EQ(panel.hls, (Hls{30, 0, 255}));
  // An HLS value set stays as set; the colour is the RGB it gives.
  panel.SetHlsValue(0, 121);
  // Index 0 is the hue, 1 the luma and 2 the saturation. Only the hue was replaced; the other two
  // are still those Show derived.
  EXPECT_EQ(panel.hls, (Hls{121, 0, 255}));
  EXPECT_EQ(RgbOf(panel.colour), HLSToRGB({121, 0, 255}));
  EXPECT_EQ(panel.colour.opacity, 200);
  EXPECT_EQ(panel.colour.texture, 5);
  // A grey keeps the hue shown before it, whichever way it comes.
  panel.SetHlsValue(2, 0);
  panel.SetHlsValue(1, 90);
  // Saturation 0 and then luma 90 make all three channels 90. Hue 121 survives in hls alone, since
  // equal channels cannot express it.
  EXPECT_EQ(panel.colour, (ColourRecord{90, 90, 90, 200, 100, 5}));
  EXPECT_EQ(panel.hls, (Hls{121, 90, 0}));
  panel.SetRgbChannel(2, 91);
  panel.SetRgbChannel(2, 90);
  // The passing colour {90, 90, 91} has blue as its largest channel and therefore hue 240. Setting
  // 90 again makes a grey, which keeps that 240 and not the earlier 121.
  EXPECT_EQ(panel.hls, (Hls{240, 90, 0}));
  panel.Show({40, 40, 40, 255, 255, 0});
  EXPECT_EQ(panel.hls.hue, 240);
  // Showing a colour never rewrites it.
  const ColourRecord drifting{201, 99, 13, 255, 255, 2};
  panel.Show(drifting);
  EXPECT_EQ(panel.colour, drifting);
  // The hue bar and the picker area take the texture away.
  panel.SetHue(200);
  EXPECT_EQ(panel.colour.texture, 0);
  EXPECT_EQ(panel.hls.hue, 200);
  // SetHue has already cleared the texture, so one is put back by hand; otherwise Pick would have
  // nothing to clear and the check would prove nothing.
  panel.colour.texture = 9;
  panel.Pick({10, 20, 30});
  EXPECT_EQ(panel.colour, (ColourRecord{10, 20, 30, 255, 255, 0}));
  EXPECT_EQ(panel.hls, RGBToHLS({10, 20, 30}));
}

TEST(ColourModel, LegalColoursAndTheIndicator) {
  struct Case {
    Rgb rgb;
    bool legal;
  };
  // Greys pass from black to white. {180, 40, 40} passes where {255, 0, 0} fails, so the strength
  // of a colour counts and not just which channel leads.
  const Case cases[] = {
      {{0, 0, 0}, true},    {{255, 255, 255}, true}, {{128, 128, 128}, true}, {{255, 0, 0}, false},
      {{0, 0, 255}, false}, {{255, 255, 0}, false},  {{180, 40, 40}, true},   {{0, 255, 0}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsLegalColour(c.rgb), c.legal) << c.rgb.red << "," << c.rgb.green << "," << c.rgb.blue;
  }
  const LegalIndicator legal = LegalIndicatorFor({0, 0, 0});
  EXPECT_STREQ(legal.text, "Legal Color");
  EXPECT_EQ(legal.background, (Rgb{0, 255, 0}));
  EXPECT_EQ(legal.foreground, (Rgb{0, 0, 0}));
  const LegalIndicator illegal = LegalIndicatorFor({255, 0, 0});
  EXPECT_STREQ(illegal.text, "Illegal Color");
  EXPECT_EQ(illegal.background, (Rgb{255, 0, 0}));
  EXPECT_EQ(illegal.foreground, (Rgb{255, 255, 255}));
}

TEST(ColourModel, GradientEndsExactlyOnItsLastColour) {
  uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // The low bits of a generator of this kind repeat in short cycles, so the byte is taken from
    // bits 16 to 23. The fixed seed gives the same colours on every run.
    return static_cast<uint8_t>(seed >> 16);
  };
  for (int32_t i = 0; i < 2000; ++i) {
    // Initialisers in braces are evaluated left to right, so the order of the next() calls, and
    // with it the colours, is fixed by the language.
    const ColourRecord first{next(), next(), next(), 200, 100, 3};
    const ColourRecord last{next(), next(), next(), 10, 20, 0};
    // At least 2 rows, because the first and the last colour each need a row of their own.
    const int32_t n = 2 + next() % 300;
    const std::vector<ColourRecord> rows = GradientColours(first, last, n);
    ASSERT_EQ(rows.size(), static_cast<size_t>(n));
    EXPECT_EQ(rows.front(), first);
    // Compared without opacity and texture, which differ on purpose between first and last.
    EXPECT_EQ(RgbOf(rows.back()), RgbOf(last)) << "n=" << n;
    // Only red, green and blue run; the rest stays first's.
    EXPECT_EQ(rows.back().opacity, first.opacity);
    // Red may pause but never turn back. Where both ends have the same red, steps of at least 0
    // between equal ends force it to stay constant.
    for (size_t k = 1; k < rows.size(); ++k) {
      const int32_t step = rows[k].red - rows[k - 1].red;
      ASSERT_TRUE(last.red >= first.red ? step >= 0 : step <= 0) << "n=" << n << " k=" << k;
    }
  }
  const ColourRecord a{10, 20, 30, 255, 255, 0};
  const ColourRecord b{200, 0, 90, 255, 255, 0};
  // A single row shows the first colour, not the last; there is no distance to divide by, as n - 1
  // is 0.
  EXPECT_EQ(GradientColours(a, b, 1), std::vector<ColourRecord>{a});
  EXPECT_TRUE(GradientColours(a, b, 0).empty());
  // The middle of three rows lies halfway: (10 + 200) / 2 = 105, (20 + 0) / 2 = 10 and (30 + 90) /
  // 2 = 60.
  EXPECT_EQ(GradientColours(a, b, 3)[1], (ColourRecord{105, 10, 60, 255, 255, 0}));
}

TEST(ColourModel, HueBarAndPickerArea) {
  EXPECT_EQ(HueAtLine(0, 0), 0);
  EXPECT_EQ(HueAtLine(0, 1), 0);
  EXPECT_EQ(HueAtLine(0, 2), 0);
  EXPECT_EQ(HueAtLine(1, 2), 360);
  EXPECT_EQ(HueAtLine(0, 100), 0);
  EXPECT_EQ(HueAtLine(99, 100), 360);
  EXPECT_EQ(HueAtLine(33, 100), 120);
  EXPECT_EQ(HueAtLine(500, 100), 360);
  const int32_t w = 128, h = 96, hue = 200;
  EXPECT_EQ(PickerPixel(0, 0, w, h, hue), (Rgb{255, 255, 255}));
  EXPECT_EQ(PickerPixel(w - 1, 0, w, h, hue), HueToRGB(hue));
  EXPECT_EQ(PickerPixel(0, h - 1, w, h, hue), (Rgb{0, 0, 0}));
  EXPECT_EQ(PickerPixel(w - 1, h - 1, w, h, hue), (Rgb{0, 0, 0}));
  // The left column is grey; the top row runs white to the hue at full luma.
  const Rgb left = PickerPixel(0, 40, w, h, hue);
  EXPECT_EQ(left.red, left.green);
  EXPECT_EQ(left.green, left.blue);
  // Hue 200 is green 170 and blue 255 without any rounding, so it comes back exactly.
  EXPECT_EQ(RGBToHLS(PickerPixel(w - 1, 0, w, h, hue)).hue, 200);
}

TEST(ColourModel, PaletteEntryOfAColour) {
  std::array<ColourRecord, 4> palette{
      {{1, 2, 3, 255, 255, 0}, {9, 9, 9, 255, 255, 0}, {1, 2, 3, 255, 255, 7}, {9, 9, 9, 255, 0, 0}}};
  EXPECT_EQ(MatchingPaletteEntry(palette.data(), 4, {9, 9, 9, 255, 255, 0}), 1);
  EXPECT_EQ(MatchingPaletteEntry(palette.data(), 4, {9, 9, 9, 255, 0, 0}), 3);
  // Texture 7 alone decides here: entry 2 is found although its channels, opacity and fifth value
  // all differ. Without a texture the whole record has to agree, which is how entries 1 and 3 are
  // told apart.
  EXPECT_EQ(MatchingPaletteEntry(palette.data(), 4, {0, 0, 0, 0, 0, 7}), 2);
  EXPECT_EQ(MatchingPaletteEntry(palette.data(), 4, {9, 9, 8, 255, 255, 0}), -1);
  // Both values are stored as their distance from 255: 55 becomes opacity 200, and 100 becomes 155
  // in the fifth field.
  EXPECT_EQ(WithVideo(WithTrans({}, 55), 100), (ColourRecord{0, 0, 0, 200, 155, 0}));
  EXPECT_EQ(TransOf({0, 0, 0, 200, 155, 0}), 55);
  EXPECT_EQ(VideoOf({0, 0, 0, 200, 155, 0}), 100);
}

// Index 0 of each array is the top end and index 1 the bottom.
TEST(ColourModel, OneEditChangesTheTickedEndsOfItsComponent) {
  const ColourRecord top{10, 10, 10, 255, 255, 4};
  const ColourRecord bottom{20, 20, 20, 255, 255, 5};
  const ColourRecord edited{200, 100, 50, 255, 255, 0};
  struct Case {
    int32_t component;
    bool top, bottom;
    std::array<ColourRecord, 2> records;
    std::array<bool, 2> mark;
    // Two bits per component, but not in numerical order: components 0, 2 and 4 take the low three
    // pairs and 1, 3 and 5 the high three. Both bits are set even when one end is ticked, because
    // the other end may change too by losing its texture.
    uint16_t mask;
  };
  const ColourRecord topPlain{10, 10, 10, 255, 255, 0};
  const ColourRecord bottomPlain{20, 20, 20, 255, 255, 0};
  const Case cases[] = {
      // Only the bottom: both textures go, only the bottom takes the colour.
      {0, false, true, {topPlain, edited}, {false, true}, 0x003},
      {0, true, false, {edited, bottomPlain}, {true, false}, 0x003},
      {0, true, true, {edited, edited}, {true, true}, 0x003},
      {2, true, true, {edited, edited}, {true, true}, 0x00C},
      {1, false, true, {topPlain, edited}, {false, true}, 0x0C0},
      {3, true, false, {edited, bottomPlain}, {true, false}, 0x300},
      {4, true, true, {edited, edited}, {true, true}, 0x030},
      {5, false, true, {topPlain, edited}, {false, true}, 0xC00},
  };
  for (const Case& c : cases) {
    const ColourEdit e = PlanColourEdit(c.component, edited, top, bottom, c.top, c.bottom);
    EXPECT_TRUE(e.effective);
    EXPECT_EQ(e.records[0], c.records[0]) << c.component << c.top << c.bottom;
    EXPECT_EQ(e.records[1], c.records[1]) << c.component << c.top << c.bottom;
    EXPECT_EQ(e.mark, c.mark) << c.component << c.top << c.bottom;
    EXPECT_EQ(e.colourMask, c.mask) << c.component << c.top << c.bottom;
    // The end that was not ticked is written as well, since its texture was removed.
    EXPECT_EQ(e.write, (std::array<bool, 2>{true, true}));
  }
  // Re-applying a colour already held writes nothing; a component outside
  // the six changes nothing at all.
  const ColourEdit same = PlanColourEdit(0, top, top, top, true, true);
  // Writing depends on the planned record differing from the one held. Here the edited colour
  // brings texture 4 with it, so the records stay equal.
  EXPECT_EQ(same.write, (std::array<bool, 2>{false, false}));
  for (int32_t component : {6, -1, 100}) {
    const ColourEdit none = PlanColourEdit(component, edited, top, bottom, true, false);
    EXPECT_FALSE(none.effective);
    EXPECT_EQ(none.colourMask, 0);
    EXPECT_EQ(none.mark, (std::array<bool, 2>{false, false}));
    EXPECT_EQ(none.write, (std::array<bool, 2>{false, false}));
  }
}

// With no tick left, a single end gives way to the other, and Both falls back to the top. With
// both ticked and unequal colours the question decides: Yes makes them the same, while No moves a
// single end to the other one and leaves Both as it was.
TEST(ColourModel, EditStateMovesByTheTicksShown) {
  using S = EditState;
  struct Case {
    S old;
    bool top, bottom, equal;
    int answer;  // -1 not asked, 0 No, 1 Yes
    S state;
    bool makeSame;
  };
  const Case cases[] = {
      {S::TopOnly, false, false, false, -1, S::BottomOnly, false},
      {S::TopOnly, true, false, false, -1, S::TopOnly, false},
      {S::TopOnly, false, true, false, -1, S::BottomOnly, false},
      {S::TopOnly, true, true, true, -1, S::Both, false},
      {S::TopOnly, true, true, false, 1, S::Both, true},
      {S::TopOnly, true, true, false, 0, S::BottomOnly, false},
      {S::BottomOnly, false, false, false, -1, S::TopOnly, false},
      {S::BottomOnly, true, false, false, -1, S::TopOnly, false},
      {S::BottomOnly, false, true, false, -1, S::BottomOnly, false},
      {S::BottomOnly, true, true, false, 0, S::TopOnly, false},
      {S::BottomOnly, true, true, false, 1, S::Both, true},
      {S::Both, false, false, true, -1, S::TopOnly, false},
      {S::Both, true, false, true, -1, S::TopOnly, false},
      {S::Both, false, true, true, -1, S::BottomOnly, false},
      {S::Both, true, true, false, 0, S::Both, false},
  };
  for (const Case& c : cases) {
    int asked = 0;
    // Counts its calls, so that a question asked needlessly, or twice, fails the case even if the
    // resulting state is right.
    const EditStateChange change = ChangeEditState(c.old, c.top, c.bottom, c.equal, [&] {
      ++asked;
      return c.answer == 1;
    });
    const auto where = ::testing::Message() << static_cast<int>(c.old) << c.top << c.bottom << c.equal;
    EXPECT_EQ(change.state, c.state) << where;
    EXPECT_EQ(change.makeSame, c.makeSame) << where;
    EXPECT_EQ(asked, c.answer < 0 ? 0 : 1) << where;
  }
  EXPECT_EQ(InitialEditState(kOpaqueWhite, kOpaqueWhite), S::Both);
  EXPECT_EQ(InitialEditState(kOpaqueWhite, kOpaqueBlack), S::TopOnly);
}

}  // namespace
}  // namespace quillion
