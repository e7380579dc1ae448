// How the C library's allocator treats memory freed while drawing.
#pragma once

// Mesa's software renderer allocates and frees its vertex buffers on every
// draw call; by default the allocator hands the freed top of the heap back
// to the system each time, and the next draw faults every page in again (in
// a frame full of rings, about half the processor time). Keeping up to
// 64 MiB of freed memory, and serving blocks up to 16 MiB from the heap,
// takes that away for a few MiB of resident memory. Called before the
// OpenGL context is made; changes no result.
void keepFreedMemoryForDrawing();
