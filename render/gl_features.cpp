#include "render/gl_features.h"

#include <cstdio>
#include <cstring>

#include "render/gl.h"

GlEntryPoints glEntry;

namespace {

// Each feature: the core version that has it, or an extension that does.
struct GlFeature {
    const char* phrase;
    int major;
    int minor;
    const char* extension;
    const char* otherExtension;
};

// The first one missing is named. Beside each, where the drawing uses it.
constexpr GlFeature FEATURES[] = {
    // model_buffers: the static models' vertex and index buffers.
    {"buffer objects (OpenGL 1.5)", 1, 5, "GL_ARB_vertex_buffer_object", nullptr},
    // texture_upload: the mipmap chains are built by the driver.
    {"automatic mipmap generation (OpenGL 1.4)", 1, 4, "GL_SGIS_generate_mipmap", nullptr},
    // gl_state: the normal-map and reflection-map texgen modes.
    {"cube-map texture coordinates (OpenGL 1.3)", 1, 3, "GL_ARB_texture_cube_map", "GL_EXT_texture_cube_map"},
    // gl_state: the light model's separate specular colour.
    {"separate specular colour (OpenGL 1.2)", 1, 2, "GL_EXT_separate_specular_color", nullptr},
    // texture_upload: the sky's texture clamped at its top and bottom rows.
    {"edge clamping of textures (OpenGL 1.2)", 1, 2, "GL_SGIS_texture_edge_clamp", "GL_EXT_texture_edge_clamp"},
    // mesh: the vertex colours are read as BGRA bytes.
    {"BGRA colour arrays (OpenGL 3.2)", 3, 2, "GL_ARB_vertex_array_bgra", "GL_EXT_vertex_array_bgra"},
};

// A whole name in the space-separated list, not a prefix of a longer one.
bool hasExtension(const char* extensions, const char* name)
{
    if (!name)
        return false;
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name)) {
        const bool starts = at == extensions || at[-1] == ' ';
        const bool ends = at[length] == '\0' || at[length] == ' ';
        if (starts && ends)
            return true;
    }
    return false;
}

// The core name first, then the extension's (a 1.4 context with the
// extension has only the latter).
void* fetch(GlProcLoader loader, const char* name, const char* extensionName)
{
    void* address = loader(name);
    return address ? address : loader(extensionName);
}

std::string describeContext(const char* version)
{
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string("OpenGL ") + (version ? version : "(no version)") + " (" +
           (renderer ? renderer : "no renderer") + ")";
}

} // namespace

std::string missingGlFeature(const char* version, const char* extensions)
{
    int major = 0;
    int minor = 0;
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2)
        major = minor = 0;
    if (!extensions)
        extensions = "";
    for (const GlFeature& feature : FEATURES) {
        const bool core = major > feature.major || (major == feature.major && minor >= feature.minor);
        if (!core && !hasExtension(extensions, feature.extension) && !hasExtension(extensions, feature.otherExtension))
            return feature.phrase;
    }
    return "";
}

GlContextCheck prepareGlFunctions(GlProcLoader loader)
{
    forgetGlFunctions();
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    GlContextCheck check{describeContext(version), missingGlFeature(version, extensions)};
    if (!check.missing.empty())
        return check;
    glEntry.bindBuffer = reinterpret_cast<PFNGLBINDBUFFERPROC>(fetch(loader, "glBindBuffer", "glBindBufferARB"));
    glEntry.bufferData = reinterpret_cast<PFNGLBUFFERDATAPROC>(fetch(loader, "glBufferData", "glBufferDataARB"));
    glEntry.deleteBuffers =
        reinterpret_cast<PFNGLDELETEBUFFERSPROC>(fetch(loader, "glDeleteBuffers", "glDeleteBuffersARB"));
    glEntry.genBuffers = reinterpret_cast<PFNGLGENBUFFERSPROC>(fetch(loader, "glGenBuffers", "glGenBuffersARB"));
    if (glEntry.bindBuffer && glEntry.bufferData && glEntry.deleteBuffers && glEntry.genBuffers)
        return check;
    forgetGlFunctions();
    check.missing = std::string(FEATURES[0].phrase) + ", its functions not found";
    return check;
}

void forgetGlFunctions()
{
    glEntry = GlEntryPoints{};
}
