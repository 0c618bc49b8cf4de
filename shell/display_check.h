// The display check made once at start-up, before the engine sets up its
// picture.
//
// Pages are composed in true colour, so the screen must show at least 16
// bits a pixel; on a screen with fewer the operator is asked whether to go
// on at all. The picture is the RESOLUTION preference, but it is shown at
// its own size on air: when either side is larger than the screen, the
// operator is warned once and that side is reduced to the screen's. The
// engine never holds more than 1024 x 768.
//
// The reduced size is the one the engine starts with; the preference in the
// settings file stays as the operator set it, so that a larger screen at a
// later start gets the picture asked for.
#pragma once

#include <cstdint>

class QScreen;

namespace quillion {

class IniFile;

// What the check needs to know of the screen: its size in pixels and the
// bits of a pixel.
struct ScreenMeasure {
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 0;
};

struct DisplayCheck {
  bool fewColours = false;  // the operator is asked whether to go on
  bool tooLarge = false;    // the operator is warned: the picture was reduced
  int32_t width = 0;        // the picture the engine is to set up
  int32_t height = 0;
};

[[nodiscard]] DisplayCheck CheckDisplay(const ScreenMeasure& screen, int32_t preferredWidth, int32_t preferredHeight);
// The check for the preference in the settings (640 x 480 when not set).
[[nodiscard]] DisplayCheck CheckDisplay(const ScreenMeasure& screen, const IniFile& settings);
// A screen of nothing measures as 0 x 0 and no depth.
[[nodiscard]] ScreenMeasure MeasureScreen(const QScreen* screen);

// Asks and warns as the check found; false when the operator chose not to
// go on with too few colours.
[[nodiscard]] bool ConfirmDisplay(const DisplayCheck& check);

// The settings the engine starts with: the program's own, with the picture
// size of the check when it was reduced.
void TakeCheckedRaster(IniFile& startSettings, const DisplayCheck& check);

}  // namespace quillion
