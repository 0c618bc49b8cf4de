// Loading and removing the page's background picture.
//
// A load reads the picture file into the scratch picture, a buffer of the
// background's own size made at start-up, and only a read that succeeded
// trades it for the picture on the page: a missing, damaged or undecodable
// file is reported and the page keeps the picture and the name it showed.
// A successful load names the picture in status entry 48 and its placement
// in entry 49, so that whichever host drives the engine saves and exports
// the right name. Loading and removing mark every scanline of the raster to
// be composed again; the idle steps repaint them.
//
// The page model asks for loads and removals too (page reads, new pages,
// undo), through page_link; the picture readers lie above it, so the two
// links are defined here.
#include <cstdint>
#include <string>

#include "core/callback.h"
#include "core/state.h"
#include "core/status.h"
#include "images/picture_commands.h"
#include "images/picture_reader.h"
#include "page/page_links.h"
#include "page/undo_buffer.h"
#include "render/background_picture.h"

namespace quillion {
namespace {

constexpr const char* kCannotScaleMessage = "Can't scale background image\n";
constexpr const char* kCannotReadMessage = "Can not read background image\n";
// The part of the path a message shows.
constexpr size_t kMessagePathLength = 200;

// The background picture as the picture readers see it: a 32-bit frame of
// its own size, rows bottom-up.
class BackgroundTarget final : public PictureTarget {
 public:
  explicit BackgroundTarget(BackgroundPicture& picture) : picture_(picture) {}
  PictureFrame Frame(int32_t, int32_t) override {
    return PictureFrame{picture_.width(), picture_.height(), 32, picture_.height()};
  }
  uint8_t* Pixels() override { return reinterpret_cast<uint8_t*>(picture_.Rows()); }

 private:
  BackgroundPicture& picture_;
};

void RedrawRaster() { page_link::MarkScanlinesChanged(0, Shared().rasterHeight - 1); }

void ReportLoadFailure(const char* message, const std::string& path) {
  std::string text = message;
  text.append(path, 0, kMessagePathLength);
  CallBack(CB_FILE_ERROR, 0, text.data());
}

// Reads the picture at path (mode as ReadPicture takes it) and, when the
// read succeeded, shows it in place of the page's picture.
void LoadBackgroundPicture(const char* path, int32_t mode) {
  if (path == nullptr || path[0] == '\0') return;
  // The caller's text may be entry 48 itself, which a success rewrites.
  const std::string name = path;
  BackgroundState& backgrounds = Backgrounds();
  BackgroundPicture& scratch = backgrounds.scratch();
  if (!scratch.exists()) return;
  BackgroundTarget target(scratch);
  const PictureResult result = ReadPicture(name.c_str(), target, mode);
  RedrawRaster();
  if (result == PICTURE_UNSUPPORTED) {
    ReportLoadFailure(kCannotScaleMessage, name);
    return;
  }
  if (result != PICTURE_OK) {
    ReportLoadFailure(kCannotReadMessage, name);
    return;
  }
  const PictureOutcome& outcome = target.outcome;
  scratch.pictureWidth = outcome.pictureWidth;
  scratch.pictureHeight = outcome.pictureHeight;
  scratch.keyColour = outcome.keyColour;
  scratch.placement = outcome.placement;
  scratch.offsetX = scratch.offsetY = 0;
  scratch.shown = true;
  backgrounds.picture().shown = false;
  backgrounds.TakeScratch();
  SetStatusText(ST_BACKGROUND_FILE, name.c_str());
  SetStatus(ST_BACKGROUND_OPTION, backgrounds.picture().placement);
}

void RemoveBackgroundPicture() {
  RedrawRaster();
  SetStatusText(ST_BACKGROUND_FILE, "");
  Backgrounds().picture().shown = false;
}

// What undo needs to bring the background back as it is now.
void SaveBackgroundForUndo() {
  PageUndo().SaveBackground(StatusValue(ST_BACKGROUND_OPTION), StatusText(ST_BACKGROUND_FILE));
}

}  // namespace

// The command's value sits above the placement code's byte, so a picture
// the operator loads is always placed with code 0.
int32_t LoadBackgroundCommand(int32_t value, const char* path) {
  SaveBackgroundForUndo();
  LoadBackgroundPicture(path, static_cast<int32_t>(static_cast<uint32_t>(value) << 8));
  return 0;
}

int32_t RemoveBackgroundCommand() {
  SaveBackgroundForUndo();
  RemoveBackgroundPicture();
  return 0;
}

namespace page_link {

void LoadBackground(const char* name, int32_t placement) { LoadBackgroundPicture(name, placement); }
void RemoveBackground() { RemoveBackgroundPicture(); }

}  // namespace page_link
}  // namespace quillion
