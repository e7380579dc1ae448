// Which feature the start-up names when the OpenGL lacks one: the GL_VERSION
// and GL_EXTENSIONS strings of a few kinds of context.
#include <gtest/gtest.h>

#include "render/gl_features.h"

// Each row is one context, and the rows together fix the order of the checks: when several
// features are missing, only one is named. The 1.2 row lacks both cube maps and BGRA arrays, and
// cube maps are reported.
TEST(GlFeatures, TheFirstMissingFeatureIsNamedAndExtensionsStandInForVersions)
{
    // One extension for each of the six features, so that even a 1.1 context passes with no help
    // from its version.
    constexpr const char* ALL_BY_EXTENSION = "GL_ARB_vertex_buffer_object GL_SGIS_generate_mipmap "
                                             "GL_ARB_texture_cube_map GL_EXT_separate_specular_color "
                                             "GL_SGIS_texture_edge_clamp GL_EXT_vertex_array_bgra";
    const struct {
        const char* what;
        // Major and minor count as separate whole numbers: 3.10 passes because 10 is above 2,
        // while 3.1 falls short of the 3.2 that BGRA arrays need. Null, or text that does not
        // begin with a number, grants nothing, so the "OpenGL ES 3.2" row fails at buffer objects
        // despite its 3.2.
        const char* version;
        // Names separated by spaces, each matched whole: GL_ARB_vertex_buffer_object_rgb32 does
        // not count as GL_ARB_vertex_buffer_object. Some features accept either of two names, such
        // as the ARB and EXT forms of the cube-map and BGRA extensions.
        const char* extensions;
        // The exact text expected back; empty means that nothing is missing.
        const char* missing;
    } cases[] = {
        {"Mesa, compatibility profile", "4.5 (Compatibility Profile) Mesa 22.3.6", "", ""},
        {"a two-digit minor version", "3.10", "", ""},
        {"Windows' GDI renderer", "1.1.0", "GL_WIN_swap_hint GL_EXT_bgra GL_EXT_paletted_texture",
         "buffer objects (OpenGL 1.5)"},
        {"1.1 with every feature as an extension", "1.1.0", ALL_BY_EXTENSION, ""},
        {"1.5 without the BGRA extension", "1.5.0", "", "BGRA colour arrays (OpenGL 3.2)"},
        {"3.1 without the BGRA extension", "3.1", "", "BGRA colour arrays (OpenGL 3.2)"},
        {"1.5 with the ARB BGRA extension", "1.5.0", "GL_ARB_vertex_array_bgra", ""},
        {"1.3 with the buffer and mipmap extensions", "1.3",
         "GL_ARB_vertex_buffer_object GL_SGIS_generate_mipmap GL_EXT_vertex_array_bgra", ""},
        {"1.3 without the mipmap extension", "1.3", "GL_ARB_vertex_buffer_object GL_EXT_vertex_array_bgra",
         "automatic mipmap generation (OpenGL 1.4)"},
        {"1.2 without cube maps", "1.2", "GL_ARB_vertex_buffer_object GL_SGIS_generate_mipmap",
         "cube-map texture coordinates (OpenGL 1.3)"},
        {"1.1 lacking only separate specular colour", "1.1",
         "GL_ARB_vertex_buffer_object GL_SGIS_generate_mipmap GL_EXT_texture_cube_map GL_EXT_texture_edge_clamp "
         "GL_ARB_vertex_array_bgra",
         "separate specular colour (OpenGL 1.2)"},
        {"1.1 lacking only edge clamping", "1.1",
         "GL_ARB_vertex_buffer_object GL_SGIS_generate_mipmap GL_ARB_texture_cube_map "
         "GL_EXT_separate_specular_color GL_ARB_vertex_array_bgra",
         "edge clamping of textures (OpenGL 1.2)"},
        {"an extension name only as the start of a longer one", "1.4",
         "GL_ARB_vertex_buffer_object_rgb32 GL_EXT_vertex_array_bgra", "buffer objects (OpenGL 1.5)"},
        {"an extension name only as the end of a longer one", "1.4",
         "GL_XGL_ARB_vertex_buffer_object GL_EXT_vertex_array_bgra", "buffer objects (OpenGL 1.5)"},
        {"no version at all", nullptr, nullptr, "buffer objects (OpenGL 1.5)"},
        {"an unreadable version", "OpenGL", "", "buffer objects (OpenGL 1.5)"},
        {"an embedded-systems version", "OpenGL ES 3.2 Mesa 22.3.6", "", "buffer objects (OpenGL 1.5)"},
    };
    // A mismatch prints the row's description and the loop goes on to the remaining rows.
    for (const auto& c : cases)
        EXPECT_EQ(missingGlFeature(c.version, c.extensions), c.missing) << c.what;
}
