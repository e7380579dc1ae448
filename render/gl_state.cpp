// Placeholder until the rendering core lands.
#include "render/gl_state.h"

Material sceneMaterial = {};

bool initGraphics() { return true; }
void applyMaterial(const Material&) {}
void setRenderState(int32_t, int32_t) {}
void setTextureMode(int32_t, int32_t) {}
void setRenderMode(uint8_t) {}
