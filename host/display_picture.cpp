/*
 * Presents the engine's display and on-air pictures as two DisplayPicture objects of one adapter
 * class, which keeps no size, row step or address of its own but asks the entry point afresh on
 * each call.
 */
#include "host/display_picture.h"

#include "engine/entry.h"

namespace quillion {
namespace {

// One of the engine's pictures as the hosts see it, through the entry
// point's read-only accessors.
class EnginePicture final : public DisplayPicture {
 public:
  using Reader = DisplayPictureView (*)();
  using ChangeTaker = bool (*)(int32_t&, int32_t&);
  // The two functions are only stored here, so building the globals below calls nothing in the
  // engine.
  constexpr EnginePicture(Reader read, ChangeTaker takeChanges) : read_(read), takeChanges_(takeChanges) {}

  int32_t Width() const override { return read_().width; }
  int32_t Height() const override { return read_().height; }
  const uint32_t* Pixels() const override { return read_().topRow; }
  int32_t RowPixels() const override { return read_().rowPixels; }
  bool TakeChanged(int32_t& firstLine, int32_t& lastLine) override { return takeChanges_(firstLine, lastLine); }

 private:
  Reader read_;
  ChangeTaker takeChanges_;
};

EnginePicture g_picture(ReadDisplayPicture, TakeDisplayChanges);
EnginePicture g_onAir(ReadOnAirPicture, TakeOnAirChanges);

}  // namespace

DisplayPicture& EngineDisplayPicture() { return g_picture; }
DisplayPicture& EngineOnAirPicture() { return g_onAir; }

}  // namespace quillion
