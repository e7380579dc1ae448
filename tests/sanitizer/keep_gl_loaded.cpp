// Linked into every executable of the sanitizer build only. SDL unloads the
// OpenGL libraries at shutdown and Mesa then unloads its driver, so the leak
// report printed at exit cannot name the library that made an allocation and
// the suppressions for Mesa cannot match. Loading them here once more, never
// to be unloaded, keeps their names in the report.
#include <dlfcn.h>

namespace {

const char* const GL_LIBRARIES[] = {
    "libGL.so.1",
    "libGLX_mesa.so.0",
    "libEGL.so.1",
    "libEGL_mesa.so.0",
    "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
};

__attribute__((constructor)) void keepGlLibrariesLoaded()
{
    // A library that is missing is simply not needed on this machine.
    for (const char* name : GL_LIBRARIES)
        dlopen(name, RTLD_LAZY | RTLD_NODELETE);
}

} // namespace
