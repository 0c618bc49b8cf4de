// The on-air display's state that the rest of the engine can see.
#pragma once

#include <cstdint>

namespace quillion {

struct OnAirControl {
  // 1 while the next page is prepared for air; any undefined on-air command
  // sets it back to 0.
  int32_t onAirState = 0;
  // The running transition: -1 while it runs, and the ticks since its start.
  int32_t transitionRunning = 0;
  uint16_t transitionFrame = 0;
};

// The engine's one on-air control.
OnAirControl& AirControl();

// Command group 8.
int32_t OnAirCommand(int32_t code, int32_t value, void* data);

}  // namespace quillion
