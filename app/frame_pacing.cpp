/*
 * Derives the tick step between frames and gates each frame against a deadline that the caller
 * keeps.
 */
#include "app/frame_pacing.h"

int32_t computeTicksPerFrame(uint64_t frequency, int32_t refreshRate)
{
    if (refreshRate < 1)
        refreshRate = FALLBACK_REFRESH_RATE;
    const uint64_t ticks = frequency / static_cast<uint64_t>(refreshRate);
    // Capped, since a larger quotient would not fit the cast.
    return ticks > static_cast<uint64_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(ticks);
}

bool takeFrameIfDue(uint64_t now, uint64_t& nextTick, int32_t ticksPerFrame)
{
    if (now <= nextTick)
        return false;
    nextTick = now + static_cast<uint64_t>(ticksPerFrame);
    return true;
}
