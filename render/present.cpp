/*
 * Holds one replaceable callback that presentFrame runs; a null one is skipped.
 */
#include "render/present.h"

#include "render/gl.h"

namespace {
PresentHook presentHook = nullptr;
}

void setPresentHook(PresentHook hook) { presentHook = hook; }

void presentFrame()
{
    if (presentHook)
        presentHook();
}

void finishDrawing() { glFinish(); }
