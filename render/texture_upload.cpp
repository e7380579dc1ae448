/*
 * Creates, deletes and clamps 2D texture objects in the current OpenGL context; creating and
 * clamping both change which texture is bound.
 */
#include "render/texture_upload.h"

#include "render/gl.h"

uint32_t uploadTexture(const uint8_t* rgba, int32_t width, int32_t height, bool mipmaps)
{
    GLuint glName = 0;
    glGenTextures(1, &glName);
    glBindTexture(GL_TEXTURE_2D, glName);
    // Set before the upload, so the chain is built from this level 0.
    if (mipmaps)
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The minifying filter OpenGL starts with expects a mipmap chain, so a texture without one
    // must be given LINEAR or it would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return glName;
}

void deleteTexture(uint32_t glName)
{
    const GLuint name = glName;
    glDeleteTextures(1, &name);
}

void clampTextureVertically(uint32_t glName)
{
    glBindTexture(GL_TEXTURE_2D, glName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}
