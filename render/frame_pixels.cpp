/*
 * Copies the viewport's pixels out of OpenGL and turns the rows over, since OpenGL delivers the
 * bottom row first.
 */
#include "render/frame_pixels.h"

#include <algorithm>

#include "render/gl.h"

void readFramePixels(int32_t& width, int32_t& height, std::vector<uint8_t>& rgb)
{
    // The viewport follows the window's pixel size, so it is the whole window.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    width = std::max(0, viewport[2]);
    height = std::max(0, viewport[3]);
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> bottomUp(rowBytes * height);
    rgb.resize(bottomUp.size());
    if (bottomUp.empty())
        return;
    // Rows must be packed without padding: at width 5 a row is 15 bytes, and the default alignment
    // of 4 would step 16 and could overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(viewport[0], viewport[1], width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    for (int32_t y = 0; y < height; y++)
        std::copy_n(&bottomUp[static_cast<size_t>(height - 1 - y) * rowBytes], rowBytes, &rgb[y * rowBytes]);
}
