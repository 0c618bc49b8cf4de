#include "host/display_picture.h"

#include "engine/engine.h"

namespace quillion {
namespace {

// The engine's DisplayBitmap as the hosts see it.
class EnginePicture final : public DisplayPicture {
 public:
  int32_t Width() const override { return Display().exists() ? Display().width() : g_engine.state.rasterWidth; }
  int32_t Height() const override { return Display().exists() ? Display().height() : g_engine.state.rasterHeight; }
  const uint32_t* Pixels() const override { return Display().TopRow(); }
  int32_t RowPixels() const override { return -Display().width(); }
  bool TakeChanged(int32_t& firstLine, int32_t& lastLine) override {
    return g_engine.compose.display.TakeChanged(firstLine, lastLine);
  }

 private:
  static const DisplayBitmap& Display() { return g_engine.compose.display; }
};

EnginePicture g_picture;

}  // namespace

DisplayPicture& EngineDisplayPicture() { return g_picture; }

}  // namespace quillion
