// The end of every presented frame. What it does is installed by the
// application (swapping the window's buffers); until then, and in tests
// without a window, presenting does nothing.
#pragma once

using PresentHook = void (*)();

void setPresentHook(PresentHook hook);
void presentFrame();
// Waits until the driver has drawn every frame asked of it. Without a window
// nothing else does: the offscreen swap neither shows nor flushes, and the
// driver would queue frame after frame, memory and all.
void finishDrawing();
