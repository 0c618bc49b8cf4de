#include "host/display_picture.h"

#include "engine/entry.h"

namespace quillion {
namespace {

// The raster's size from the engine state and no pixels: page composition
// has not joined the engine yet.
class RasterOnlyPicture final : public DisplayPicture {
 public:
  int32_t Width() const override { return ReadEngineState().rasterWidth; }
  int32_t Height() const override { return ReadEngineState().rasterHeight; }
  const uint32_t* Pixels() const override { return nullptr; }
  int32_t RowPixels() const override { return 0; }
  bool TakeChanged() override { return false; }
};

RasterOnlyPicture g_rasterOnly;

}  // namespace

DisplayPicture& EngineDisplayPicture() { return g_rasterOnly; }

}  // namespace quillion
