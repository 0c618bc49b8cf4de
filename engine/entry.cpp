/*
 * Routes each command code to the handler of its group and gives the hosts a narrow view of the
 * engine's state. A host command enters through UI_Command, which takes off the cursor overlay,
 * and goes on to Dispatch, which checks group and start-up before calling through the table. The
 * remaining functions bypass the table and work on g_engine directly: most only read, while a few
 * take change marks, set slot paths or drive the on-air transition.
 */
#include "engine/entry.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <utility>

#include "compose/compose.h"
#include "engine/engine.h"
#include "engine/groups.h"
#include "images/export_commands.h"
#include "onair/on_air_state.h"
#include "page/cursor_overlay.h"
#include "typeface/glyph_lookup.h"

namespace quillion {
namespace {

using GroupHandler = int32_t (*)(int32_t code, int32_t value, void* data);

// Group 3, with the two codes that write the page as a picture: the picture
// writers lie above the page files.
int32_t PageOrExportCommand(int32_t code, int32_t value, void* data) {
  const char* path = static_cast<const char*>(data);
  if (code == PAGE_EXPORT) return ExportPage(path);
  if (code == PAGE_EXPORT_WRITE) return WriteThumbnail(path);
  return PageCommand(code, value, data);
}

// Indexed by group number, so the order must match what CommandGroup returns. An entry left out
// would still compile and leave a null handler at the end.
constexpr std::array<GroupHandler, kGroupCount> kGroupHandlers{
    SystemCommand,        // 0 system
    KeyCommand,           // 1 keyboard and cursor
    EditCommand,          // 2 text editing
    PageOrExportCommand,  // 3 page properties, page files and exports
    AttributeCommand,     // 4 attributes and preset styles
    PositionCommand,      // 5 positioning and justification
    TextEffectCommand,    // 6 text effects (reserved)
    UndoClipCommand,      // 7 undo and clipboard
    OnAirCommand,         // 8 on-air display
    PictureCommand,       // 9 logos and background pictures
    SettingsCommand,      // 10 project, settings, typeface files, margins
};

}  // namespace

// Fills group 6 in the table, so its codes answer 0 instead of meeting a gap.
int32_t TextEffectCommand(int32_t, int32_t, void*) { return 0; }

int32_t Dispatch(FunctionCode code, int32_t value, void* data) {
  const int32_t group = CommandGroup(code);
  // Checked before the table is indexed. An unknown group gets the same 0 as a command sent before
  // start-up.
  if (group < 0 || group >= kGroupCount) return 0;
  // Until SYS_START has succeeded (and after SYS_SHUTDOWN) nothing but the
  // start-up command means anything; the engine's memories do not exist.
  if (!g_engine.state.engineStarted && code != SYS_START) return 0;
  return kGroupHandlers[static_cast<size_t>(group)](code, value, data);
}

uint16_t UI_Command(FunctionCode code, int32_t value, void* data) {
  if (g_engine.cursorShown) {
    // The flag goes down before the hide command, which runs through Dispatch and so does not come
    // back to this test.
    g_engine.cursorShown = false;
    Dispatch(SYS_HIDE_CURSOR, 0, nullptr);
  }
  // Only the low 16 bits survive: a result of -1 leaves as 65535, and SignedResult turns it back
  // into -1.
  return static_cast<uint16_t>(Dispatch(code, value, data) & 0xFFFF);
}

bool CursorShown() { return g_engine.cursorShown; }
void MarkCursorShown() { g_engine.cursorShown = true; }
bool CursorOverlayDrawn() { return g_engine.keys.overlayDrawn; }

const EngineState& ReadEngineState() { return g_engine.state; }
bool EngineStarted() { return g_engine.state.engineStarted; }
const StartupParams& ReadStartupParams() { return g_engine.params; }

const CursorOverlay& ReadCursorOverlay() { return g_engine.keys.overlay; }

const ColourRecord* ReadColourPalette() { return g_engine.attributes.palette.data(); }
int32_t ColourPaletteSize() { return kPaletteSize; }
int32_t ReadPresetTypeface(int32_t preset) {
  // Presets are indexed by their own number, so slot 0 exists in the array but is not a style.
  if (preset < 1 || preset >= kPresetSlots) return 0;
  return g_engine.attributes.presets[static_cast<size_t>(preset)].typeface;
}

DisplayPictureView ReadDisplayPicture() {
  const DisplayBitmap& display = g_engine.compose.display;
  DisplayPictureView view;
  view.width = display.exists() ? display.width() : g_engine.state.rasterWidth;
  view.height = display.exists() ? display.height() : g_engine.state.rasterHeight;
  view.topRow = display.TopRow();
  // For a picture 640 pixels wide this is -640: line n from the top starts at topRow + n *
  // rowPixels, towards lower addresses.
  view.rowPixels = -display.width();
  return view;
}

bool TakeDisplayChanges(int32_t& firstLine, int32_t& lastLine) {
  return g_engine.compose.display.TakeChanged(firstLine, lastLine);
}

DisplayPictureView ReadOnAirPicture() {
  const OnAirPicture& air = g_engine.compose.display.onAir();
  DisplayPictureView view;
  // A null top row stands for no on-air picture yet; the size then falls back to the raster's, and
  // callers must test topRow before reading pixels.
  view.width = air.TopRow() != nullptr ? air.width() : g_engine.state.rasterWidth;
  view.height = air.TopRow() != nullptr ? air.height() : g_engine.state.rasterHeight;
  view.topRow = air.TopRow();
  view.rowPixels = -air.width();
  return view;
}

bool TakeOnAirChanges(int32_t& firstLine, int32_t& lastLine) {
  return g_engine.compose.display.onAir().TakeChanged(firstLine, lastLine);
}

void StartOnAirTransition(int32_t number, int32_t duration) {
  if (!g_engine.state.engineStarted) return;
  g_engine.compose.display.StartTransition(number, duration, nullptr);
  // Any nonzero value counts as running, which is how ReadOnAirTick reads it.
  g_engine.air.transitionRunning = -1;
  g_engine.air.transitionFrame = 0;
}

// One tick of the shell's timer through the on-air engine tick.
OnAirTick TickOnAir() {
  // Before start-up the timer step is skipped and the caller just gets the current values.
  if (g_engine.state.engineStarted) AirTimerTick();
  return ReadOnAirTick();
}

OnAirTick ReadOnAirTick() {
  const OnAirControl& air = g_engine.air;
  return OnAirTick{air.transitionFrame, g_engine.compose.display.TransitionPercent(), air.transitionRunning != 0};
}

OnAirSequence ReadOnAirSequence() {
  const OnAirControl& air = g_engine.air;
  return OnAirSequence{air.onAirState == kAirPrepared, air.settled != 0, air.stopped, air.takes, air.dwellCounter};
}

int32_t TypefaceSlotCount() { return kTypefaceSlotCount; }
// One byte of the path array is kept for the terminator.
size_t LongestTypefacePath() { return sizeof TypefaceSlot::path - 1; }

namespace {
TypefaceSlot* DialogSlot(int32_t slot) {
  if (slot < 1 || slot > kTypefaceSlotCount) return nullptr;
  // Dialog numbers start at 1, so slot 1 is slots[0].
  return &g_engine.typefaceMemory.slots[static_cast<size_t>(slot - 1)];
}
TypefaceSlot* TextureSlot(int32_t n) {
  if (n < 1 || n > TextureSlotCount()) return nullptr;
  // Texture 1 lands on slots[kFirstPictureSlot] and the last one, kSlotCount - kFirstPictureSlot,
  // on slots[kSlotCount - 1].
  return &g_engine.typefaceMemory.slots[static_cast<size_t>(kFirstPictureSlot - 1 + n)];
}
// Takes the lookup's result as it is, so a null slot is refused here for both callers. Only the
// path changes; whatever the slot has loaded stays until a load command runs.
bool SetSlotPath(TypefaceSlot* s, std::string_view path) {
  if (s == nullptr || path.size() > LongestTypefacePath()) return false;
  std::copy(path.begin(), path.end(), s->path);
  s->path[path.size()] = '\0';
  return true;
}
}  // namespace

bool SetTypefaceSlotPath(int32_t slot, std::string_view path) { return SetSlotPath(DialogSlot(slot), path); }

int32_t TextureSlotCount() { return kSlotCount - kFirstPictureSlot; }

bool SetTextureSlotPath(int32_t n, std::string_view path) { return SetSlotPath(TextureSlot(n), path); }

std::string_view TextureSlotName(int32_t n) {
  const TypefaceSlot* s = TextureSlot(n);
  // A path can be set before its picture is loaded, so the data pointer decides whether there is a
  // name to show.
  if (s == nullptr || s->data == nullptr) return {};
  // A texture file holds a picture, not a name: the texture is called after
  // its file, as a logo is.
  const std::string_view name = PathBaseName(std::string_view(s->path, strnlen(s->path, sizeof s->path)));
  return name.substr(0, kSlotNameSize - 1);
}

std::string_view TypefaceSlotName(int32_t slot) {
  const TypefaceSlot* s = DialogSlot(slot);
  if (s == nullptr) return {};
  // The view points into the slot itself, so copy it if it must outlive the next load. The bounded
  // scan copes with a name that fills its array without a terminator.
  return std::string_view(s->name, strnlen(s->name, sizeof s->name));
}

std::optional<PreviewPicture> TypefaceSlotPreview(int32_t slot) {
  const TypefaceSlot* s = DialogSlot(slot);
  // A missing slot becomes an empty span, which the size test below rejects together with files
  // too short for a header.
  const std::span<const uint8_t> face = s != nullptr ? SlotBytes(*s) : std::span<const uint8_t>{};
  FaceHeader header;
  if (face.size() < sizeof header) return std::nullopt;
  std::memcpy(&header, face.data(), sizeof header);
  if (header.previewOffset.get() <= 0) return std::nullopt;
  // The stored offset counts two-byte units: 100 means byte 200.
  const size_t at = 2 * static_cast<size_t>(header.previewOffset.get());
  // The first test keeps the subtraction from wrapping: with 1000 bytes and a start at 1200, the
  // unsigned difference would be huge and pass.
  if (at > face.size() || face.size() - at < sizeof(PreviewPicture)) return std::nullopt;
  PreviewPicture picture;
  std::memcpy(&picture, face.data() + at, sizeof picture);
  return picture;
}

std::string TypefaceSlotFullName(int32_t slot) {
  const TypefaceSlot* s = DialogSlot(slot);
  return s != nullptr ? FaceFullName(SlotBytes(*s)) : std::string();
}

// The started flag is tested first, so composition is not asked before its memories exist.
bool EngineHasIdleWork() { return g_engine.state.engineStarted && ComposeHasWork(); }

}  // namespace quillion
