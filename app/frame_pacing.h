// Frame pacing: one fixed step per period of the performance counter.
#pragma once

#include <cstdint>

constexpr int32_t FALLBACK_REFRESH_RATE = 60;

// Counter ticks between frames, the fraction dropped. A rate below 1 would
// divide by zero or run backwards, so it is taken as 60.
int32_t computeTicksPerFrame(uint64_t frequency, int32_t refreshRate);

// True when `now` has passed `nextTick`; the next frame is then scheduled one
// period after `now`, so an overrun is never made up with extra frames.
bool takeFrameIfDue(uint64_t now, uint64_t& nextTick, int32_t ticksPerFrame);
