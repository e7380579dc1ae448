// The renderer's globals back to their program-start values, in one place
// for the whole layer (tests): a global added to render/ gets its reset
// called here. Makes no GL call, so it serves before a context exists and
// after it is gone.
#pragma once

void resetRenderState();
