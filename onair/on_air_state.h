// The on-air display's state that the rest of the engine can see.
#pragma once

#include <cstdint>

namespace quillion {

// The values of OnAirControl::onAirState.
inline constexpr int32_t kAirCurrent = 0;   // the page on air is current, nothing prepared
inline constexpr int32_t kAirPrepared = 1;  // the next page is read and composed off screen
inline constexpr int32_t kAirStarted = 2;   // on air, nothing prepared yet

inline constexpr int32_t kKeyLevelFull = 32640;  // level 255 x 128

// The keys of the poll's key step: a key code above 0x4000 or with a low byte
// below 32 names its action in its high byte, any other in its low byte.
inline constexpr uint16_t kAirActionPause = 0x20;  // blank
inline constexpr uint16_t kAirActionEscape = 1;
inline constexpr uint16_t kAirActionFaster = 72;  // cursor up
inline constexpr uint16_t kAirActionSlower = 80;  // cursor down
// The speeds of rolls and crawls, in pixels a tick.
inline constexpr int16_t kSlowestSpeed = 1;
inline constexpr int16_t kFastestSpeed = 99;
inline constexpr int32_t kDefaultFadeFrames = 10;

struct OnAirControl {
  int32_t onAirState = kAirCurrent;
  // The running transition: -1 while it runs, and the ticks since its take.
  int32_t transitionRunning = 0;
  uint16_t transitionFrame = 0;
  uint16_t advanceGuard = 0;         // the tick that runs from inside an advance does not advance
  int32_t dwellCounter = 0;          // ticks left before the next page may be taken
  int32_t abort = 0;                 // Esc: the sequence takes nothing until the next take
  int32_t settled = -1;              // 0 from a take until its transition ended and the display was reset
  int32_t keyLevel = kKeyLevelFull;  // level x 128
  int32_t fadeRate = 0;
  int32_t fadeInFrames = kDefaultFadeFrames;
  int32_t fadeOutFrames = kDefaultFadeFrames;
  int32_t savedMargins = 0;  // entries 57 and 58 while on air
  int32_t savedTabs = 0;
  int16_t speed = 0;  // the engine's copy of entry 36, changed by the speed keys
  bool speedChanged = false;
  bool tickPending = false;  // set by the host's timer, cleared by the engine tick
  // Names of the list that failed one after another; a whole cycle of them
  // stops the sequence.
  int32_t failedInRow = 0;
  bool stopped = false;
  uint32_t takes = 0;  // pages taken on air since the engine started
};

// The engine's one on-air control.
OnAirControl& AirControl();

// Command group 8.
int32_t OnAirCommand(int32_t code, int32_t value, void* data);

// The on-air frame: runs only when a tick is pending, and clears it.
void AirEngineTick();
// The host's 33 ms timer: marks a tick pending and runs the engine tick.
void AirTimerTick();

}  // namespace quillion
