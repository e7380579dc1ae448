/*
 * Holds one hook that each presentFrame call runs; null disables it.
 */
#include "render/present.h"

namespace {
PresentHook presentHook = nullptr;
}

void setPresentHook(PresentHook hook) { presentHook = hook; }

void presentFrame()
{
    if (presentHook)
        presentHook();
}
