// The one OpenGL include. Prototypes of the post-1.1 entry points and the
// constants of the features used beyond 1.1 (BGRA colour arrays, automatic
// mipmaps, separate specular colour, cube-map texgen modes) come from glext.h.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
