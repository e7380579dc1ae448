// Which picture each slot of the texture table holds. Only numbers: the slots
// themselves, and the GL names in them, belong to the renderer
// (render/texture.h); the start-up list names a slot for each texture it loads.
#pragma once

constexpr int TEX_RING = 0;
constexpr int TEX_SPRING = 1;
constexpr int TEX_SPARKLE = 2;
constexpr int TEX_SHADOW = 3;
constexpr int TEX_MENU_TEXT = 4;
constexpr int TEX_LOGO = 5;
constexpr int TEX_CHARACTER = 7;
constexpr int TEX_BACKGROUND = 8;
