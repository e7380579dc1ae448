// The end of every presented frame. What it does is installed by the
// application (swapping the window's buffers); until then, and in tests
// without a window, presenting does nothing.
#pragma once

using PresentHook = void (*)();

void setPresentHook(PresentHook hook);
void presentFrame();
