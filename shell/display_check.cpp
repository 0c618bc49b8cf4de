/*
 * Compares the wanted image size and the screen's colour depth with what the display offers.
 * CheckDisplay only computes a result; ConfirmDisplay puts its findings to the user, and
 * TakeCheckedRaster writes the reduced size into the start settings.
 */
#include "shell/display_check.h"

#include <QScreen>
#include <algorithm>

#include "core/state.h"
#include "platform/ini_file.h"
#include "shell/prompter.h"

namespace quillion {
namespace {

constexpr int32_t kDefaultWidth = 640;
constexpr int32_t kDefaultHeight = 480;

bool ShowsTrueColour(int32_t depth) { return depth == 16 || depth == 24 || depth == 32; }

}  // namespace

DisplayCheck CheckDisplay(const ScreenMeasure& screen, int32_t preferredWidth, int32_t preferredHeight) {
  DisplayCheck check;
  check.fewColours = !ShowsTrueColour(screen.depth);
  // One side beyond the screen is enough. The raster limits play no part in this flag, though they
  // do cap the size below.
  check.tooLarge = preferredWidth > screen.width || preferredHeight > screen.height;
  // Each side is cut separately, so the proportions may change: 1024 x 768 wanted on an 800 x 768
  // screen gives 800 x 768, if the raster limits allow it.
  check.width = std::min({preferredWidth, screen.width, kMaxRasterWidth});
  check.height = std::min({preferredHeight, screen.height, kMaxRasterHeight});
  return check;
}

DisplayCheck CheckDisplay(const ScreenMeasure& screen, const IniFile& settings) {
  return CheckDisplay(screen, settings.GetInt("RESOLUTION", "HORIZONTAL", kDefaultWidth),
                      settings.GetInt("RESOLUTION", "VERTICAL", kDefaultHeight));
}

ScreenMeasure MeasureScreen(const QScreen* screen) {
  if (screen == nullptr) return {};
  const QSize size = screen->size();
  return ScreenMeasure{size.width(), size.height(), screen->depth()};
}

bool ConfirmDisplay(const DisplayCheck& check) {
  // The question comes first, and any answer but Yes ends the check without the size warning. A
  // size that is too large only warns and still returns true.
  if (check.fewColours &&
      Prompts().Ask(MessageIcon::Error, "VGA Set up Error",
                    "The VGA Display should be\nset up for either 16 or 24\nbits per pixel\n(at least 32768 "
                    "Colors).\n\nIf you continue, the\nresults will be unacceptable.\n\nDo you Want to Continue?",
                    Buttons::YesNoDefaultNo) != Answer::Yes) {
    return false;
  }
  if (check.tooLarge) {
    Prompts().Warn("VGA set up Problem",
                   "The Specified image size is larger\nthan the VGA screen dimensions.\nYou should either increase "
                   "the\nVGA screen size, or set the\nUser Preferences to a smaller\nimage size.\n\nThe Image size "
                   "will be adjusted to\nmatch the screen Dimensions");
  }
  return true;
}

void TakeCheckedRaster(IniFile& startSettings, const DisplayCheck& check) {
  // A size that fits the screen leaves the settings untouched.
  if (!check.tooLarge) return;
  startSettings.SetInt("RESOLUTION", "HORIZONTAL", check.width);
  startSettings.SetInt("RESOLUTION", "VERTICAL", check.height);
}

}  // namespace quillion
