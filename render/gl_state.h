// OpenGL state, lighting and the material.
#pragma once

#include <cstdint>

struct Material {
    float diffuse[4];
    float ambient[4];
    float specular[4];
    float shininess;
};

extern Material sceneMaterial;

constexpr int32_t RS_LIGHTING = 0;
constexpr int32_t RS_DEPTH_TEST = 1;
constexpr int32_t RS_ALPHA_FUNC = 2;
constexpr int32_t RS_ALPHA_REF = 3;
constexpr int32_t RS_BLEND_SRC = 4;
constexpr int32_t RS_BLEND_DST = 5;
constexpr int32_t RS_SEPARATE_SPECULAR = 6;
constexpr int32_t RS_BLEND = 7;
constexpr int32_t RS_ALPHA_TEST = 8;
constexpr int32_t RS_DITHER = 9;
constexpr int32_t RS_PERSPECTIVE_HINT = 10;

constexpr int32_t TEXMODE_TEXGEN = 0;
constexpr int32_t TEXMODE_MIN_FILTER = 1;
constexpr int32_t TEXMODE_MAG_FILTER = 2;
constexpr int32_t TEXMODE_MIP_FILTER = 3;
constexpr int32_t TEXGEN_NORMAL_MAP = 0x10000;
constexpr int32_t TEXGEN_OBJECT_LINEAR = 0x20000;
constexpr int32_t TEXGEN_REFLECTION_MAP = 0x30000;

constexpr uint8_t RENDER_FLAT = 0;
constexpr uint8_t RENDER_3D = 1;
constexpr uint8_t RENDER_DEPTH_OFF = 2;
constexpr uint8_t RENDER_DEPTH_ON = 3;

// The fixed GL state: culling, light, material, matrices, alpha test and
// blending. Loads nothing: textures come with the start-up list.
bool initGraphics();
// The window's new size in pixels; the projection is left as it is.
void setViewport(int32_t width, int32_t height);
void applyMaterial(const Material& material);
void setRenderState(int32_t code, int32_t value);
// True while every fragment drawn has alpha one: an opaque texture or none,
// and colours of alpha one. Blending (source alpha, one minus source alpha)
// is then left off, which draws the same pixels without reading back the ones
// under them. Other blend functions keep blending.
void setOpaqueDraws(bool opaque);
// On (the start value), blending of opaque draws and an alpha test that every
// fragment passes are left off in OpenGL while asked for, which changes no
// pixel; off, OpenGL gets them as asked (tests compare the two).
void setNoOpStateSkipped(bool skipped);
void setTextureMode(int32_t kind, int32_t value);
void setRenderMode(uint8_t mode);

// The cached alpha and blend state and sceneMaterial back to their start
// values and forgets the model buffers, without touching OpenGL (tests).
void resetRenderStateCache();
