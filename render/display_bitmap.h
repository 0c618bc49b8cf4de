// The display picture: the finished page as the views, export and the
// on-air display see it.
//
// The DisplayBitmap is a 32-bit device-independent bitmap of the raster's
// size with bottom-up rows (the first row in memory is the page's bottom
// scanline); a pixel is the frame buffer's four bytes, blue, green, red and
// key, so read as a little-endian 32-bit value it is 0xKKRRGGBB. Changed
// scanlines of the frame buffer are copied into it one per idle step
// (RefreshDisplayStep); each copy then draws the scanline's marker spans,
// the white margin and tab-stop markers, over it.
//
// The class keeps the operations of the display object in their original
// order. Those that paint a window or print have no caller in this engine:
// on Linux the hosts paint and print the picture themselves, so these
// operations only record what they are given. The display also runs the
// on-air transitions: it holds the on-air picture (what the screen shows on
// air) and the one running effect, which copies rectangles of the display
// picture into it tick by tick (render/transition_effect.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "render/frame_buffer.h"
#include "render/on_air_picture.h"
#include "render/transition_effect.h"
#include "typeface/face_file.h"

namespace quillion {

class BlockAllocator;

// The 40-byte bitmap header is the one record every bitmap of the system
// uses (typeface/face_file.h).

struct FrameDescription {
  int32_t width = 0, height = 0, bitsPerPixel = 0, lines = 0;
};

inline constexpr int32_t kMarkerLists = 8;
inline constexpr int32_t kMarkerSpans = 32;

struct MarkerSpan {
  int16_t firstX = 0, lastX = 0;
};
struct MarkerList {
  int32_t count = 0;
  std::array<MarkerSpan, kMarkerSpans> spans{};
};

// The picture buffer the display shares with the background picture: size,
// header and pixel rows, with the defaults of its operations.
class PictureBuffer {
 public:
  virtual ~PictureBuffer() = default;
  virtual FrameDescription Describe() const;                                     // 0
  virtual uint32_t* Rows() { return rows_; }                                     // 1
  virtual void ShiftRows(int32_t k);                                             // 2
  virtual int32_t Query() { return 0; }                                          // 3
  virtual int32_t Select(int32_t, int32_t second) { return second; }             // 4
  virtual int32_t AddScrollA(int32_t& delta) { return delta; }                   // 5
  virtual int32_t AddScrollB(int32_t delta) { return delta; }                    // 6
  virtual int16_t Narrow(int32_t value) { return static_cast<int16_t>(value); }  // 7

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  const BitmapInfoHeader& header() const { return header_; }
  // Storage row i (0 = the bottom scanline).
  uint32_t* StorageRow(int32_t i) { return rows_ + static_cast<size_t>(i) * static_cast<size_t>(width_); }
  const uint32_t* PixelRows() const { return rows_; }

 protected:
  int32_t width_ = 0;
  int32_t height_ = 0;
  BitmapInfoHeader header_{};
  uint32_t* rows_ = nullptr;
};

class DisplayBitmap final : public PictureBuffer {
 public:
  // Display set-up: the picture and its scaled twin for the raster's size,
  // both cleared, and the on-air picture, black. False (with nothing kept) when either cannot be had; which
  // one failed is in scaledFailed.
  [[nodiscard]] bool Create(BlockAllocator& memory, int32_t width, int32_t height, bool& scaledFailed);
  void Destroy(BlockAllocator& memory);
  bool exists() const { return rows_ != nullptr; }

  // Virtual operations 5..30.
  // clang-format off
  int32_t AddScrollA(int32_t& delta) override { return scrollA_ += delta; }                 // 5
  int32_t AddScrollB(int32_t delta) override { return scrollB_ += delta; }                  // 6
  virtual void SetScrollB(int32_t value) { scrollB_ = value; }                              // 8
  virtual void StartTransition(int32_t number, int32_t duration, DrawingSurface* surface);  // 9
  virtual int32_t StepTransition(int32_t frame, DrawingSurface* surface);                  // 10
  virtual void Paint(void* window);                                                         // 11
  virtual void CopyRectangle(int32_t firstLine, int32_t lines, int32_t firstPixel, int32_t pixels,
                             DrawingSurface* context);                                      // 12
  virtual void CopyRectangle7(int32_t firstLine, int32_t lines, int32_t firstPixel, int32_t pixels, int32_t,
                              int32_t, DrawingSurface* context) {                           // 13
    CopyRectangle(firstLine, lines, firstPixel, pixels, context);
  }
  virtual void Nothing15() {}                                                               // 15
  virtual int32_t TakeTick();                                                               // 16
  virtual void SetScrollA(int32_t value) { scrollA_ = value; }                              // 17
  virtual void SetVisibleLines(int32_t first, int32_t last) { visibleFirst_ = first, visibleLast_ = last; }  // 18
  virtual void Nothing19() {}                                                               // 19
  virtual int32_t KeyLevel(int32_t level, int32_t rate);                                    // 20
  virtual void FullScreenOn() { fullScreen_ = true; }                                       // 21
  virtual void FullScreenOff();                                                             // 22
  virtual void Nothing23() {}                                                               // 23
  virtual void Nothing24() {}                                                               // 24
  virtual void Print(void*, int32_t, int32_t) {}                                            // 25
  virtual void DrawCursorOverlay() { MarkChanged(0, height_ - 1); }                         // 26
  virtual void RemoveCursorOverlay() { MarkChanged(0, height_ - 1); }                       // 27
  virtual void InvalidateBox(int32_t top, int32_t bottom, int32_t, int32_t) { MarkChanged(top, bottom); }  // 28
  virtual const BitmapInfoHeader* Header() const { return &header_; }                       // 29
  virtual void UpdateScaled(int32_t, int32_t, int32_t, int32_t) {}                          // 30
  // clang-format on

  // The scanline copy (see RefreshDisplayStep).
  void CopyScanline(FrameBuffer& fb, int32_t y);
  // Copies every scanline of first..last that has been drawn or has a copy
  // pending, now, and paints them; scanlines still to be composed or looked
  // at wait.
  void CopyScanlines(FrameBuffer& fb, int32_t first, int32_t last);
  // One idle step of the screen refresher.
  void RefreshDisplayStep(FrameBuffer& fb);
  [[nodiscard]] bool CopiesPending(const FrameBuffer& fb) const;

  // Markers.
  void ClearMarkerList(int32_t list);
  void AddMarkerSpan(int32_t firstX, int32_t lastX, int32_t list);
  void AssignMarkerLists(FrameBuffer& fb, int32_t first, int32_t last, int32_t innerList, int32_t endList, bool mark);
  int32_t MarkerListOf(int32_t y) const { return markerOfLine_[static_cast<size_t>(y)]; }

  // For the hosts: the top row (storage row height - 1) and whether the
  // picture changed since they last asked, with the lines (from the top)
  // that did.
  const uint32_t* TopRow() const;
  bool TakeChanged(int32_t& firstLine, int32_t& lastLine);
  void SetTickPending() { tickPending_ = true; }
  bool fullScreen() const { return fullScreen_; }

  // The transition runner. The factory that makes the effects is
  // installed by the on-air code; without one every number plays as a cut.
  void SetTransitionFactory(TransitionFactory factory) { factory_ = factory; }
  [[nodiscard]] bool TransitionRunning() const { return effect_ != nullptr || cutPending_; }
  [[nodiscard]] int32_t AllowsPageDrawing();
  [[nodiscard]] int32_t TransitionPercent() const { return percent_; }
  [[nodiscard]] int32_t TransitionDuration() const { return duration_; }
  OnAirPicture& onAir() { return onAir_; }
  const OnAirPicture& onAir() const { return onAir_; }

  int32_t scrollA() const { return scrollA_; }
  int32_t scrollB() const { return scrollB_; }

 private:
  static constexpr uint32_t kCopyPending = 1u << 31;

  uint32_t* scaled_ = nullptr;
  std::array<uint32_t, kScanlineCount> copied_{};  // LineBuffer last copied, bit 31: copy pending
  std::array<uint8_t, kScanlineCount> markerOfLine_{};
  std::array<MarkerList, kMarkerLists> markers_{};
  int32_t refreshPosition_ = 0;
  int32_t scrollA_ = 0, scrollB_ = 0;
  int32_t visibleFirst_ = 0, visibleLast_ = 0;
  bool fullScreen_ = false;
  bool fullScreenClosed_ = false;
  bool tickPending_ = false;
  // Lines changed since the hosts last asked; none while first > last.
  ChangedLines changed_;
  void MarkChanged(int32_t first, int32_t last);

  OnAirPicture onAir_;
  TransitionFactory factory_ = nullptr;
  std::unique_ptr<TransitionEffect> effect_;
  // A number without an effect copies the whole picture at the first tick.
  bool cutPending_ = false;
  int32_t duration_ = 0;
  int32_t percent_ = 0;
  void CopyWhole(DrawingSurface* surface);
  int32_t StepMotion(int32_t frame, DrawingSurface* surface);
};

}  // namespace quillion
