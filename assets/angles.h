// The angle constants, as the float values every computation uses: one
// name for each, shared by the game, the drawing and the tools.
#pragma once

constexpr float PI = 3.1415927f;
constexpr float TWO_PI = 6.2831855f;
constexpr float HALF_PI = 1.5707964f;
constexpr float QUARTER_PI = 0.7853982f;
