// The one OpenGL include. The constants of the features used beyond 1.1
// (buffer objects, BGRA colour arrays, automatic mipmaps, separate specular
// colour, cube-map texgen modes, edge clamping) come from glext.h. The
// entry points past 1.1 are not linked: Windows' opengl32 exports 1.1 only,
// so they are fetched from the context once it exists (render/gl_features.h)
// and called through glEntry.
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif
#include <GL/gl.h>
#include <GL/glext.h>

// The buffer-object calls of the current context, null until
// prepareGlFunctions has fetched them (and after forgetGlFunctions).
struct GlEntryPoints {
    PFNGLBINDBUFFERPROC bindBuffer = nullptr;
    PFNGLBUFFERDATAPROC bufferData = nullptr;
    PFNGLDELETEBUFFERSPROC deleteBuffers = nullptr;
    PFNGLGENBUFFERSPROC genBuffers = nullptr;
};

extern GlEntryPoints glEntry;
