#include "host/display_picture.h"

#include "engine/entry.h"

namespace quillion {
namespace {

// The engine's display picture as the hosts see it.
class EnginePicture final : public DisplayPicture {
 public:
  int32_t Width() const override { return ReadDisplayPicture().width; }
  int32_t Height() const override { return ReadDisplayPicture().height; }
  const uint32_t* Pixels() const override { return ReadDisplayPicture().topRow; }
  int32_t RowPixels() const override { return ReadDisplayPicture().rowPixels; }
  bool TakeChanged(int32_t& firstLine, int32_t& lastLine) override { return TakeDisplayChanges(firstLine, lastLine); }
};

EnginePicture g_picture;

class OnAirPictureView final : public DisplayPicture {
 public:
  int32_t Width() const override { return ReadOnAirPicture().width; }
  int32_t Height() const override { return ReadOnAirPicture().height; }
  const uint32_t* Pixels() const override { return ReadOnAirPicture().topRow; }
  int32_t RowPixels() const override { return ReadOnAirPicture().rowPixels; }
  bool TakeChanged(int32_t& firstLine, int32_t& lastLine) override { return TakeOnAirChanges(firstLine, lastLine); }
};

OnAirPictureView g_onAir;

}  // namespace

DisplayPicture& EngineDisplayPicture() { return g_picture; }
DisplayPicture& EngineOnAirPicture() { return g_onAir; }

}  // namespace quillion
