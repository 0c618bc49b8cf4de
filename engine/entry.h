// The command entry point.
//
// The shell drives the engine through UI_Command only. Before every command
// the entry point removes the cursor overlay if ShellIdle drew it, so every
// command sees the page without it; the next idle pass draws it again.
// Dispatch is the same routing without that step and without masking the
// result; the engine and the shell's bridges use it for the second and third
// commands of one user action.
//
// This is the one engine header the hosts include: with it come the command
// codes, the callback contract, the status table and the start-up record.
// What the hosts show (the display picture, the cursor overlay, the
// selection ends) they read through the read-only accessors below, never
// through the engine's own state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/callback.h"
#include "core/commands.h"
#include "core/state.h"
#include "core/status.h"
#include "typeface/face_file.h"

namespace quillion {

struct CursorOverlay;

// The 16-bit result; callers that expect a signed result sign-extend it.
uint16_t UI_Command(FunctionCode code, int32_t value, void* data);
int32_t Dispatch(FunctionCode code, int32_t value, void* data);

inline int16_t SignedResult(uint16_t result) { return static_cast<int16_t>(result); }

// Set by ShellIdle once it has asked for the cursor overlay.
bool CursorShown();
void MarkCursorShown();
// Whether the cursor and selection overlay is on the picture now.
bool CursorOverlayDrawn();

// Read-only view of the engine state for the hosts' status bar and tests.
const EngineState& ReadEngineState();
bool EngineStarted();
// The record the host handed to SYS_START (empty before it); the tables it
// points to are the host's own.
const StartupParams& ReadStartupParams();

// The outline of the cursor and selection, in picture coordinates, as the
// last idle pass laid it out.
const CursorOverlay& ReadCursorOverlay();

// The display picture as the hosts show it. While there is no picture the
// size is the raster's and topRow is null.
struct DisplayPictureView {
  int32_t width = 0;
  int32_t height = 0;
  const uint32_t* topRow = nullptr;
  // Pixels from one row to the next one down: negative, the rows are stored
  // bottom-up.
  int32_t rowPixels = 0;
};
[[nodiscard]] DisplayPictureView ReadDisplayPicture();
// True once after the display picture changed, then false until the next
// change; firstLine..lastLine (from the top) hold every line that changed.
bool TakeDisplayChanges(int32_t& firstLine, int32_t& lastLine);

// The on-air picture: what the screen shows on air, black until a
// transition copies the composed page into it. Laid out as the display
// picture.
[[nodiscard]] DisplayPictureView ReadOnAirPicture();
bool TakeOnAirChanges(int32_t& firstLine, int32_t& lastLine);
// Takes the composed page on air with the transition of a page type
// number over duration ticks, from what the on-air picture shows now.
void StartOnAirTransition(int32_t number, int32_t duration);
// One on-air tick of 33 ms: the running transition's next step. The ticks
// since the transition started (0 when none runs) and its percent done.
struct OnAirTick {
  int32_t frame = 0;
  int32_t percent = 0;
  bool running = false;
};
OnAirTick TickOnAir();
[[nodiscard]] OnAirTick ReadOnAirTick();
// Where the sequence stands, for a host that runs it without a display and
// must tell when another poll would change nothing.
struct OnAirSequence {
  bool prepared = false;  // the next page is read and composed off screen
  bool settled = true;    // the page on air has finished coming in
  bool stopped = false;   // a whole cycle of unreadable pages stopped it
  uint32_t takes = 0;     // pages taken on air since the engine started
  int32_t dwellLeft = 0;  // ticks before the next page may be taken
  bool operator==(const OnAirSequence&) const = default;
};
[[nodiscard]] OnAirSequence ReadOnAirSequence();

// SYS_PICK_COLOR's data: the point asked about, then the engine's answer.
struct PickColourRecord {
  int32_t x = 0;
  int32_t y = 0;
  uint8_t colour[4] = {};  // red, green, blue, key
};
static_assert(sizeof(PickColourRecord) == 12);

// The engine's 64-entry colour palette, which the colour panels show.
[[nodiscard]] const ColourRecord* ReadColourPalette();
[[nodiscard]] int32_t ColourPaletteSize();
// The typeface slot preset style 1..60 uses (0 for any other number), so
// that the style gallery redraws only the samples a loaded typeface changes.
[[nodiscard]] int32_t ReadPresetTypeface(int32_t preset);

// Typeface slots as the typeface dialog numbers them: 1..TypefaceSlotCount().
[[nodiscard]] int32_t TypefaceSlotCount();
// The longest FACE file path a slot holds, in bytes.
[[nodiscard]] size_t LongestTypefacePath();
// The path the typeface dialog puts into a slot before the load command.
// False, with nothing written, for a slot that does not exist or a path too
// long for it.
[[nodiscard]] bool SetTypefaceSlotPath(int32_t slot, std::string_view path);
// Textures as the Colors tab numbers them: 1..TextureSlotCount(), the
// pictures of typeface numbers 11..14.
[[nodiscard]] int32_t TextureSlotCount();
// The path SET_LOAD_TEXTURE loads texture n from. False, with nothing
// written, for a texture that does not exist or a path too long for it.
[[nodiscard]] bool SetTextureSlotPath(int32_t n, std::string_view path);
// The name of the picture texture n holds (its file's base name), as the
// texture list shows it; empty for an empty slot or one that does not exist.
[[nodiscard]] std::string_view TextureSlotName(int32_t n);
// The name of the typeface a slot holds, as the typeface lists show it;
// empty for an empty slot or one that does not exist.
[[nodiscard]] std::string_view TypefaceSlotName(int32_t slot);
// The preview picture of the FACE file a slot holds, when the file has one
// that lies wholly inside it; nothing for an empty slot or a file without.
[[nodiscard]] std::optional<PreviewPicture> TypefaceSlotPreview(int32_t slot);
// The full name stored in the slot's FACE file; empty when it has none.
[[nodiscard]] std::string TypefaceSlotFullName(int32_t slot);

// Frees what the engine allocated and returns it to its never-started state,
// forgetting the installed callback. For hosts that run the engine more than
// once in one process, such as tests.
void ResetEngine();
// True while idle passes still have drawing to do.
bool EngineHasIdleWork();

}  // namespace quillion
