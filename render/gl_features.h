// What the drawing needs of OpenGL beyond 1.1, checked once the context
// exists, and the entry points past 1.1 fetched from it. Windows' own GDI
// renderer has none of these features: there the game names the first one
// missing and stops instead of drawing wrongly.
#pragma once

#include <string>

// The context's address of an OpenGL function by name, null when it has
// none. The render layer calls no SDL: the application passes
// SDL_GL_GetProcAddress down.
using GlProcLoader = void* (*)(const char* name);

// The first feature a context of this GL_VERSION and GL_EXTENSIONS lacks, as
// a phrase ("buffer objects (OpenGL 1.5)"), or "" when it has them all.
// Either string may be null (no context answered).
std::string missingGlFeature(const char* version, const char* extensions);

// What prepareGlFunctions found: the context ("OpenGL 1.1.0 (GDI Generic)")
// and the first feature it lacks, "" when the drawing can go ahead.
struct GlContextCheck {
    std::string context;
    std::string missing;
};

// Checks the current context and, when it has every feature, fetches its
// entry points into glEntry.
GlContextCheck prepareGlFunctions(GlProcLoader loader);

// Clears glEntry: for a context that is gone.
void forgetGlFunctions();
