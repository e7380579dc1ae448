/*
 * Maps drawing onto a rectangle starting at the window's lower left corner.
 */
#include "render/gl.h"
#include "render/gl_state.h"

void setViewport(int32_t width, int32_t height) { glViewport(0, 0, width, height); }
